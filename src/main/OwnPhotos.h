#pragma once
// The user's own photographs: Image › "My Photographs..." turns a folder of the
// user's pictures into the weekly set in the user's data folder; "Use the
// Program's Photographs" goes back to the installation's. A new set is built in a
// temporary folder beside the old one and swapped in only when complete, so a
// cancel, a failure or a crash leaves the set in use as it was.
#include <functional>
#include <string>

#include "main/PhotoConvert.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

// The size of the program's photographs (its first one); 1536 x 1024 without it.
void ProgramPhotoSize(int& w, int& h);

// Converts the pictures of `folder` into the user's own set (photographs,
// thumbnail sheet, descriptions, working image = photograph 1). The set in use
// changes only when at least one picture was converted and the work was not
// cancelled. Raises tk::EInOutError when the data folder cannot be written (the
// set in use is kept).
TPhotoSetResult MakeOwnPhotoSet(const std::string& folder, const TPhotoProgress& progress = {});
// Removes the user's own set; false when there was none.
bool RemoveOwnPhotoSet();

// The progress window of the conversion: the picture being read, a gauge and Cancel.
class TPhotoProgressWin : public tk::Form {
public:
    explicit TPhotoProgressWin(QWidget* parent = nullptr);
    tk::Label* TextLabel;
    tk::Label* NameLabel;
    tk::Gauge* ProgressBar;
    tk::Button* CancelBtn;
    bool CancelPressed = false;
    // Shows step `done` of `total`, lets the window take its clicks; false once Cancel was pressed.
    bool Step(int done, int total, const std::string& what);
};

inline constexpr const char* MyPhotosTitle = "My Photographs";
inline constexpr const char* UseProgramPhotosQuestion =
    "Use the program's photographs again?\r\rYour own set is removed; the pictures in your folder are not touched.";

// The Image menu commands. `changed` runs when the set in use changed (the main
// window reloads its catalogue and the working image). The folder comes from the
// desktop's folder dialog (starting in the Pictures folder); `folder` given skips it.
void MyPhotographsCommand(const std::function<void()>& changed, const std::string& folder = {});
void ProgramPhotographsCommand(const std::function<void()>& changed);
