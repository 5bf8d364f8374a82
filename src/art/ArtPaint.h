#pragma once
// Shared drawing helpers of the pictures: the palette of the diary look, paper,
// leather and gilt, fonts, and the few shapes several pictures reuse.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>

namespace art::detail {

// The diary look. A print face swaps these for black, white and grey.
struct Look {
    QColor paper, paperShade, ink, rule, faint, margin, red, leather, leatherLight, gilt, giltLight, giltDark, title;
    bool print = false;
};
const Look& ColourLook();
const Look& PrintLook();
inline const Look& LookFor(bool printFace) { return printFace ? PrintLook() : ColourLook(); }

QImage NewImage(int w, int h, bool alpha = false);

QFont Sans(int pixelHeight, bool bold = false);
// One-pixel rules, end points included.
void HLine(QPainter& p, int x1, int x2, int y, const QColor& c);
void VLine(QPainter& p, int x, int y1, int y2, const QColor& c);
QFont Serif(int pixelHeight, bool bold = false, bool italic = false);

// A small deterministic hash, [0, 1), for textures that are the same on every run.
double Hash01(int x, int y, int salt);

// Cream paper with faint fibres (flat white for a print face).
void FillPaper(QImage& img, const QRect& r, const Look& look);
// Dark grained leather (solid black for a print face).
void FillLeather(QImage& img, const QRect& r, const Look& look);
// A gilt rule around r: light, mid and dark lines (one black line for a print face).
void GiltFrame(QPainter& p, const QRect& r, const Look& look);
// A stitched seam line inside leather, dashes in a light thread.
void Stitches(QPainter& p, const QRect& r, const Look& look);
// A dotted faint rule from x1 to x2 at y.
void DottedRule(QPainter& p, int x1, int x2, int y, const QColor& c);

// A small raised leather button with gilt text (New, Sort, Edit).
void SmallButton(QPainter& p, const QRect& r, const QString& text, const Look& look);

// Arrow shapes, drawn into r.
enum class Dir { Left, Right, Up, Down };
// A round leather medallion with a gilt arrow, for page turning.
void TurnArrow(QPainter& p, const QRectF& r, Dir dir, const Look& look);
// A small red-ink arrow: "there is more".
void MoreArrow(QPainter& p, const QRectF& r, Dir dir);
// A gilt close plaque: a leather label with the view's little picture and a cross.
void ClosePlaque(QPainter& p, const QRect& r, int viewKind, const Look& look);
// A round leather medallion with a gilt cross (the books' close pictures).
void CloseMedallion(QPainter& p, const QRectF& r, const Look& look);
// A birthday candle standing in r.
void DrawCandle(QPainter& p, const QRectF& r);

// A jigsaw piece in sq: knob +1 out, -1 in, 0 flat, for top, right, bottom, left.
QPainterPath PiecePath(const QRectF& sq, int top, int right, int bottom, int left);

// The little pictures of the toolbar, drawn in a box of about 32 x 30.
enum class Glyph { ToDo, Address, Schedule, Puzzle, Daily, Weekly, Monthly, Exit };
void ToolGlyph(QPainter& p, const QRectF& box, Glyph g);

// Copies of a picture's region, and a picture composed onto such a region.
QImage Crop(const QImage& img, const QRect& r);
QImage Compose(const QImage& background, const QImage& over);

} // namespace art::detail
