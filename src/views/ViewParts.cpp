#include "views/ViewParts.h"

#include <QImage>

tk::TFont ViewLineFont() { return tk::TFont{.Name = "MS Sans Serif", .Height = 11}; }

tk::Bitmap PrintInk(const tk::Bitmap& picture) {
    QImage img = picture.Image().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = row[x];
            const int lum = (qRed(p) * 30 + qGreen(p) * 59 + qBlue(p) * 11) / 100;
            row[x] = lum >= 170 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    tk::Bitmap out;
    out.SetImage(img);
    return out;
}

