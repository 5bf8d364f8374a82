#pragma once
// Turns a folder of the user's pictures into a set of weekly photographs: up to 53
// pictures (any format Qt's image plugins read), in the order they were taken
// (EXIF), else by name; each upright as its EXIF orientation says, cut to the 3:2
// landscape shape around its centre, scaled to the photographs' size and reduced
// to the 8-bit palettised BMP the catalogue reads. Slots beyond the pictures found
// repeat them in order. Shared by the program (Image menu) and the installation tool.
#include <functional>
#include <string>
#include <vector>

#include "main/ImageCatalog.h"

namespace tk {
class Bitmap;
}

struct TPictureFile {
    std::string Path;
    std::string Name;      // file name without its extension (UTF-8)
    std::string DateTaken; // "YYYY:MM:DD HH:MM:SS", empty when the file does not say
};

// Pictures smaller than this on a side are icons or mistakes, not photographs.
constexpr int MinPictureSide = 16;
// The most picture files a folder is searched through.
constexpr int MaxPictureFiles = 20000;

// The picture files of dir (by their extension), dated ones first in the order
// they were taken, then the rest by name. `tooMany` is set when the folder held
// more than MaxPictureFiles of them (the first ones by name are kept). `reading`
// hears of every 50th file whose date is read; false stops (the list is then empty).
std::vector<TPictureFile> FindPictureFiles(const std::string& dir, bool* tooMany = nullptr,
                                           const std::function<bool(int done, int total)>& reading = {});

// Reads one picture and makes it a w x h photograph; false with the reason when
// the file cannot be read, is too small or too large to decode.
bool ConvertPicture(const std::string& path, int w, int h, tk::Bitmap& out, std::string& why);

// The descriptions file text of the pictures used, slot by slot ("No:n", the
// name, the date taken), ANSI with CR LF.
std::string PhotoSetDescriptions(const std::vector<TPictureFile>& weeks);
// "14 July 2024" from an EXIF date; empty when there is none.
std::string TakenOnText(const std::string& exifDate);

struct TPhotoSetResult {
    int Found = 0;                       // picture files in the folder
    std::vector<TPictureFile> Used;      // converted, in slot order (before repeating)
    std::vector<std::string> Skipped;    // "name: reason"
    bool TooMany = false;
    bool Cancelled = false;
    std::string Descriptions;            // as PhotoSetDescriptions, for all 53 weeks
};

// Step `done` of `total` is about to start on `what`; false stops the work.
using TPhotoProgress = std::function<bool(int done, int total, const std::string& what)>;

// Writes "img01.bmp" .. "img53.bmp" of the pictures in `from` into the folder `to`
// (which exists). Nothing is written when no picture could be used (Used is empty)
// or the work was cancelled before the end (files already written are removed);
// raises tk::EInOutError when a file cannot be written.
TPhotoSetResult WritePhotoSet(const std::string& from, const std::string& to, int w, int h,
                              const TPhotoProgress& progress = {});

// "53 weekly photographs from 12 pictures; 1 file skipped: ..." for the message box.
std::string PhotoSetSummary(const TPhotoSetResult& r);
