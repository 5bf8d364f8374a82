// Backgrounds of the daily, weekly and monthly views. Every ruled line, box and cell
// lies where the view windows put their labels; the coordinates below are theirs.
#include "art/ArtPaint.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <vector>

namespace art::detail {
namespace {


// A dark leather title block with a gilt rule two rows above its lower edge.
void TitleBlock(QImage& img, QPainter& p, const QRect& r, const Look& look, bool gilt = true) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, look.title);
    if (look.print) return;
    // A faint grain so the title is leather, not flat paint.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            int v = int(Hash01(x, y, 31) * 10) - 5;
            QColor c = look.title;
            line[x] = qRgb(std::clamp(c.red() + v, 0, 255), std::clamp(c.green() + v, 0, 255), std::clamp(c.blue() + v, 0, 255));
        }
    }
    if (!gilt) return;
    HLine(p, r.left(), r.right(), r.bottom() - 2, look.gilt);
    HLine(p, r.left(), r.right(), r.bottom() - 1, look.giltDark);
}

} // namespace

// ---- Daily page -------------------------------------------------------------------

// Tops of the twelve hour slots, 7 o'clock (from midnight) to 18 o'clock (to midnight).
const std::array<int, 12> kDailySlotTop = {38, 89, 116, 143, 170, 198, 227, 254, 282, 310, 338, 365};

QImage DrawDailyPage(bool printFace) {
    const Look& look = LookFor(printFace);
    QImage img = NewImage(285, 436);
    FillLeather(img, img.rect(), look);
    QRect page(3, 2, 279, 432);
    FillPaper(img, page, look);
    QPainter p(&img);
    GiltFrame(p, page, look);

    // Header: the weekday on a leather tab, month/day and year on a shaded strip.
    p.fillRect(QRect(6, 5, 273, 32), look.paperShade);
    QRect tab(0, 0, 124, 38);
    FillLeather(img, tab, look);
    if (!look.print) {
        HLine(p, 0, 123, 37, look.giltDark);
        HLine(p, 0, 123, 36, look.gilt);
        VLine(p, 123, 0, 37, look.giltDark);
        VLine(p, 122, 3, 36, look.gilt);
        Stitches(p, QRect(2, 2, 118, 32), look);
    }
    HLine(p, 124, 278, 37, look.rule);

    // Hour slots: a rule above each, dotted rules between its lines, the hour at the left.
    const int bottom = 414;
    for (size_t i = 0; i < kDailySlotTop.size(); ++i) {
        int top = kDailySlotTop[i];
        if (i > 0) HLine(p, 6, 278, top - 1, look.rule);
    }
    HLine(p, 6, 278, bottom, look.rule);
    const std::vector<int> dotted = {49, 61, 73, 101, 127, 154, 181, 209, 238, 265, 293, 321, 349, 376, 388, 400};
    for (int y : dotted) DottedRule(p, 30, 272, y, look.faint);
    // Margin between times and texts.
    VLine(p, 57, 38, bottom - 1, look.margin);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(Serif(11, true));
    p.setPen(look.rule);
    for (size_t i = 0; i < kDailySlotTop.size(); ++i) {
        int hour = int(i) + 7, shown = hour > 12 ? hour - 12 : hour;
        // On the slot's first line; the slot's "see all" arrow covers it while shown.
        int y = kDailySlotTop[i] + (i == 0 || i == 1 ? 1 : 0);
        p.drawText(QRect(12, y, 13, 12), Qt::AlignRight | Qt::AlignVCenter, QString::number(shown));
    }
    // Bottom strip: the New button between the page arrows (not on paper).
    if (!printFace) SmallButton(p, QRect(125, 408, 34, 17), "New", look);
    return img;
}

// ---- Weekly spread ----------------------------------------------------------------

namespace {

struct WeekBox {
    QRect box;               // the box's label rectangle
    std::array<int, 7> tops; // line tops
    int lines;               // lines of this box
    int fullTime;            // x of the full-width lines' time label
    int fullRight;           // right end of the full-width lines
};

const std::array<WeekBox, 7> kWeekBoxes = {{
    {QRect(11, 39, 217, 83), {39, 51, 63, 75, 87, 99, 111}, 7, 11, 228},
    {QRect(11, 125, 219, 85), {125, 137, 149, 161, 173, 185, 197}, 7, 11, 228},
    {QRect(11, 211, 219, 91), {211, 224, 237, 250, 263, 276, 289}, 7, 11, 228},
    {QRect(231, 40, 228, 84), {39, 51, 63, 75, 87, 99, 111}, 7, 231, 457},
    {QRect(231, 125, 228, 85), {125, 137, 149, 161, 173, 185, 197}, 7, 231, 457},
    {QRect(231, 211, 228, 45), {214, 227, 239, 0, 0, 0, 0}, 3, 231, 457},
    {QRect(231, 257, 228, 45), {261, 274, 286, 0, 0, 0, 0}, 3, 231, 457},
}};

const char* const kDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

} // namespace

// The title end is 181 x 39, all leather, with the band's gilt rule turning up at its
// right end. Printing moves it 4 rows down; the print title band starts 4 rows down
// too, so the two still meet. Both end on row 38 as on screen: the print title end's
// last 4 rows are white paper, so moved down it does not black out the top of
// Monday's first line (row 39).
constexpr int kWeekTitleRows = 39, kPrintTitleDrop = 4;

QImage DrawWeeklyTitle(bool printFace) {
    const Look& look = LookFor(printFace);
    QImage img = NewImage(181, kWeekTitleRows);
    QPainter p(&img);
    if (look.print) {
        p.fillRect(img.rect(), look.paper);
        p.fillRect(QRect(0, 0, 181, kWeekTitleRows - kPrintTitleDrop), look.title);
        return img;
    }
    TitleBlock(img, p, img.rect(), look, true);
    if (!look.print) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(look.gilt, 1));
        p.drawLine(177, 0, 177, kWeekTitleRows - 3);
        p.setPen(QPen(look.giltDark, 1));
        p.drawLine(178, 0, 178, kWeekTitleRows - 2);
    }
    return img;
}

QImage DrawWeeklySpread(bool printFace, bool redWeekend) {
    const Look& look = LookFor(printFace);
    QImage img = NewImage(477, 326);
    FillLeather(img, img.rect(), look);
    QRect left(3, 2, 228, 321), right(230, 2, 244, 321);
    FillPaper(img, left, look);
    FillPaper(img, right, look);
    QPainter p(&img);
    // The fold between the pages.
    if (!look.print) {
        for (int i = 0; i < 6; ++i) {
            QColor c = look.paper.darker(100 + (6 - i) * 2);
            VLine(p, 230 - i, 3, 321, c);
            VLine(p, 231 + i, 3, 321, c);
        }
    }
    // On paper the fold is only the line between the two columns of boxes.
    if (look.print) VLine(p, 230, 38, 302, look.rule);
    else VLine(p, 230, 3, 321, look.rule);
    GiltFrame(p, QRect(2, 1, 473, 323), look);

    // Title band behind the caption; the moving title end covers its right part.
    QRect band = look.print ? QRect(0, kPrintTitleDrop, 180, kWeekTitleRows - kPrintTitleDrop) : QRect(0, 0, 180, kWeekTitleRows);
    HLine(p, 10, 459, 38, look.rule);
    TitleBlock(img, p, band, look);

    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (int d = 0; d < 7; ++d) {
        const WeekBox& wb = kWeekBoxes[d];
        const QRect& b = wb.box;
        int bx1 = d < 3 ? 10 : 230, bx2 = d < 3 ? 230 : 459;
        int bottom = b.bottom() + 1;
        if (d != 0 && d != 3) HLine(p, bx1, bx2, b.top() - 1, look.rule);
        // Dotted rules between the full-width lines and under the last. They begin on
        // the third line of a weekday box, on the second of Saturday's and Sunday's.
        int first = wb.lines > 3 ? 2 : 1;
        for (int k = first; k < wb.lines; ++k) {
            int y = (k + 1 < wb.lines) ? wb.tops[k + 1] - 1 : wb.tops[k] + 12;
            if (y < bottom - 1) DottedRule(p, wb.fullTime + 1, wb.fullRight, y, look.faint);
        }
        // Margin between times and texts of the full-width lines.
        int mx = wb.fullTime + 28;
        VLine(p, mx, wb.tops[first], bottom - 2, look.margin);
        // The day's name in the box's top-left corner.
        bool weekend = d >= 5;
        QColor nameColour = weekend && redWeekend ? look.red : look.ink;
        int nameTop = (look.print && d == 0) ? b.top() + 5 : b.top() + 1;
        p.setFont(Serif(12, true));
        p.setPen(nameColour);
        QRect nameRect(b.left() + 2, nameTop - 1, 36, 14);
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, kDayNames[d]);
        if (weekend && redWeekend) {
            p.setPen(QPen(look.red, 1));
            p.drawLine(b.left() + 2, nameTop + 13, b.left() + 36, nameTop + 13);
        }
    }
    HLine(p, 10, 459, 302, look.rule);
    VLine(p, 10, 38, 302, look.rule);
    VLine(p, 459, 38, 302, look.rule);
    return img;
}

// ---- Monthly frame ----------------------------------------------------------------

QImage DrawMonthlyFrame(bool printFace) {
    const Look& look = LookFor(printFace);
    QImage img = NewImage(561, 395);
    FillLeather(img, img.rect(), look);
    QRect page(3, 2, 555, 390);
    FillPaper(img, page, look);
    QPainter p(&img);
    GiltFrame(p, page, look);

    // Month title on leather; the year stands beside it on the page.
    TitleBlock(img, p, QRect(0, 0, 167, 42), look);
    if (!look.print) {
        VLine(p, 166, 0, 41, look.giltDark);
        VLine(p, 165, 0, 39, look.gilt);
    }
    HLine(p, 167, 555, 41, look.rule);

    // Weekday heads and the 6 x 7 cells.
    p.fillRect(QRect(16, 45, 524, 22), look.paperShade);
    const int x0 = 15, x1 = 540;
    HLine(p, x0, x1, 44, look.rule);
    for (int y : {67, 117, 167, 217, 267, 315, 365}) HLine(p, x0, x1, y, look.rule);
    for (int c = 0; c <= 7; ++c) VLine(p, x0 + 75 * c, 44, 365, look.rule);
    return img;
}

QImage DrawMonthlyBottom(bool printFace) {
    // The frame's own bottom: the closing grid line and the margin below it.
    return Crop(DrawMonthlyFrame(printFace), QRect(0, 365, 560, 30));
}

} // namespace art::detail
