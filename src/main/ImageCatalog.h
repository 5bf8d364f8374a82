#pragma once
// The photographs: their names, the current one (a shared setting), the
// catalogue of those in the program directory, the CD lookup, the change of the
// working image and the grid of the thumbnail sheet. No widgets here: the window
// that shows the working image hands in its reload step.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Helpers.h"

constexpr int PhotoCount = 53;

// Photograph n as the settings and the copy step name it: "img07.bmp".
std::string PhotoFileName(int n);
// The decimal number of the 4th and 5th characters ("img07.bmp" -> 7); raises
// EConvertError when they are not digits.
int PhotoNumberOf(std::string_view imageFile);

// Where the photographs come from. A user who chose photographs of their own
// has them, with their thumbnail sheet, descriptions and working image, in the
// folder "photos" of the user's data folder (never in the installation, so every
// user has their own); everyone else reads the program directory's.
std::string OwnPhotosDir();
// The user's own set is there (its first photograph exists).
bool OwnPhotosChosen();
// OwnPhotosDir() when chosen, else the program directory.
std::string PhotoDir();
// The working image to read: the own set's (its first photograph when the copy is
// gone), else the user's copy, else the installation's.
std::string WorkingImageFile();
// Where a new working image is written.
std::string WorkingImageTarget();
// The thumbnail sheet to read, and where it is built when missing.
std::string PhotoSheetFile();
std::string PhotoSheetTarget();

// The "ImageFile" key of section "DESKTOP" (default "img01.bmp"), read anew each time.
std::string CurrentImageFile();
int CurrentPhotoNumber();

// The photographs in dir ("IMG??.BMP", alphabetical), without the working image
// and the wallpaper copy.
std::vector<std::string> PhotoCatalog(const std::string& dir);
// 0-based position of imageFile in the catalogue (case-blind), -1 when absent.
int CatalogIndexOf(const std::vector<std::string>& catalog, std::string_view imageFile);

// The first drive letter, A to Z, that reports the CD type (4); 0 when none.
char FindCdDrive();

inline constexpr const char* NoCdDriveText = "The image can`t be changed because You have`t installed CD drive.";
inline constexpr const char* InsertCdText = "Please insert the ZELTA CD in your CD ROM drive\rand then press \"OK\" button.";

// Makes photograph n (1..255) the working image "zelta.bmp": the file comes from
// PhotoDir() or the CD, and the setting is written once it is in place
// (a change that stops leaves the setting alone). n = 0 only
// reloads. `reload` runs when the working image exists afterwards. Returns false
// when it stopped at the no-CD warning or a cancelled CD request.
bool ChangeImageTo(int n, const std::function<void()>& reload);

// Thumbnail sheet: 8 columns, 7 rows, pitch 78 x 54; cells 1..53.
constexpr int SheetColumns = 8;
constexpr int SheetRows = 7;
TRect SheetCellFrame(int n); // 76 x 52
TRect SheetCellThumb(int n); // 72 x 48
// The cell whose frame holds the point (frames include their left/top edge and
// exclude the right/bottom one); 0 in the gaps and outside.
int SheetCellAt(int x, int y);
