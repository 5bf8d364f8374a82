#pragma once
// The thumbnail sheet "images.BMP": every photograph of the program directory
// shrunk into its cell of an 8 x 7 grid on silver, each cell framed.
#include <string>

namespace tk {
class Bitmap;
}

// The grid's extent: the Select Image dialog's client area.
constexpr int SheetGridWidth = 626, SheetGridHeight = 380;

// Draws the sheet from the photographs in dir onto a copy of photograph 1 (so it
// has that size, and at least the grid's); raises tk::EInOutError when "img01.BMP" cannot be loaded.
void DrawImageSheet(const std::string& dir, tk::Bitmap& sheet);
// Writes the sheet of the photographs in dir as "images.BMP" into outDir (default: dir).
void WriteImageSheet(const std::string& dir, const std::string& outDir = {});
