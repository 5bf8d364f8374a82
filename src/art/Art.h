#pragma once
// The design-time pictures of the windows, drawn by code on first use and kept.
//
// One look throughout: a warm paper diary (cream pages, sepia ink rules, a dark
// leather cover with gilt edges). Every view background also has a print face in
// plain black and white. Small pictures that sit on a page (arrows, candles, close
// icons, buttons) are composed onto that page's own pixels at the place the window
// puts them, so they join the page without a seam.
//
// All functions return a fresh tk::Bitmap (the drawn picture is cached; the copy is
// cheap). They need a QGuiApplication for the fonts.
#include "toolkit/ui/Bitmap.h"

#include <QImage>

namespace art {

// Page colours, 0xBBGGRR, for window code that fills behind a picture.
constexpr tk::TColor PaperColor = 0xDCF1FA;   // cream page
constexpr tk::TColor InkColor = 0x1A2A3B;     // dark sepia ink
constexpr tk::TColor LeatherColor = 0x1B2C5B; // cover

// ---- Event icons (22 x 22) -------------------------------------------------------
constexpr int IconCount = 33;
constexpr int IconSize = 22;
// Icon n (0..32) on a flat background colour (default: the page colour, as the
// views show it; dialogs pass tk::clBtnFace). n outside 0..32 gives an empty picture.
tk::Bitmap EventIcon(int n, tk::TColor background = PaperColor);
// The same picture with a transparent background, for Qt-side drawing.
QImage EventIconImage(int n);
// The icon numbers of the four moon phases.
constexpr int IconNewMoon = 14, IconFirstQuarter = 15, IconFullMoon = 16, IconLastQuarter = 17;
// A short English name of icon n ("Meeting", "Full moon", ...); "" outside 0..32.
const char* EventIconName(int n);

// ---- Main window ---------------------------------------------------------------
tk::Bitmap Toolbar(); // 315 x 49, the eight button drawings under the hot spots

// ---- Calendar views ------------------------------------------------------------
enum class View { Daily, Weekly, Monthly, Address };

tk::Bitmap DailyPage(bool printFace = false);    // 285 x 436
tk::Bitmap WeeklySpread(bool printFace = false); // 477 x 326
// 181 x 39, the black title end that follows the caption. The print face's title band
// starts 4 rows down, so the title end moved 4 rows lower for printing meets it; while
// printing show WeeklyTitle(true), whose last 4 rows are white so that, moved down, it
// leaves Monday's first line readable. It holds only black and white and its bottom-left
// pixel is white, so an image set Transparent leaves those rows unpainted altogether.
tk::Bitmap WeeklyTitle(bool printFace = false);
tk::Bitmap MonthlyFrame(bool printFace = false); // 561 x 395
// 560 x 30, covers the sixth row; while printing show MonthlyBottom(true).
tk::Bitmap MonthlyBottom(bool printFace = false);

// Close pictures: Daily 59 x 32 (at 213,4), Weekly 61 x 32 (400,5), Monthly 58 x 32
// (473,10), Address 46 x 28 (376,3).
tk::Bitmap CloseIcon(View view);
// Previous / next arrows: Daily 26 x 21 (9,413 / 249,413), Weekly 26 x 21 (7,303 /
// 436,302), Monthly 30 x 25 (11,365 / 515,365: the view puts both on one row, 365, or
// on the bottom strip's top row), Address 22 x 19 (12,273 / 181,273).
tk::Bitmap PrevArrow(View view);
tk::Bitmap NextArrow(View view);
// "Click to see all" arrows: Daily 15 x 12 (x 13 on a slot's first line, over the
// slot's hour number; the first slot's under its "7"), Weekly 13 x 16 (after the day's name), Monthly 18 x 17 (cell
// Left + 56, Top + 4).
tk::Bitmap SeeAllArrow(View view);
// Birthday candles: Daily 17 x 25 (12,63), Weekly 18 x 21 (e.g. Monday 61,40).
tk::Bitmap Candle(View view);
// The red weekend marking of the weekly view over the day's name: day 6 Saturday
// (placed at 230,210), 7 Sunday (230,256); 40 x 16.
tk::Bitmap WeekendMark(int day);

// The four 9 x 9 marks before the to-do lines of the weekly view.
enum class Mark { Check, TaskCheck, Box, TaskBox };
tk::Bitmap CheckMark(Mark mark);

// ---- To Do notebook ------------------------------------------------------------
tk::Bitmap ToDoPage();                // 280 x 430, 20 rows, New and Edit buttons drawn in
tk::Bitmap CheckBox(bool checked);    // 18 x 18
tk::Bitmap ToDoScrollArrow(bool up);  // up 24 x 22 (at 244,40), down 25 x 23 (at 243,390)

// ---- Address book --------------------------------------------------------------
tk::Bitmap AddressBook();             // 429 x 308 (shown at 0,-1)
// The tab strip with tab 1..8 in front: tab 1 28 x 258, the others 25 x 257 (at 395,34).
tk::Bitmap AddressTabs(int tab);
tk::Bitmap AddressNewButton();        // 32 x 17 (at 67,283)
tk::Bitmap AddressSortButton();       // 32 x 17 (at 107,283)

// ---- Puzzle window -------------------------------------------------------------
enum class PuzzleGlyph { Cut, Beginner, Expert, Hint1, Hint2, GiveUp, Exit };
constexpr int PuzzleGlyphSize = 36;
// 36 x 36 on the button face; disabled: the grey engraved look.
tk::Bitmap PuzzleButton(PuzzleGlyph glyph, bool disabled = false);

// ---- Dialogs and tool windows -----------------------------------------------------
// The 1 x 1 picture `Image1` whose 256-entry palette is the common colour cube.
tk::Bitmap PaletteImage();

// ---- Print dialog --------------------------------------------------------------
tk::Bitmap PrinterGlyph(); // 18 x 18 on the button face

// ---- The program's icon ------------------------------------------------------------
// size x size, transparent around the calendar: the desktop menus and the title bars.
QImage AppIcon(int size);

} // namespace art
