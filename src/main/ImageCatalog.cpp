/*
 * Decides which files serve as photographs, working image and thumbnail sheet, puts a chosen
 * photograph in place and maps points to cells of the sheet. The path functions depend on
 * OwnPhotosChosen, which looks at the disk on every call, so a set that appears or goes counts
 * from the next call on. ChangeImageTo joins them: it finds the source, copies it to
 * WorkingImageTarget, writes the setting and then runs the caller's reload.
 */
#include "main/ImageCatalog.h"

#include "dates/Dates.h"
#include "data/Settings.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Drives.h"
#include "toolkit/core/Paths.h"

std::string PhotoFileName(int n) { return "img" + ZeroPadInt(n, 2) + ".bmp"; }

int PhotoNumberOf(std::string_view imageFile) {
    auto digit = [&](size_t i) { return i < imageFile.size() && imageFile[i] >= '0' && imageFile[i] <= '9'; };
    // Short names fail here too, because digit() checks the length before it reads. "img1.bmp"
    // raises the error quoting '1.', since both places must hold digits.
    if (!digit(3) || !digit(4))
        throw EConvertError("'" + std::string(imageFile.size() > 3 ? imageFile.substr(3, 2) : "") +
                            "' is not a valid integer value");
    return (imageFile[3] - '0') * 10 + (imageFile[4] - '0');
}

std::string OwnPhotosDir() { return tk::UserDataHome() + "photos/"; }

bool OwnPhotosChosen() { return tk::FileExists(tk::FindCaseBlind(OwnPhotosDir(), PhotoFileName(1))); }

std::string PhotoDir() { return OwnPhotosChosen() ? OwnPhotosDir() : tk::ProgramDir(); }

std::string WorkingImageFile() {
    if (!OwnPhotosChosen()) return tk::UserOrProgramFile("zelta.bmp");
    // A set whose working image went missing still starts, on its first photograph.
    std::string own = tk::FindCaseBlind(OwnPhotosDir(), "zelta.bmp");
    return tk::FileExists(own) ? own : tk::FindCaseBlind(OwnPhotosDir(), PhotoFileName(1));
}

std::string WorkingImageTarget() {
    return OwnPhotosChosen() ? tk::FindCaseBlind(OwnPhotosDir(), "zelta.bmp") : tk::UserDirFile("zelta.bmp");
}

std::string PhotoSheetFile() {
    return OwnPhotosChosen() ? tk::FindCaseBlind(OwnPhotosDir(), "images.BMP") : tk::UserOrProgramFile("images.BMP");
}

std::string PhotoSheetTarget() {
    return OwnPhotosChosen() ? tk::FindCaseBlind(OwnPhotosDir(), "images.BMP") : tk::UserDirFile("images.BMP");
}

std::string CurrentImageFile() { return Settings().ReadString("DESKTOP", "ImageFile", "img01.bmp"); }

int CurrentPhotoNumber() { return PhotoNumberOf(CurrentImageFile()); }

std::vector<std::string> PhotoCatalog(const std::string& dir) {
    std::vector<std::string> list = tk::FindFiles(dir, "IMG??.BMP");
    std::erase_if(list, [](const std::string& n) {
        return tk::SameTextAscii(n, "ZELTA.BMP") || tk::SameTextAscii(n, "ZELWALLP.BMP");
    });
    return list;
}

// The position is not the photograph's number: with img02 absent from the catalogue, img03 stands
// at index 1.
int CatalogIndexOf(const std::vector<std::string>& catalog, std::string_view imageFile) {
    for (size_t i = 0; i < catalog.size(); ++i)
        if (tk::SameTextAscii(catalog[i], imageFile)) return static_cast<int>(i);
    return -1;
}

char FindCdDrive() {
    for (char c = 'A'; c <= 'Z'; ++c)
        if (tk::DriveTypeOf(c) == tk::dtCDRom) return c;
    return 0;
}

bool ChangeImageTo(int n, const std::function<void()>& reload) {
    // The working image is the user's: the copy goes where the user writes.
    std::string target = WorkingImageTarget();
    // A plain reload (n = 0) copies nothing but still counts as success.
    bool replaced = (n == 0);
    if (n != 0) {
        std::string name = PhotoFileName(n);
        std::string source = tk::FindCaseBlind(PhotoDir(), name);
        if (!tk::FileExists(source)) {
            char cd = FindCdDrive();
            if (cd == 0) {
                tk::MessageDlg(NoCdDriveText, tk::mtWarning, tk::mbOK);
                return false;
            }
            // The drive is tried before the first question, so a CD already inserted is used
            // without asking. A drive that isn't ready or a disc without the file brings the
            // question again, until the file is found or the user cancels.
            for (;;) {
                if (DriveReady(cd)) {
                    source = tk::FindCaseBlind(tk::DriveRoot(cd), name);
                    if (tk::FileExists(source)) break;
                }
                if (tk::MessageDlg(InsertCdText, tk::mtConfirmation, tk::mbOKCancel) != tk::mrOk) return false;
            }
        }
        CopyFileTo(source, target);
        // Only now: a change that stopped must leave the setting naming the photograph
        // still shown, which the description, the weekly check and Previous Image read.
        Settings().WriteString("DESKTOP", "ImageFile", name);
        replaced = true;
    }
    if (tk::FileExists(WorkingImageFile()) && reload) reload();
    return replaced;
}

TRect SheetCellFrame(int n) {
    // Cells count from 1, row by row. For n = 10, row and col are both 1, so the frame is {80, 56,
    // 156, 108}, with 2 pixels left free before the next cell.
    int row = (n - 1) / SheetColumns, col = (n - 1) % SheetColumns;
    int x = 78 * col + 2, y = 54 * row + 2;
    return {x, y, x + 76, y + 52};
}

TRect SheetCellThumb(int n) {
    int row = (n - 1) / SheetColumns, col = (n - 1) % SheetColumns;
    // Two pixels inside the frame on each side, which leaves room for the bevel that
    // DrawImageSheet draws around the thumbnail.
    int x = 78 * col + 4, y = 54 * row + 4;
    return {x, y, x + 72, y + 48};
}

int SheetCellAt(int x, int y) {
    for (int row = 0; row < SheetRows; ++row)
        for (int col = 0; col < SheetColumns; ++col) {
            int n = row * SheetColumns + col + 1;
            // The grid has 8 x 7 = 56 places for 53 photographs. Numbers rise along the scan, so
            // the first one past the count ends the search, and the last three places give 0.
            if (n > PhotoCount) return 0;
            TRect r = SheetCellFrame(n);
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return n;
        }
    return 0;
}
