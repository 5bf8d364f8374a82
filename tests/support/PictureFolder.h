#pragma once
// Pictures for the own-photographs tests, made with Qt: gradients whose colour
// tells where a pixel came from, JPEGs carrying an EXIF block written here
// (date taken, orientation), damaged files.
#include <QBuffer>
#include <QImage>

#include <cstdint>
#include <fstream>
#include <string>

namespace pics {

inline void Put16(std::string& s, uint16_t v) { s += char(v & 255), s += char(v >> 8); }
inline void Put32(std::string& s, uint32_t v) {
    for (int k = 0; k < 4; ++k) s += char((v >> (8 * k)) & 255);
}

// A little-endian TIFF block: IFD0 with the orientation (when > 0) and the
// pointer to an Exif IFD holding DateTimeOriginal (when a date is given).
inline std::string TiffBlock(int orientation, const std::string& date) {
    std::string t = std::string("II*\0", 4);
    Put32(t, 8);
    const int n0 = (orientation > 0) + (!date.empty());
    const uint32_t exifAt = 8 + 2 + 12 * n0 + 4;
    Put16(t, static_cast<uint16_t>(n0));
    if (orientation > 0) {
        Put16(t, 0x0112), Put16(t, 3), Put32(t, 1), Put16(t, static_cast<uint16_t>(orientation)), Put16(t, 0);
    }
    if (!date.empty()) Put16(t, 0x8769), Put16(t, 4), Put32(t, 1), Put32(t, exifAt);
    Put32(t, 0);
    if (!date.empty()) {
        Put16(t, 1);
        Put16(t, 0x9003), Put16(t, 2), Put32(t, 20), Put32(t, exifAt + 2 + 12 + 4);
        Put32(t, 0);
        t += date;
        t += '\0';
    }
    return t;
}

inline std::string JpegBytes(const QImage& img, int quality = 92) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", quality);
    return b.toStdString();
}

// The JPEG with an APP1 "Exif" segment right after its start marker.
inline std::string JpegWithExif(const QImage& img, int orientation, const std::string& date) {
    std::string jpeg = JpegBytes(img);
    std::string body = std::string("Exif\0\0", 6) + TiffBlock(orientation, date);
    std::string app1 = "\xFF\xE1";
    const size_t len = body.size() + 2;
    app1 += char(len >> 8), app1 += char(len & 255);
    return jpeg.substr(0, 2) + app1 + body + jpeg.substr(2);
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Red rises from left to right (0 at x = 0, 255 at the right edge).
inline QImage RedAcross(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / (w - 1), 40, 90));
    return img;
}
// Green rises from top to bottom.
inline QImage GreenDown(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(60, y * 255 / (h - 1), 120));
    return img;
}
// Left half red, right half green.
inline QImage RedLeftGreenRight(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, x < w / 2 ? qRgb(220, 30, 30) : qRgb(30, 200, 30));
    return img;
}

// The mean colour of a block of a picture.
inline QRgb MeanAt(const QImage& img, int cx, int cy, int r = 3) {
    long sr = 0, sg = 0, sb = 0, n = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
            QRgb p = img.pixel(x, y);
            sr += qRed(p), sg += qGreen(p), sb += qBlue(p), ++n;
        }
    return n ? qRgb(int(sr / n), int(sg / n), int(sb / n)) : 0;
}

} // namespace pics
