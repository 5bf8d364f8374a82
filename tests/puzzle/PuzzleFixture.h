#pragma once
// A board picture for the puzzle tests and a host that hands it out.
#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <string>

#include "puzzle/Puzzle.h"
#include "puzzle/PuzzleRandom.h"

// Smooth colours with stripes, never pure black, so a black pixel in a piece's
// image can only come from the outline or the cut-away outside.
inline void PaintBoard(tk::Bitmap& b, int w, int h) {
    b.SetSize(w, h);
    QImage& img = b.Image();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 40 + (x * 200) / std::max(1, w - 1);
            int g = 40 + (y * 200) / std::max(1, h - 1);
            int bl = ((x / 16 + y / 16) % 2) ? 200 : 90;
            row[x] = 0xFF000000u | (r << 16) | (g << 8) | bl;
        }
    }
}

class TestHost : public IPuzzleHost {
public:
    TestHost(int w, int h) { PaintBoard(Board, w, h); SetPuzzleHost(this); }
    ~TestHost() override { SetPuzzleHost(nullptr); }
    const tk::Bitmap* BoardPicture() override { return &Board; }
    void RepaintBoardNow() override { ++Repaints; }
    void TrayChanged() override { ++TrayChanges; }
    tk::Bitmap Board;
    int Repaints = 0, TrayChanges = 0;
};

class RecordingProgress : public IPuzzleProgress {
public:
    RecordingProgress() { SetPuzzleProgress(this); }
    ~RecordingProgress() override { SetPuzzleProgress(nullptr); }
    void Begin(const std::string& text, int max) override { Text = text, Max = max, Open = true; }
    void Step(int position) override { Steps.push_back(position); }
    void End() override { Open = false, ++Ends; }
    std::string Text;
    int Max = 0, Ends = 0;
    bool Open = false;
    std::vector<int> Steps;
};

inline std::string ArtifactPath(const std::string& name) {
    const char* dir = std::getenv("ZELTA_ARTIFACTS");
    // Outside ctest the pictures go to the temporary folder, not the work tree.
    std::string d = dir && *dir ? dir : QDir::tempPath().toStdString();
    return d + "/" + name;
}

inline bool SameBitmap(const tk::Bitmap& a, const tk::Bitmap& b) { return a.Image() == b.Image(); }

inline bool MaskBlack(const GPiece& p, int u, int v) {
    return (reinterpret_cast<const uint32_t*>(p.Mask->Image().constScanLine(v))[u] & 0xFFFFFFu) == 0;
}
