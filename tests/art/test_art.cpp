// The design-time pictures: sizes, the places the windows rely on, print faces,
// and a gallery sheet saved for looking at.
#include "art/Art.h"
#include "toolkit/ui/StdCtrls.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using art::View;

// The weights add up to 100, so a grey keeps its own value and the result stays within 0 (black)
// to 255 (white). Pure red gives 255 * 30 / 100 = 76. The brightness limits in the tests below are
// on this scale.
int Lum(QRgb c) { return (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100; }

// One picture with the size it must have. The name serves the failure message alone and need not
// be unique: all tab strips share "Tabs", all event icons "Icon".
struct Pic {
    const char* name;
    // A maker instead of a finished bitmap, so a picture is drawn when the size test reaches its
    // row and not while the table is built.
    std::function<tk::Bitmap()> make;
    int w, h;
};

// Builds the size table in two steps: the single pictures as literals, then the numbered families
// by loops. A new picture needs a row here to have its size checked.
std::vector<Pic> AllPictures() {
    std::vector<Pic> v = {
        {"Toolbar", [] { return art::Toolbar(); }, 315, 49},
        {"DailyPage", [] { return art::DailyPage(false); }, 285, 436},
        {"DailyPage print", [] { return art::DailyPage(true); }, 285, 436},
        {"WeeklySpread", [] { return art::WeeklySpread(false); }, 477, 326},
        {"WeeklySpread print", [] { return art::WeeklySpread(true); }, 477, 326},
        {"WeeklyTitle", [] { return art::WeeklyTitle(false); }, 181, 39},
        {"WeeklyTitle print", [] { return art::WeeklyTitle(true); }, 181, 39},
        {"MonthlyFrame", [] { return art::MonthlyFrame(false); }, 561, 395},
        {"MonthlyFrame print", [] { return art::MonthlyFrame(true); }, 561, 395},
        {"MonthlyBottom", [] { return art::MonthlyBottom(false); }, 560, 30},
        {"MonthlyBottom print", [] { return art::MonthlyBottom(true); }, 560, 30},
        {"ToDoPage", [] { return art::ToDoPage(); }, 280, 430},
        {"AddressBook", [] { return art::AddressBook(); }, 429, 308},
        {"Close daily", [] { return art::CloseIcon(View::Daily); }, 59, 32},
        {"Close weekly", [] { return art::CloseIcon(View::Weekly); }, 61, 32},
        {"Close monthly", [] { return art::CloseIcon(View::Monthly); }, 58, 32},
        {"Close address", [] { return art::CloseIcon(View::Address); }, 46, 28},
        {"Prev daily", [] { return art::PrevArrow(View::Daily); }, 26, 21},
        {"Next daily", [] { return art::NextArrow(View::Daily); }, 26, 21},
        {"Prev weekly", [] { return art::PrevArrow(View::Weekly); }, 26, 21},
        {"Next weekly", [] { return art::NextArrow(View::Weekly); }, 26, 21},
        {"Prev monthly", [] { return art::PrevArrow(View::Monthly); }, 30, 25},
        {"Next monthly", [] { return art::NextArrow(View::Monthly); }, 30, 25},
        {"Prev address", [] { return art::PrevArrow(View::Address); }, 22, 19},
        {"Next address", [] { return art::NextArrow(View::Address); }, 22, 19},
        {"See all daily", [] { return art::SeeAllArrow(View::Daily); }, 15, 12},
        {"See all weekly", [] { return art::SeeAllArrow(View::Weekly); }, 13, 16},
        {"See all monthly", [] { return art::SeeAllArrow(View::Monthly); }, 18, 17},
        {"Candle daily", [] { return art::Candle(View::Daily); }, 17, 25},
        {"Candle weekly", [] { return art::Candle(View::Weekly); }, 18, 21},
        {"Weekend Sat", [] { return art::WeekendMark(6); }, 40, 16},
        {"Weekend Sun", [] { return art::WeekendMark(7); }, 40, 16},
        {"Check", [] { return art::CheckMark(art::Mark::Check); }, 9, 9},
        {"TaskCheck", [] { return art::CheckMark(art::Mark::TaskCheck); }, 9, 9},
        {"Box", [] { return art::CheckMark(art::Mark::Box); }, 9, 9},
        {"TaskBox", [] { return art::CheckMark(art::Mark::TaskBox); }, 9, 9},
        {"CheckBox on", [] { return art::CheckBox(true); }, 18, 18},
        {"CheckBox off", [] { return art::CheckBox(false); }, 18, 18},
        {"ToDo up", [] { return art::ToDoScrollArrow(true); }, 24, 22},
        {"ToDo down", [] { return art::ToDoScrollArrow(false); }, 25, 23},
        {"Address new", [] { return art::AddressNewButton(); }, 32, 17},
        {"Address sort", [] { return art::AddressSortButton(); }, 32, 17},
        {"Printer", [] { return art::PrinterGlyph(); }, 18, 18},
    };
    // The lambdas run after these loops have ended, so they must capture the loop variables by
    // value. Strip 1 is 28 x 258; strips 2 to 8 are 25 x 257.
    for (int t = 1; t <= 8; ++t)
        v.push_back({"Tabs", [t] { return art::AddressTabs(t); }, t == 1 ? 28 : 25, t == 1 ? 258 : 257});
    // Seven glyphs in two looks, enabled (d = 0) and disabled (d = 1), give 14 rows of one size.
    for (int g = 0; g < 7; ++g)
        for (int d = 0; d < 2; ++d)
            v.push_back({"Puzzle", [g, d] { return art::PuzzleButton(art::PuzzleGlyph(g), d == 1); }, 36, 36});
    // Bounded by IconCount, so an added icon joins the size check without a change here.
    for (int n = 0; n < art::IconCount; ++n) v.push_back({"Icon", [n] { return art::EventIcon(n); }, 22, 22});
    return v;
}

TEST(Art, EveryPictureHasItsSize) {
    // The size checks are EXPECTs, so one run reports all the pictures that are off, not just the
    // first.
    for (const Pic& pic : AllPictures()) {
        tk::Bitmap b = pic.make();
        EXPECT_EQ(b.Width(), pic.w) << pic.name;
        EXPECT_EQ(b.Height(), pic.h) << pic.name;
    }
}

TEST(Art, IconsAreDrawnAndAllDifferent) {
    // Holds the full pixel list of each icon met so far, so two icons count as equal only when all
    // 484 pixels match.
    std::set<std::vector<uint32_t>> seen;
    for (int n = 0; n < art::IconCount; ++n) {
        // This call takes no background colour, unlike EventIcon, and the alpha channel of its
        // result is what tells drawing from background here.
        QImage img = art::EventIconImage(n);
        // Must stop the test on a wrong size, because the loops below read a fixed 22 x 22 area.
        ASSERT_EQ(img.size(), QSize(22, 22)) << n;
        int opaque = 0;
        std::vector<uint32_t> px;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) {
                QRgb c = img.pixel(x, y);
                // The whole value is kept, alpha included, in row order, so the same shape in
                // another colour is a different icon.
                px.push_back(c);
                // Counts a pixel as covered when it is more than about half opaque.
                if (qAlpha(c) > 128) ++opaque;
            }
        // Legible: each covers a good part of its square, none fills it all.
        EXPECT_GT(opaque, 22 * 22 / 6) << "icon " << n << " " << art::EventIconName(n);
        // With whole-number division 22 * 22 / 6 is 80, so a covered count from 81 to 483 passes
        // both limits.
        EXPECT_LT(opaque, 22 * 22) << "icon " << n;
        // insert reports false in its second part when an equal pixel list is already in the set,
        // which is how a repeated drawing shows up. The number printed is the later of the two
        // icons.
        EXPECT_TRUE(seen.insert(px).second) << "icon " << n << " repeats another";
        // Numbers in range must have a name. The next test holds the other half of the rule:
        // numbers out of range give an empty string, not null.
        EXPECT_STRNE(art::EventIconName(n), "") << n;
    }
}

TEST(Art, IconOnBackgroundAndOutOfRange) {
    // The corner of the doctor's bag is background, so it takes the colour asked for.
    EXPECT_EQ(art::EventIcon(24, tk::clBtnFace).Pixel(0, 0), tk::TColor(0xC0C0C0));
    // Without a colour argument the background is the paper colour, so the same corner pixel
    // changes with the argument alone.
    EXPECT_EQ(art::EventIcon(24).Pixel(0, 0), art::PaperColor);
    // One number below the range and two above it. 33 can stand here only while IconCount is at
    // most 33; when icons are added past that, this list has to move up with them.
    for (int n : {-1, 33, 40}) {
        // An out-of-range number still gives a bitmap of full size, filled with the requested
        // background and with nothing drawn on it, so a caller can paint it like any other icon.
        tk::Bitmap b = art::EventIcon(n, tk::clWhite);
        ASSERT_EQ(b.Width(), 22);
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) ASSERT_EQ(b.Pixel(x, y), tk::clWhite) << n;
        EXPECT_STREQ(art::EventIconName(n), "");
    }
}

// Each face is drawn twice, in colour and for print. The print one must be free of colour, mostly
// white, and not simply the same picture again.
TEST(Art, PrintFacesAreBlackAndWhite) {
    struct Case { const char* name; tk::Bitmap colour, print; } cases[] = {
        {"daily", art::DailyPage(false), art::DailyPage(true)},
        {"weekly", art::WeeklySpread(false), art::WeeklySpread(true)},
        {"monthly", art::MonthlyFrame(false), art::MonthlyFrame(true)},
        {"bottom", art::MonthlyBottom(false), art::MonthlyBottom(true)},
    };
    for (const Case& c : cases) {
        const QImage& img = c.print.Image();
        // The white share is taken from the picture's own size. The daily page has 285 * 436 =
        // 124260 pixels, so more than 74556 of them must be white.
        int white = 0, total = img.width() * img.height();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                QRgb p = img.pixel(x, y);
                // Equal channels allow any shade of grey, not just black and white. The ASSERT
                // ends the test at the first coloured pixel; an EXPECT could report thousands of
                // them.
                ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << c.name << " at " << x << "," << y;
                // Counts pure white alone, so a faint tint over the paper would fail the share
                // check even if it were grey.
                if (p == qRgb(255, 255, 255)) ++white;
            }
        // Mostly white paper: it prints light, with the ink on top.
        EXPECT_GT(white, total * 6 / 10) << c.name;
        // Guards against a print flag that has no effect: a face that ignored it would return two
        // equal images.
        EXPECT_NE(c.colour.Image(), c.print.Image()) << c.name;
    }
}

// Darker than the page: a rule or a frame line.
bool IsLine(const QImage& img, int x, int y) { return Lum(img.pixel(x, y)) < 215; }
// The two limits leave a gap on purpose for the checks: a brightness of 215 to 225 is neither line
// nor paper, so a washed-out rule or a darkened page fails whichever of the two is expected.
bool IsPaper(const QImage& img, int x, int y) { return Lum(img.pixel(x, y)) > 225; }

TEST(Art, DailySlotsAreRuledWhereTheSlotsBegin) {
    // The same positions hold for both faces, so labels can keep their places when the page is
    // printed.
    for (bool print : {false, true}) {
        QImage img = art::DailyPage(print).Image();
        // A rule just above every slot after the first, and open paper inside the slot.
        for (int top : {89, 116, 143, 170, 198, 227, 254, 282, 310, 338, 365}) {
            // The first slot top, 89, expects a line on row 88 and paper on row 94. All probes use
            // column 150, so a rule has to cross that column to be seen.
            EXPECT_TRUE(IsLine(img, 150, top - 1)) << top << (print ? " print" : "");
            // Five rows below the slot top is inside the first text line, where a stray rule would
            // run through the letters.
            EXPECT_TRUE(IsPaper(img, 150, top + 5)) << top << (print ? " print" : "");
        }
        EXPECT_TRUE(IsLine(img, 200, 414));
        // The weekday sits on a dark tab; month, day and year on light paper.
        EXPECT_LT(Lum(img.pixel(60, 20)), 100);
        // The gap between the limits, 100 for the tab and 200 for the paper, keeps white text
        // readable on the one and dark text on the other.
        EXPECT_GT(Lum(img.pixel(150, 12)), 200);
    }
}

TEST(Art, WeeklyBoxesAndTitle) {
    QImage img = art::WeeklySpread(false).Image();
    // Rules between the boxes: Monday/Tuesday, Tuesday/Wednesday on the left,
    // Thursday/Friday, Friday/Saturday, Saturday/Sunday on the right.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{120, 124}, {120, 210}, {340, 124}, {340, 210}, {340, 256}, {120, 302}})
        EXPECT_TRUE(IsLine(img, x, y)) << x << "," << y;
    // The spine between the two pages.
    EXPECT_TRUE(IsLine(img, 230, 150));
    // Black behind the caption, paper right of the title.
    EXPECT_LT(Lum(img.pixel(20, 15)), 60);
    // Column 300 lies well to the right of where the title end reaches, so this checks that the
    // band does not run on across the right page.
    EXPECT_GT(Lum(img.pixel(300, 20)), 200);
    // The title end is black, and its rows are the title band's rows: same pixels
    // where it joins the band.
    QImage title = art::WeeklyTitle(false).Image();
    EXPECT_LT(Lum(title.pixel(10, 10)), 60);
    // Compares the title end at column 20 with the band at column 160 over all 39 rows. Up to 12
    // steps of brightness are let through, so small differences in shade pass but a shifted edge
    // does not.
    for (int y = 0; y < 39; ++y) EXPECT_NEAR(Lum(title.pixel(20, y)), Lum(img.pixel(160, y)), 12) << y;
    // On the print face the band starts 4 rows lower, where the print title end goes,
    // and both stop above Monday's first line: the title end's last 4 rows are paper,
    // so moved down it leaves that line's text whole.
    QImage print = art::WeeklySpread(true).Image();
    // The print title end has to keep the 181 x 39 size of the colour one, since the drawing below
    // and its row arithmetic depend on it.
    QImage printTitle = art::WeeklyTitle(true).Image();
    ASSERT_EQ(printTitle.size(), QSize(181, 39));
    // A separate copy, because the bare print face is still read below next to the face with the
    // title end on it.
    QImage sheet = print.copy();
    {
        // The inner scope ends the painter before the pixels of the sheet are read.
        QPainter p(&sheet);
        // Placed at (25, 4), the title end covers columns 25 to 205 and rows 4 to 42. Both probe
        // columns used below, 100 and 190, therefore lie on it.
        p.drawImage(25, 4, printTitle);
    }
    // Rows on both sides of each edge: 2 is above the band, 4 its first black row and 38 its last.
    // Rows 39 and 42 fall in the title end's four paper rows, as 4 + 35 = 39 and 4 + 38 = 42, and
    // 50 is below the picture.
    struct Row { int y; bool black; } rows[] = {{2, false}, {4, true}, {20, true}, {38, true}, {39, false}, {42, false}, {50, false}};
    for (const Row& r : rows)
        for (int x : {100, 190}) {
            // The bare face is read at column 170 at most, so for x = 190 it is probed further
            // left than the sheet. The comparison works both ways: a black row where paper is
            // expected fails as well.
            EXPECT_EQ(Lum(print.pixel(std::min(x, 170), r.y)) < 30, r.black) << "band row " << r.y;
            EXPECT_EQ(Lum(sheet.pixel(x, r.y)) < 30, r.black) << "with the title end, row " << r.y << " x " << x;
        }
}

TEST(Art, WeeklyFullWidthLinesHaveTheirMarginAndRules) {
    // The margin between times and texts runs beside every full-width line: from the
    // third line on weekdays, from the second on Saturday and Sunday; a dotted rule
    // lies under each of those lines, and they are evenly apart.
    struct Case { const char* day; int marginX, lineTop, nextTop; } cases[] = {
        {"Monday", 39, 63, 75},     {"Wednesday", 39, 237, 250}, {"Thursday", 259, 63, 75},
        {"Saturday", 259, 227, 239}, {"Sunday", 259, 274, 286},
    };
    // Both faces must agree, since the texts are placed at the same spots on screen and on paper.
    for (bool print : {false, true}) {
        QImage img = art::WeeklySpread(print).Image();
        for (const Case& c : cases) {
            // For Monday the three probes are (39, 67) for the margin, (80, 74) for the rule and
            // (79, 67) for the open line.
            EXPECT_TRUE(IsLine(img, c.marginX, c.lineTop + 4)) << c.day << " margin" << (print ? " print" : "");
            // The rule is dotted, so the column matters: the probe has to hit a dot, not a gap.
            // Shifting the dots sideways by one pixel can break this check although the rule is
            // still there.
            EXPECT_TRUE(IsLine(img, c.marginX + 41, c.nextTop - 1)) << c.day << " rule" << (print ? " print" : "");
            EXPECT_TRUE(IsPaper(img, c.marginX + 40, c.lineTop + 4)) << c.day << " line" << (print ? " print" : "");
        }
    }
}

TEST(Art, AddressNotesRulesLieUnderTheTextLines) {
    // The notes label (214,226, four lines of 12 pixels in the 11-pixel font) writes
    // on ruled lines: a rule under each text line and none through its letters. The
    // book is shown one row up, so window row y is picture row y + 1.
    QImage img = art::AddressBook().Image();
    // The text lines start at window rows 226, 238, 250 and 262, which is also where MockUps
    // writes its notes.
    for (int k = 0; k < 4; ++k) {
        int top = 226 + 12 * k;
        // Ten rows of each 12-row step must be clear, and the added 1 turns the window row into
        // the picture row. For the first line these are picture rows 227 to 236.
        for (int y = top; y < top + 10; ++y) EXPECT_TRUE(IsPaper(img, 300, y + 1)) << "line " << k + 1 << " row " << y;
        // The eleventh row carries the rule: window row 236, picture row 237 for the first line.
        // The twelfth row of the step is not tested.
        EXPECT_TRUE(IsLine(img, 300, top + 10 + 1)) << "rule under line " << k + 1;
    }
}

TEST(Art, MonthlyGridLiesUnderTheCells) {
    QImage img = art::MonthlyFrame(false).Image();
    // Seven columns need eight lines, at x = 15, 90, 165 and so on to 540. Each is probed at four
    // heights so that a line that stops short is noticed.
    for (int c = 0; c <= 7; ++c)
        for (int y : {90, 140, 240, 340}) EXPECT_TRUE(IsLine(img, 15 + 75 * c, y)) << "column line " << c << " y " << y;
    // The rows are not evenly spaced: the step from 267 to 315 is 48, the others are 50. Cell
    // positions therefore come from a table of tops, as in MockUps, and not from a multiplication.
    for (int y : {67, 117, 167, 217, 267, 315, 365}) EXPECT_TRUE(IsLine(img, 50, y)) << "row line " << y;
    // Inside a cell (where the day number and icons go) it is paper.
    EXPECT_TRUE(IsPaper(img, 15 + 75 * 3 + 40, 217 + 25));
    // The bottom strip is the frame's own bottom, so it continues the grid's last line.
    QImage strip = art::MonthlyBottom(false).Image();
    // Exact equality, with no tolerance. The strip is 30 rows high and 365 + 30 = 395 is the
    // height of the frame, so row 0 of the strip is row 365 of the frame. Steps of 25 hit the
    // column lines, 75 apart, and points between them.
    for (int x = 15; x <= 540; x += 25) EXPECT_EQ(strip.pixel(x, 0), img.pixel(x, 365)) << x;
}

TEST(Art, ToolbarHasADrawingUnderEveryHotSpot) {
    QImage img = art::Toolbar().Image();
    // Left edge and width of each clickable area in toolbar pixels. A change to the areas or to
    // the drawings has to keep the two in step.
    struct Spot { const char* name; int left, width; } spots[] = {
        {"ToDo", 1, 42}, {"Address", 40, 42}, {"Schedule", 78, 40}, {"Puzzle", 117, 50},
        {"Daily", 167, 42}, {"Weekly", 209, 42}, {"Monthly", 246, 49}, {"Exit", 295, 20},
    };
    for (const Spot& s : spots) {
        // Light pixels (paper, gilt) in the middle of the hot spot: the drawing.
        int light = 0;
        // Looks at the middle half of the area, above the captions. For Daily that is columns 177
        // to 197 and rows 4 to 33, 630 pixels, of which more than 25 must be light.
        for (int y = 4; y < 34; ++y)
            for (int x = s.left + s.width / 4; x < s.left + s.width * 3 / 4; ++x) light += Lum(img.pixel(x, y)) > 150;
        EXPECT_GT(light, 25) << s.name;
    }
}

TEST(Art, ToolbarCaptionsStayInsideTheirCompartments) {
    // The captions under the drawings leave the dividers between the buttons and the
    // gilt edge untouched: those columns read the same under a caption as beside the glyphs.
    QImage img = art::Toolbar().Image();
    // Each column is compared with its own pixel on row 20, so dividers and edge may differ in
    // colour among themselves. A caption one pixel too wide changes a row from 34 to 43 and is
    // caught.
    for (int x : {41, 42, 79, 80, 117, 118, 167, 168, 209, 210, 248, 249, 295, 296, 312, 313, 314})
        for (int y = 34; y <= 43; ++y) EXPECT_EQ(img.pixel(x, y), img.pixel(x, 20)) << "column " << x << " row " << y;
}

TEST(Art, TheChosenTabStandsInFront) {
    for (int tab = 1; tab <= 8; ++tab) {
        QImage img = art::AddressTabs(tab).Image();
        // The width is read from the picture because strip 1 is wider than the others: the probe
        // column w - 3 is 25 there and 22 on strips 2 to 8.
        int w = img.width();
        for (int i = 0; i < 8; ++i) {
            // The middle of a band 32 rows high, from 16 for the first to 240 for the last, away
            // from the edges where neighbouring tabs meet.
            int y = i * 32 + 16;
            // Only the front tab reaches the strip's outer edge.
            bool reaches = Lum(img.pixel(w - 3, y)) > 150;
            // Compared as equal, not just true, so the chosen tab must reach the edge and the
            // other seven must stay short of it.
            EXPECT_EQ(reaches, i + 1 == tab) << "strip " << tab << " band " << i;
        }
    }
}

TEST(Art, SmallPicturesJoinTheirPageWithoutASeam) {
    // A picture's corners are the page's own pixels at the place the window puts it
    // (within the paper's faint fibres where the picture sits on plain paper).
    auto Near = [](tk::TColor a, tk::TColor b) {
        // Takes the colour apart into its three bytes and lets each differ by at most 4. The order
        // of the channels does not matter, since both colours are split in the same way.
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 4) return false;
        return true;
    };
    // x and y are the picture's top left corner in page pixels. If a window moves one of these
    // pictures, its row here has to move too, as the picture carries the page background of one
    // particular place.
    struct Case { const char* name; tk::Bitmap pic; tk::Bitmap page; int x, y; } cases[] = {
        {"daily close", art::CloseIcon(View::Daily), art::DailyPage(), 213, 4},
        {"daily prev", art::PrevArrow(View::Daily), art::DailyPage(), 9, 413},
        {"daily next", art::NextArrow(View::Daily), art::DailyPage(), 249, 413},
        {"daily candle", art::Candle(View::Daily), art::DailyPage(), 12, 60},
        {"weekly close", art::CloseIcon(View::Weekly), art::WeeklySpread(), 400, 5},
        {"weekly prev", art::PrevArrow(View::Weekly), art::WeeklySpread(), 7, 303},
        {"weekly next", art::NextArrow(View::Weekly), art::WeeklySpread(), 436, 302},
        {"weekly candle", art::Candle(View::Weekly), art::WeeklySpread(), 61, 40},
        {"weekly more", art::SeeAllArrow(View::Weekly), art::WeeklySpread(), 48, 43},
        {"saturday", art::WeekendMark(6), art::WeeklySpread(), 230, 210},
        {"sunday", art::WeekendMark(7), art::WeeklySpread(), 230, 256},
        {"monthly close", art::CloseIcon(View::Monthly), art::MonthlyFrame(), 473, 10},
        {"monthly prev", art::PrevArrow(View::Monthly), art::MonthlyFrame(), 11, 365},
        // The monthly view puts both arrows on one row: 365 for six rows of days, the
        // bottom strip's top row for five.
        {"monthly next", art::NextArrow(View::Monthly), art::MonthlyFrame(), 515, 365},
        {"monthly prev, on the strip", art::PrevArrow(View::Monthly), art::MonthlyBottom(), 11, 0},
        {"monthly next, on the strip", art::NextArrow(View::Monthly), art::MonthlyBottom(), 515, 0},
        {"monthly more, last cell", art::SeeAllArrow(View::Monthly), art::MonthlyFrame(), 15 + 75 * 6 + 56, 315 + 4},
        {"todo up", art::ToDoScrollArrow(true), art::ToDoPage(), 244, 40},
        {"todo down", art::ToDoScrollArrow(false), art::ToDoPage(), 243, 390},
        {"check box, row 1", art::CheckBox(false), art::ToDoPage(), 35, 56},
        {"check box, row 20", art::CheckBox(false), art::ToDoPage(), 35, 58 + 17 * 19 - 2},
        // The book is shown one row up, so window row y is its row y + 1.
        {"address close", art::CloseIcon(View::Address), art::AddressBook(), 376, 3 + 1},
        {"address prev", art::PrevArrow(View::Address), art::AddressBook(), 12, 273 + 1},
        {"address new", art::AddressNewButton(), art::AddressBook(), 67, 283 + 1},
        {"address sort", art::AddressSortButton(), art::AddressBook(), 107, 283 + 1},
        {"tab strip", art::AddressTabs(3), art::AddressBook(), 395, 34 + 1},
    };
    // Only the corners are compared, because the drawing itself covers other parts. The daily
    // close icon, 59 x 32 at (213, 4), has its last corner at page pixel (271, 35).
    for (const Case& c : cases) {
        int w = c.pic.Width(), h = c.pic.Height();
        for (auto [px, py] : std::vector<std::pair<int, int>>{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_TRUE(Near(c.pic.Pixel(px, py), c.page.Pixel(c.x + px, c.y + py))) << c.name << " corner " << px << "," << py;
    }
}

TEST(Art, DisabledPuzzleButtonsAreGreyEngraved) {
    for (int g = 0; g < 7; ++g) {
        QImage on = art::PuzzleButton(art::PuzzleGlyph(g), false).Image();
        QImage off = art::PuzzleButton(art::PuzzleGlyph(g), true).Image();
        // The disabled look has to differ from the enabled one; the colour check below alone would
        // also pass for an enabled glyph that happened to be grey.
        EXPECT_NE(on, off) << g;
        int grey = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x) {
                QRgb p = off.pixel(x, y);
                // Three colours are allowed: button face, white and mid grey. One blended pixel
                // ends the test, so the disabled look must be drawn with hard edges.
                ASSERT_TRUE(p == qRgb(0xC0, 0xC0, 0xC0) || p == qRgb(255, 255, 255) || p == qRgb(128, 128, 128)) << g;
                grey += p == qRgb(128, 128, 128);
            }
        // A blank button face would pass the colour check, so some of the mid grey drawing must be
        // present.
        EXPECT_GT(grey, 20) << g;
    }
}

TEST(Art, PuzzleGlyphsKeepClearOfTheButtonBevel) {
    // The 36 x 36 speed buttons draw their bevel on rows and columns 0..2 and 32..35 and
    // shift the glyph one pixel right and down while pressed; the glyph leaves those
    // rows and columns button face, so the bevel stays whole (the disabled look's white
    // copy lies one pixel further right and down, and is never pressed).
    const QRgb face = qRgb(0xC0, 0xC0, 0xC0);
    for (int g = 0; g < 7; ++g)
        for (bool disabled : {false, true}) {
            QImage img = art::PuzzleButton(art::PuzzleGlyph(g), disabled).Image();
            // The last row and column the glyph may touch. An enabled glyph ending at 30 moves to
            // 31 when pressed and still misses the bevel at 32. The disabled one may reach 31
            // because it does not move.
            const int last = disabled ? 31 : 30;
            // Stray pixels are counted and reported once per picture, which also tells how far a
            // glyph spills over.
            int stray = 0;
            for (int y = 0; y < 36; ++y)
                for (int x = 0; x < 36; ++x)
                    if ((x < 3 || y < 3 || x > last || y > last) && img.pixel(x, y) != face) ++stray;
            EXPECT_EQ(stray, 0) << "glyph " << g << (disabled ? " disabled" : "");
        }
}

// The picture is a single pixel, so what it carries is its palette: 8 bits per pixel and 256
// entries equal to the toolkit's common palette.
TEST(Art, PaletteImageCarriesTheCommonPalette) {
    tk::Bitmap b = art::PaletteImage();
    EXPECT_EQ(b.Width(), 1);
    EXPECT_EQ(b.Height(), 1);
    EXPECT_EQ(b.PixelFormat(), tk::pf8bit);
    // Stops here if the palette has the wrong length, so the comparison below deals with entries
    // and not with size.
    ASSERT_EQ(b.Palette().size(), 256u);
    EXPECT_EQ(b.Palette(), tk::CommonPalette());
}

TEST(Art, WeekendMarksAreRed) {
    for (int day : {6, 7}) {
        QImage img = art::WeekendMark(day).Image();
        int red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                QRgb p = img.pixel(x, y);
                // Clearly red means a strong red channel with both others weak, so white, grey and
                // the paper colour are not counted. The comparison adds 0 or 1.
                red += qRed(p) > 140 && qGreen(p) < 110 && qBlue(p) < 110;
            }
        EXPECT_GT(red, 10) << day;
    }
}

// ---- Gallery ------------------------------------------------------------------

QString ArtifactDir() {
    // The environment variable wins over the directory built into the test program, so a run can
    // send its pictures elsewhere without a rebuild.
    const char* dir = std::getenv("ZELTA_ARTIFACTS");
    QString d = dir ? QString::fromUtf8(dir) : QString(ZELTA_ART_ARTIFACTS);
    // Creates missing parent directories too and accepts one that already exists. A directory that
    // cannot be made shows up as a failed save in the calling test.
    QDir().mkpath(d);
    return d;
}

// Makes pictures to look at. What can fail here is saving a sheet, not the look of a drawing. Each
// save is an ASSERT, so a failure leaves the later sheets unwritten.
TEST(Art, GallerySheet) {
    // The size is fixed, and what is painted past the bottom is cut off without an error, so more
    // pictures may need a taller sheet.
    QImage sheet(1800, 1900, QImage::Format_RGB32);
    sheet.fill(QColor(0x70, 0x70, 0x70));
    QPainter p(&sheet);
    QFont f("Liberation Sans");
    // Sized in pixels rather than points, so the labels do not change with the screen resolution.
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::white);
    // The writing position shared by all the put calls: the next picture's top left corner and the
    // height of the tallest picture in the current row. The start at y = 20 leaves room for the
    // first labels.
    int x = 10, y = 20, rowH = 0;
    // Places pictures from left to right like words on a page, each with its name above it. It
    // captures by reference, so the order of the calls decides the layout.
    auto put = [&](const QString& name, const QImage& img, int scale = 1) {
        int w = img.width() * scale, h = img.height() * scale;
        // The first five pictures bring x to 1674, and the weekly spread, 477 wide, would pass
        // 1790. So x returns to 10 and y becomes 20 + 436 + 22 = 478, the 436 being the height of
        // the daily page.
        if (x + w > sheet.width() - 10) {
            x = 10;
            y += rowH + 22;
            rowH = 0;
        }
        p.drawText(x, y - 4, name);
        p.drawImage(QRect(x, y, w, h), img);
        // Advances by at least 40 pixels plus a gap, so that the label over a very narrow picture
        // keeps some room.
        x += std::max(w, 40) + 14;
        rowH = std::max(rowH, h);
    };
    put("Toolbar", art::Toolbar().Image());
    put("ToDo", art::ToDoPage().Image());
    put("Daily", art::DailyPage(false).Image());
    put("Daily print", art::DailyPage(true).Image());
    put("Address", art::AddressBook().Image());
    put("Weekly", art::WeeklySpread(false).Image());
    put("Weekly print", art::WeeklySpread(true).Image());
    put("Monthly", art::MonthlyFrame(false).Image());
    put("Monthly print", art::MonthlyFrame(true).Image());
    put("Bottom", art::MonthlyBottom(false).Image());
    put("Bottom print", art::MonthlyBottom(true).Image());
    put("Title", art::WeeklyTitle(false).Image());
    put("Title print", art::WeeklyTitle(true).Image());
    for (int t = 1; t <= 8; ++t) put(QString("T%1").arg(t), art::AddressTabs(t).Image());
    for (View v : {View::Daily, View::Weekly, View::Monthly, View::Address}) {
        put("close", art::CloseIcon(v).Image(), 2);
        put("prev", art::PrevArrow(v).Image(), 2);
        put("next", art::NextArrow(v).Image(), 2);
    }
    // The address view is left out: this loop covers the three views for which the size table has
    // a see-all arrow.
    for (View v : {View::Daily, View::Weekly, View::Monthly}) put("more", art::SeeAllArrow(v).Image(), 2);
    put("candle", art::Candle(View::Daily).Image(), 2);
    put("candle", art::Candle(View::Weekly).Image(), 2);
    put("sat", art::WeekendMark(6).Image(), 2);
    put("sun", art::WeekendMark(7).Image(), 2);
    for (auto m : {art::Mark::Check, art::Mark::TaskCheck, art::Mark::Box, art::Mark::TaskBox})
        put("mark", art::CheckMark(m).Image(), 3);
    put("box", art::CheckBox(false).Image(), 2);
    put("box", art::CheckBox(true).Image(), 2);
    put("up", art::ToDoScrollArrow(true).Image(), 2);
    put("down", art::ToDoScrollArrow(false).Image(), 2);
    put("new", art::AddressNewButton().Image(), 2);
    put("sort", art::AddressSortButton().Image(), 2);
    put("printer", art::PrinterGlyph().Image(), 2);
    for (int g = 0; g < 7; ++g) {
        put(QString("pz%1").arg(g), art::PuzzleButton(art::PuzzleGlyph(g)).Image(), 2);
        put("off", art::PuzzleButton(art::PuzzleGlyph(g), true).Image(), 2);
    }
    // The painter has to finish before the sheet is saved.
    p.end();
    QString path = ArtifactDir() + "/art_gallery.png";
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();

    // The icons enlarged three times, with their numbers, on paper and on the button face.
    QImage icons(11 * 80 + 10, 3 * 2 * 90 + 10, QImage::Format_RGB32);
    icons.fill(QColor(0x70, 0x70, 0x70));
    QPainter ip(&icons);
    ip.setFont(f);
    ip.setPen(Qt::white);
    for (int face = 0; face < 2; ++face)
        for (int n = 0; n < art::IconCount; ++n) {
            // Eleven icons to a row and three rows to a block, with the button-face block 270
            // lower. Icon 24 lands at (170, 200) on paper and at (170, 470) on the button face. A
            // 34th icon would start a fourth row and run into the second block.
            int cx = 10 + (n % 11) * 80, cy = 20 + face * 270 + (n / 11) * 90;
            ip.drawText(cx, cy - 4, QString("%1 %2").arg(n).arg(art::EventIconName(n)));
            // The background is drawn into the bitmap, so each block has to ask for its icons
            // again with its own colour.
            tk::Bitmap b = art::EventIcon(n, face == 0 ? art::PaperColor : tk::clBtnFace);
            ip.drawImage(QRect(cx, cy, 66, 66), b.Image());
        }
    ip.end();
    QString iconPath = ArtifactDir() + "/art_icons_x3.png";
    ASSERT_TRUE(icons.save(iconPath)) << iconPath.toStdString();

    // The small pictures four times enlarged.
    {
        QImage small(1200, 1000, QImage::Format_RGB32);
        small.fill(QColor(0x70, 0x70, 0x70));
        QPainter sp(&small);
        int sx = 10, sy = 10, sh = 0;
        // The same flow as put, but without names, so rows are just 10 pixels apart. It has its
        // own position variables and starts at the top of its own sheet.
        auto add = [&](const QImage& img) {
            int w = img.width() * 4, h = img.height() * 4;
            if (sx + w > small.width() - 10) { sx = 10; sy += sh + 10; sh = 0; }
            sp.drawImage(QRect(sx, sy, w, h), img);
            sx += w + 10;
            sh = std::max(sh, h);
        };
        for (View v : {View::Daily, View::Weekly, View::Monthly, View::Address}) {
            add(art::CloseIcon(v).Image());
            add(art::PrevArrow(v).Image());
            add(art::NextArrow(v).Image());
        }
        for (View v : {View::Daily, View::Weekly, View::Monthly}) add(art::SeeAllArrow(v).Image());
        add(art::Candle(View::Daily).Image());
        add(art::Candle(View::Weekly).Image());
        add(art::WeekendMark(6).Image());
        for (auto m : {art::Mark::Check, art::Mark::TaskCheck, art::Mark::Box, art::Mark::TaskBox}) add(art::CheckMark(m).Image());
        add(art::CheckBox(false).Image());
        add(art::CheckBox(true).Image());
        add(art::ToDoScrollArrow(true).Image());
        add(art::ToDoScrollArrow(false).Image());
        add(art::AddressNewButton().Image());
        add(art::AddressSortButton().Image());
        add(art::PrinterGlyph().Image());
        add(art::WeeklyTitle(false).Image());
        for (int g = 0; g < 7; ++g) {
            add(art::PuzzleButton(art::PuzzleGlyph(g)).Image());
            add(art::PuzzleButton(art::PuzzleGlyph(g), true).Image());
        }
        // Ends the painter explicitly, because the save comes before the end of the scope that
        // would destroy it.
        sp.end();
        ASSERT_TRUE(small.save(ArtifactDir() + "/art_small_x4.png"));
    }

    // The big pictures one by one, enlarged twice, for a close look.
    struct Big { const char* file; QImage img; } bigs[] = {
        {"toolbar", art::Toolbar().Image()},       {"todo", art::ToDoPage().Image()},
        {"daily", art::DailyPage(false).Image()},  {"address", art::AddressBook().Image()},
        {"weekly", art::WeeklySpread(false).Image()}, {"monthly", art::MonthlyFrame(false).Image()},
        {"daily_print", art::DailyPage(true).Image()}, {"weekly_print", art::WeeklySpread(true).Image()},
    };
    for (const Big& b : bigs) {
        QString file = ArtifactDir() + "/art_" + b.file + "_x2.png";
        // The fast transformation repeats each pixel as a 2 x 2 block instead of blending, so
        // single pixels can still be judged.
        ASSERT_TRUE(b.img.scaled(b.img.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(file));
    }
}

// ---- Mock-ups: the pictures with sample texts where the windows put their labels -----

void Text(QPainter& p, const QRect& r, const QString& t, int px, bool bold, QColor c, int align = Qt::AlignLeft,
          const char* family = "Liberation Sans") {
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    // Font and pen stay set on the painter afterwards. Callers that draw shapes after a text must
    // therefore set their own pen.
    p.setFont(f);
    p.setPen(c);
    // The text is centred vertically in addition to the given horizontal alignment. Line breaks in
    // the text are kept, which the monthly mock-up uses to put two entries into one cell.
    p.drawText(r, align | Qt::AlignVCenter, t);
}

// Puts sample texts and small pictures where the windows place them, so that fit and overlap can
// be seen. Each block works on its own image and painter, and the one thing checked is that the
// file could be saved.
TEST(Art, MockUps) {
    const QColor red(0xFF, 0, 0), blue(0, 0, 0xFF);
    {   // Daily view, 12 May 1996: an untimed birthday, events at 10 and 14.
        QImage img = art::DailyPage(false).Image().copy();
        QPainter p(&img);
        Text(p, QRect(0, 5, 122, 31), "Sunday", 20, true, Qt::white, Qt::AlignHCenter);
        Text(p, QRect(130, 7, 46, 13), "May 12,", 11, true, blue);
        Text(p, QRect(129, 20, 29, 13), "1996", 11, true, blue);
        // The places of the small pictures repeat those in the seam test, so a changed position
        // has to be changed in both.
        p.drawImage(213, 4, art::CloseIcon(View::Daily).Image());
        p.drawImage(12, 60, art::Candle(View::Daily).Image());
        Text(p, QRect(58, 38, 212, 12), "Anna's birthday", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(26, 116, 29, 12), "10:00", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(58, 116, 202, 12), "Meeting with the bank", 11, false, Qt::black);
        // The second line of the slot that begins at 116: the lines are 12 pixels high, so it
        // starts at 128 and ends before the rule on row 142.
        Text(p, QRect(26, 128, 29, 12), "10:30", 11, false, red, Qt::AlignRight);
        Text(p, QRect(58, 128, 202, 12), "Dentist", 11, false, red);
        p.drawImage(13, 116, art::SeeAllArrow(View::Daily).Image());
        Text(p, QRect(26, 227, 29, 12), "2:15", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(58, 227, 202, 12), "Call the garage about the car and the", 11, false, Qt::black);
        // The dots begin at 260, exactly where the text box ends (58 + 202), so a text that fills
        // its box does not run under them.
        Text(p, QRect(260, 227, 9, 12), "...", 11, false, Qt::black, Qt::AlignRight);
        p.drawImage(9, 413, art::PrevArrow(View::Daily).Image());
        p.drawImage(249, 413, art::NextArrow(View::Daily).Image());
        p.end();
        ASSERT_TRUE(img.scaled(img.size() * 2).save(ArtifactDir() + "/art_mock_daily_x2.png"));
    }
    {   // Weekly view, week of 6 May 1996.
        QImage img = art::WeeklySpread(false).Image().copy();
        QPainter p(&img);
        QFont f("Liberation Sans");
        // Size and weight must match those passed to Text for the caption, otherwise the measured
        // width does not fit the text that is drawn.
        f.setPixelSize(16);
        f.setBold(true);
        int w = QFontMetrics(f).horizontalAdvance("Week of May 6 - 12, 1996");
        // The title end is placed by its right edge, 10 pixels past the caption. With a caption
        // 195 wide the edge is at 6 + 195 + 10 = 211, so the 181-pixel picture starts at 30. It
        // has to be drawn before the caption, which lies on top of it.
        p.drawImage(6 + w + 10 - 181, 0, art::WeeklyTitle(false).Image());
        Text(p, QRect(6, 8, w, 19), "Week of May 6 - 12, 1996", 16, true, Qt::white);
        p.drawImage(400, 5, art::CloseIcon(View::Weekly).Image());
        // Positions of the day numbers, Monday first. A table is needed because the left page has
        // three days and the right page four, with the weekend boxes lower than the others.
        const int nums[7][2] = {{208, 41}, {210, 126}, {210, 212}, {439, 41}, {439, 126}, {439, 212}, {439, 258}};
        // Day d shows the number 6 + d, so d = 2 is the 8th, drawn in blue.
        for (int d = 0; d < 7; ++d)
            Text(p, QRect(nums[d][0], nums[d][1], 19, 16), QString::number(6 + d), 13, true, d == 2 ? blue : Qt::black,
                 Qt::AlignRight);
        p.drawImage(230, 210, art::WeekendMark(6).Image());
        p.drawImage(230, 256, art::WeekendMark(7).Image());
        p.drawImage(61, 40, art::Candle(View::Weekly).Image());
        p.drawImage(48, 43, art::SeeAllArrow(View::Weekly).Image());
        p.drawImage(79, 41, art::CheckMark(art::Mark::TaskBox).Image());
        Text(p, QRect(89, 39, 108, 12), "Buy a present", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(89, 51, 108, 12), "Anna's birthday", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(11, 63, 27, 12), "9:30", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(41, 63, 175, 12), "Sales meeting", 11, false, Qt::black);
        Text(p, QRect(11, 74, 27, 12), "12:00", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(41, 74, 175, 12), "Lunch with Tom", 11, false, Qt::black);
        Text(p, QRect(231, 227, 27, 12), "10:00", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(261, 227, 184, 12), "Tennis", 11, false, Qt::black);
        p.drawImage(7, 303, art::PrevArrow(View::Weekly).Image());
        p.drawImage(436, 302, art::NextArrow(View::Weekly).Image());
        p.end();
        ASSERT_TRUE(img.scaled(img.size() * 2).save(ArtifactDir() + "/art_mock_weekly_x2.png"));
    }
    {   // Weekly print face: the title end 4 rows lower, arrows and weekend marks hidden.
        QImage img = art::WeeklySpread(true).Image().copy();
        QPainter p(&img);
        QFont f("Liberation Sans");
        f.setPixelSize(16);
        f.setBold(true);
        int w = QFontMetrics(f).horizontalAdvance("Week of April 29 - May 5, 1996");
        // Only the title end moves down by 4. The caption keeps its row: its box covers rows 8 to
        // 26, inside the black rows 4 to 38.
        p.drawImage(6 + w + 10 - 181, 4, art::WeeklyTitle(true).Image());
        Text(p, QRect(6, 8, w, 19), "Week of April 29 - May 5, 1996", 16, true, Qt::white);
        Text(p, QRect(89, 39, 108, 12), "Anna's birthday", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(11, 63, 27, 12), "9:30", 11, false, Qt::black, Qt::AlignRight);
        Text(p, QRect(41, 63, 175, 12), "Sales meeting", 11, false, Qt::black);
        p.end();
        ASSERT_TRUE(img.scaled(img.size() * 2).save(ArtifactDir() + "/art_mock_weekly_print_x2.png"));
    }
    {   // Monthly view, May 1996 (starts on a Wednesday; weeks start on Sunday).
        QImage img = art::MonthlyFrame(false).Image().copy();
        QPainter p(&img);
        Text(p, QRect(1, 2, 165, 38), "May", 29, true, Qt::white, Qt::AlignHCenter);
        Text(p, QRect(179, 1, 106, 36), "1996", 35, true, Qt::black, Qt::AlignLeft, "Liberation Serif");
        p.drawImage(473, 10, art::CloseIcon(View::Monthly).Image());
        const char* days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        // Each heading starts 16 pixels inside its column, whose left line is at 15 + 75 * c. The
        // first and last columns, Sunday and Saturday, are red.
        for (int c = 0; c < 7; ++c)
            Text(p, QRect(31 + 75 * c, 47, 44, 19), days[c], 17, true, c == 0 || c == 6 ? red : Qt::black, Qt::AlignHCenter);
        // The upper line of each of the six week rows, the same values as in the grid test without
        // the closing line at 365.
        const int tops[6] = {67, 117, 167, 217, 267, 315};
        for (int n = 1; n <= 42; ++n) {
            // The 1st falls in the fourth cell, a Wednesday, so n = 4 gives day 1 and n = 34 gives
            // day 31. The cells before and after stay empty.
            int day = n - 3;
            if (day < 1 || day > 31) continue;
            // Column and row come from the cell number counted from zero. For day 12, n is 15, so
            // the column is 14 % 7 = 0 and the row 14 / 7 = 2, which gives x = 15 and y = 167.
            int x = 15 + 75 * ((n - 1) % 7), y = tops[(n - 1) / 7];
            Text(p, QRect(x + 5, y + 2, 14, 16), QString::number(day), 13, true, day == 12 ? blue : Qt::black, Qt::AlignHCenter);
            if (day == 12) {
                p.drawImage(x + 27, y + 2, art::EventIcon(3).Image());
                // The icon takes columns x + 27 to x + 48, and the arrow, 18 wide, ends at x + 73,
                // just before the next column line at x + 75.
                p.drawImage(x + 56, y + 4, art::SeeAllArrow(View::Monthly).Image());
                Text(p, QRect(x + 2, y + 21, 72, 27), "-Call Tom\n-Pay bills", 11, false, Qt::black);
            }
            if (day == 17) p.drawImage(x + 27, y + 2, art::EventIcon(art::IconFullMoon).Image());
            if (day == 27) {
                p.drawImage(x + 27, y + 2, art::EventIcon(6).Image());
                // The thick red pen does not spoil the next day number, because Text sets its own
                // pen.
                p.setPen(QPen(red, 2));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QRect(x - 1, y - 1, 25, 21));
            }
        }
        p.drawImage(11, 365, art::PrevArrow(View::Monthly).Image());
        p.drawImage(515, 365, art::NextArrow(View::Monthly).Image());
        p.end();
        ASSERT_TRUE(img.save(ArtifactDir() + "/art_mock_monthly.png"));
    }
    {   // To Do notebook with a few rows.
        QImage img = art::ToDoPage().Image().copy();
        QPainter p(&img);
        const char* texts[4] = {"Plan the holiday", "Book the flights", "Find a hotel", "Renew passport"};
        for (int r = 1; r <= 4; ++r) {
            // Rows are 17 pixels apart, so the four texts start at 58, 75, 92 and 109. The check
            // boxes sit 2 pixels higher, which gives 56 for row 1 as in the seam test.
            int y = 58 + 17 * (r - 1);
            // Rows 2 and 3 are sub-items and show no number, so row 4 carries the number 2.
            bool sub = r == 2 || r == 3;
            if (!sub) Text(p, QRect(13, y, 20, 15), QString("%1.").arg(r == 1 ? 1 : 2), 11, true, Qt::black, Qt::AlignRight);
            if (r != 1) p.drawImage(35, y - 2, art::CheckBox(r == 2).Image());
            // The first row has no check box, so its text moves left to where the box would be. On
            // the others the box covers columns 35 to 52 and the text starts at 55.
            int tx = r == 1 ? 35 : 55;
            Text(p, QRect(tx, y, 152, 15), texts[r - 1], 11, r == 3, r == 3 ? blue : Qt::black);
            Text(p, QRect(213, y, 54, 15), "05/20/96", 11, r == 3, r == 3 ? blue : Qt::black);
        }
        p.drawImage(244, 40, art::ToDoScrollArrow(true).Image());
        p.drawImage(243, 390, art::ToDoScrollArrow(false).Image());
        p.end();
        ASSERT_TRUE(img.scaled(img.size() * 2).save(ArtifactDir() + "/art_mock_todo_x2.png"));
    }
    {   // The puzzle window's button row, real speed buttons at their places; the hint
        // buttons disabled, the Beginner button held down.
        QWidget panel;
        // A real widget that is never shown, which needs a running QApplication. Its width holds
        // the last button, which ends at 242 + 36 = 278.
        panel.resize(280, 42);
        panel.setAutoFillBackground(true);
        QPalette pal = panel.palette();
        // The same grey as the face colour inside the glyph pictures, so no edge shows between
        // glyph, button and panel.
        pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        panel.setPalette(pal);
        // The buttons are 36 wide and mostly 43 apart, which leaves a gap of 7. Buttons 1 and 2,
        // and likewise 3 and 4, are 35 apart and so share one pixel column.
        const int xs[7] = {0, 43, 78, 121, 156, 199, 242};
        for (int g = 0; g < 7; ++g) {
            // The panel is the parent and deletes its buttons when it goes out of scope.
            auto* b = new tk::SpeedButton(&panel);
            b->setGeometry(xs[g], 3, 36, 36);
            // Every button but Exit carries its disabled look as a second glyph.
            const int parts = g == 6 ? 1 : 2;
            // Both looks go side by side into one picture, 72 x 36 with the enabled look on the
            // left. SetNumGlyphs below must be given the same number of parts.
            QImage img(36 * parts, 36, QImage::Format_RGB32);
            {
                QPainter gp(&img);
                gp.drawImage(0, 0, art::PuzzleButton(art::PuzzleGlyph(g)).Image());
                if (parts == 2) gp.drawImage(36, 0, art::PuzzleButton(art::PuzzleGlyph(g), true).Image());
            }
            tk::Bitmap glyphs;
            glyphs.SetImage(img);
            b->SetGlyph(glyphs);
            b->SetNumGlyphs(parts);
            if (g == 3 || g == 4) b->setEnabled(false);
            if (g == 1) {
                b->SetGroupIndex(1);
                b->SetAllowAllUp(true);
                b->SetDown(true);
            }
        }
        // Renders the panel together with its child buttons into a picture without putting a
        // window on the screen.
        QImage img = panel.grab().toImage();
        ASSERT_TRUE(img.scaled(img.size() * 3).save(ArtifactDir() + "/art_mock_puzzle_x3.png"));
    }
    {   // Address book on tab 1, window coordinates (the book one row up).
        // The window is smaller than the book, which is 429 x 308. Drawn one row up, the book
        // still covers all 425 x 306 pixels, so the new image needs no fill first.
        QImage img(425, 306, QImage::Format_RGB32);
        QPainter p(&img);
        p.drawImage(0, -1, art::AddressBook().Image());
        // From here on positions are window rows. The seam test gives the same places in picture
        // rows, each one higher by 1.
        p.drawImage(395, 34, art::AddressTabs(1).Image());
        p.drawImage(376, 3, art::CloseIcon(View::Address).Image());
        for (int k = 0; k < 7; ++k) {
            // The multiplication must come before the division. The seven frames then start at 46,
            // 78 and so on to 46 + 197 = 243; dividing first would give steps of 32 and end at
            // 238.
            int y = 46 + k * 197 / 6;
            // The second frame, at y = 78, stands for the chosen entry: it is black, and its name
            // below is the bold one.
            p.setPen(k == 1 ? Qt::black : QColor(0xFF, 0xFF, 0xFF));
            p.setBrush(Qt::NoBrush);
            p.drawRect(15, y, 180, 23);
            // The grey lines replace the bottom and right edges of the frame just drawn, so they
            // must come after the rectangle. They give a white frame a raised look.
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawLine(16, y + 23, 195, y + 23);
            p.drawLine(195, y, 195, y + 23);
        }
        Text(p, QRect(16, 53, 175, 15), "Adams Ann, Acme", 11, false, Qt::black);
        Text(p, QRect(16, 86, 175, 15), "Brown Bob", 11, true, Qt::black);
        Text(p, QRect(211, 68, 145, 15), "Bob Brown", 11, false, Qt::black);
        Text(p, QRect(232, 91, 167, 15), "Brown & Sons", 11, false, Qt::black);
        Text(p, QRect(232, 110, 161, 15), "12 High Street", 11, false, Qt::black);
        Text(p, QRect(258, 164, 139, 14), "555-0101", 11, false, Qt::black);
        Text(p, QRect(258, 174, 139, 14), "555-0102", 11, false, Qt::black);
        Text(p, QRect(214, 226, 182, 12), "Likes jazz. Birthday in June;", 11, false, Qt::black);
        Text(p, QRect(214, 238, 182, 12), "call before eight, he goes", 11, false, Qt::black);
        Text(p, QRect(214, 250, 182, 12), "jogging at nine.", 11, false, Qt::black);
        p.drawImage(12, 273, art::PrevArrow(View::Address).Image());
        p.drawImage(181, 273, art::NextArrow(View::Address).Image());
        p.drawImage(67, 283, art::AddressNewButton().Image());
        p.drawImage(107, 283, art::AddressSortButton().Image());
        p.end();
        ASSERT_TRUE(img.scaled(img.size() * 2).save(ArtifactDir() + "/art_mock_address_x2.png"));
    }
}

} // namespace
