#pragma once
// Small photographs for window tests: a plain scene per number, fast to make.
#include <string>

#include "TempDir.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Canvas.h"

inline void WriteTestPhoto(const std::string& path, int n, int w = 300, int h = 200) {
    tk::Bitmap b(w, h, tk::pf24bit);
    QImage& img = b.Image();
    // A sky and a hill whose colours move with the number, so photographs differ.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hill = h * 2 / 3 + static_cast<int>(12 * std::sin((x + n * 17) / 23.0));
            QColor c = y < hill ? QColor::fromHsv((200 + n * 3) % 360, 120, 150 + y * 80 / h)
                                : QColor::fromHsv((90 + n * 5) % 360, 160, 140 - (y - hill) * 60 / h);
            img.setPixel(x, y, c.rgb());
        }
    b.SaveToFile(path);
}

// Photographs 1..count, the working image (a copy of photograph `current`) and
// the settings naming it.
inline void WriteTestInstallation(const TempProgramDir& dir, int count, int current = 1) {
    for (int n = 1; n <= count; ++n) WriteTestPhoto(dir.Path("img" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".bmp"), n);
    WriteTestPhoto(dir.Path("zelta.bmp"), current);
}
