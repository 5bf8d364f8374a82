/*
 * Builds the common start of a view's description and switches its page background between the
 * screen and print pictures, with a brightness threshold that turns small pictures into pure black
 * and white.
 */
#include "views/ViewParts.h"

#include "toolkit/ui/ExtCtrls.h"

#include <QImage>

tk::TFont ViewLineFont() { return tk::TFont{.Name = "MS Sans Serif", .Height = 11}; }

tk::Bitmap PrintInk(const tk::Bitmap& picture) {
    QImage img = picture.Image().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = row[x];
            // The weights add up to 100, so lum stays within 0..255: pure yellow gives 226 and
            // turns white, pure green gives 150 and turns black.
            const int lum = (qRed(p) * 30 + qGreen(p) * 59 + qBlue(p) * 11) / 100;
            row[x] = lum >= 170 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    tk::Bitmap out;
    out.SetImage(img);
    return out;
}

void SwapPageForPrint(tk::Image* page, const tk::Image* printCopy, tk::Image* kept, bool printing) {
    if (printing) {
        // The screen background is saved before it is overwritten; a second call with printing
        // true would put the print copy into kept.
        kept->SetPicture(page->Picture());
        page->SetPicture(printCopy->Picture());
    } else {
        page->SetPicture(kept->Picture());
    }
}

tk::FormDesc ViewPageDesc(std::string name, std::string caption, int w, int h, const std::string& pageName,
                          tk::Bitmap (*page)(bool printing)) {
    namespace d = tk::desc;
    return tk::FormDesc{
        .Name = std::move(name),
        .Caption = std::move(caption),
        .ClientWidth = w,
        .ClientHeight = h,
        .BorderStyle = tk::bsNone,
        .FormStyle = tk::fsStayOnTop,
        .Color = tk::clWhite,
        .Controls =
            {
                d::Image(pageName).At(0, 0, w, h).Picture([page] { return page(false); }),
                d::Image("TmpImage").At(0, 0, w, h).Picture([page] { return page(true); }).Hidden(),
                d::Image("TmpImage1").At(0, 0, w, h).Hidden(),
            },
    };
}
