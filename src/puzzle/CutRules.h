#pragma once
// The rules of the Difficulty Level dialog without the dialog: the ranges of the
// column and row counts for a picture, the proposed grid, how changing one
// count moves the other, and where the preview's grid lines go.
#include <cstdint>
#include <vector>

struct TCutNumRanges {
    int NxMin = 3, NxMax = 3, NyMin = 3, NyMax = 3;
    int Nx = 3, Ny = 3; // the proposed (or given) grid, inside the ranges
};

// W, H: the board picture's size; nx, ny: the current grid or 0 for the default.
TCutNumRanges CutNumFormShow(int W, int H, uint8_t nx, uint8_t ny);
// Rows that keep the cells close to square for nx columns (before the range clamp).
int CutNumRowsFor(int W, int H, int nx);
int CutNumColsFor(int W, int H, int ny);
// Grid line positions on the 200 x 150 preview: the black line of line i; the
// white one lies one pixel right (below).
int PreviewLineX(int i, int cols, int width = 200);
int PreviewLineY(int j, int rows, int height = 150);
