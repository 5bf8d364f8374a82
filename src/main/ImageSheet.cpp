#include "main/ImageSheet.h"

#include <algorithm>

#include "main/ImageCatalog.h"
#include "puzzle/Video.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Canvas.h"

void DrawImageSheet(const std::string& dir, tk::Bitmap& sheet) {
    sheet.LoadFromFile(tk::FindCaseBlind(dir, "img01.BMP"));
    // Smaller photographs than the grid would cut off its last cells.
    if (sheet.Width() < SheetGridWidth || sheet.Height() < SheetGridHeight)
        sheet.SetSize(std::max(sheet.Width(), SheetGridWidth), std::max(sheet.Height(), SheetGridHeight));
    tk::Canvas& cv = sheet.Canvas();
    cv.Brush = {tk::clSilver, tk::bsSolid};
    cv.FillRect({0, 0, sheet.Width(), sheet.Height()});
    cv.StretchMode = tk::smDropRows;
    for (int n = 1; n <= PhotoCount; ++n) {
        std::string path = tk::FindCaseBlind(dir, "img" + ZeroPadInt(n, 2) + ".BMP");
        if (tk::FileExists(path)) {
            tk::Bitmap photo;
            photo.LoadFromFile(path);
            TRect t = SheetCellThumb(n);
            cv.StretchDraw({t.Left, t.Top, t.Right, t.Bottom}, photo);
        }
        TRect f = SheetCellFrame(n);
        BevelFrame(cv, f.Left, f.Top, f.Right - f.Left, f.Bottom - f.Top, 2, bfNoFill, tk::clSilver);
    }
    // Each photograph has a palette of its own: held to the first one's, the
    // other thumbnails would lose their colours. The sheet keeps true colour.
    sheet.SetPixelFormat(tk::pf24bit);
}

void WriteImageSheet(const std::string& dir, const std::string& outDir) {
    tk::Bitmap sheet;
    DrawImageSheet(dir, sheet);
    sheet.SaveToFile(tk::FindCaseBlind(outDir.empty() ? dir : outDir, "images.BMP"));
}
