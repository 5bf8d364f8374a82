// The toolbar, the small marks and boxes, the puzzle buttons and the printer glyph.
#include "art/ArtPaint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace art::detail {
namespace {

// Paints the toolbar strip, check marks, puzzle button pictures and printer picture, mostly into a
// fresh QImage that is returned by value. DrawPuzzleGlyph fills the background, sets up a
// shrinking transform and picks one glyph helper by number; those helpers share one coordinate
// space about 36 units wide and leave the painter's pen and brush changed. DrawToolbar lays
// leather, frame and dividers first and then places pictures and captions between them.
// DrawCheckBox paints on the caller's painter instead, and DisabledLook takes a finished picture
// and reworks its pixels.
const QColor kTickInk(0x23, 0x30, 0x6A); // blue-black pen

// The four numbers go to PiecePath in the order top, right, bottom, left. The gradient spans sq
// from corner to corner; a knob reaching outside sq keeps the end colour, because a Qt gradient
// pads beyond its stops.
void Piece(QPainter& p, const QRectF& sq, int t, int r, int b, int l, const QColor& c1, const QColor& c2) {
    QLinearGradient g(sq.topLeft(), sq.bottomRight());
    g.setColorAt(0, c1);
    g.setColorAt(1, c2);
    p.setBrush(g);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    p.drawPath(PiecePath(sq, t, r, b, l));
}

const QColor kSky(0x7C, 0xB4, 0xE8), kHill(0x4E, 0x94, 0x3E), kSun(0xF8, 0xC8, 0x40);

void CutGlyph(QPainter& p) {
    // A small photograph with its cut lines, and open scissors cutting along one.
    QRectF photo(3, 3, 22, 17);
    QLinearGradient g(photo.topLeft(), photo.bottomLeft());
    g.setColorAt(0, kSky);
    // The stops at 0.55 and 0.56 squeeze the change from sky to hill into about 0.17 units of the
    // 17 unit height, which gives a sharp horizon near y 12.4.
    g.setColorAt(0.55, kSky.lighter(115));
    g.setColorAt(0.56, kHill);
    g.setColorAt(1, kHill.darker(120));
    p.setBrush(g);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(photo);
    p.setPen(Qt::NoPen);
    p.setBrush(kSun);
    p.drawEllipse(QPointF(19, 8), 2.6, 2.6);
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawLine(QPointF(14, 3.5), QPointF(14, 19.5));
    p.drawLine(QPointF(3.5, 11.5), QPointF(24.5, 11.5));
    // Scissors: the pivot, two blades to the upper right, two handles to the lower left.
    const QPointF pivot(20, 23);
    const QColor steel(0xD8, 0xDC, 0xE4), handle(0xC8, 0x2A, 0x22);
    // n is the unit vector across the blade, so tip must differ from pivot or the length is zero.
    // The base reaches 2.2 to one side and 0.6 to the other. Both calls pass pivot as back, which
    // lies on that base line, so the outline is a triangle.
    auto blade = [&](QPointF tip, QPointF back) {
        QPointF d = tip - pivot;
        QPointF n(-d.y(), d.x());
        n /= std::hypot(n.x(), n.y());
        QPolygonF poly({back, pivot + n * 2.2, tip, pivot - n * 0.6});
        p.setBrush(steel);
        p.setPen(QPen(Qt::black, 0.9));
        p.drawPolygon(poly);
    };
    // The black line is 3.2 wide and the coloured one 2, which leaves a 0.6 edge on both sides.
    // The hole in the ring is a painted grey disc, so nothing behind it shows through.
    auto grip = [&](QPointF ring) {
        p.setPen(QPen(Qt::black, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pivot, ring);
        p.setPen(QPen(handle, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pivot, ring);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(handle);
        p.drawEllipse(ring, 3.6, 3.6);
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawEllipse(ring, 1.6, 1.6);
    };
    // Handles come first and blades second, so the blades cover the handle ends at the pivot; the
    // black screw then covers the place where the blades meet.
    grip(QPointF(9.5, 29));
    grip(QPointF(15, 31.5));
    blade(QPointF(33.5, 10.5), pivot);
    blade(QPointF(33.5, 17.5), pivot);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(pivot, 1.2, 1.2);
}

// Facing sides carry opposite signs so the pieces look as if they fit: the upper left has right +1
// against left -1 of its neighbour, and bottom -1 against top +1 of the piece below. The outer
// sides are flat.
void BeginnerGlyph(QPainter& p) {
    Piece(p, QRectF(4, 5, 11, 11), 0, 1, -1, 0, kSky, kSky.darker(120));
    Piece(p, QRectF(20, 4, 11, 11), 0, 0, 1, -1, kSun, kSun.darker(125));
    Piece(p, QRectF(5, 21, 11, 11), 1, -1, 0, 0, kHill.lighter(130), kHill);
    Piece(p, QRectF(21, 21, 11, 11), -1, 0, 0, 1, kHill, kHill.darker(130));
}

void ExpertGlyph(QPainter& p) {
    p.save();
    // Moving the origin to the middle of the piece makes the rotation turn it on the spot. The
    // restore below is needed because the arrow is given in unrotated coordinates.
    p.translate(18, 18);
    p.rotate(20);
    Piece(p, QRectF(-8, -8, 16, 16), 1, -1, 1, -1, QColor(0xE8, 0x90, 0x40), QColor(0xA0, 0x50, 0x20));
    p.restore();
    // A turning arrow around the piece.
    p.setPen(QPen(QColor(0x20, 0x40, 0xA0), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // runs from 100 to 350 degrees and leaves a gap at the upper right.
    p.drawArc(QRectF(5, 6, 26, 26), 100 * 16, 250 * 16);
    double a = (100.0) * M_PI / 180;
    // This is the arc's starting point, from its centre (18, 19) and radius 13. The sine is
    // subtracted because y grows downward: 100 degrees gives about (15.7, 6.2). Change the arc's
    // box or start angle and this has to follow.
    QPointF tip(18 + 13 * std::cos(a), 19 - 13 * std::sin(a));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x40, 0xA0));
    p.drawPolygon(QPolygonF({tip + QPointF(4.5, -0.5), tip + QPointF(-1, -4), tip + QPointF(-0.5, 3.5)}));
}

void Hint1Glyph(QPainter& p) {
    // The empty place of a piece, and a piece gliding into it.
    QPen dash(QColor(0x40, 0x40, 0x40), 1, Qt::DashLine);
    p.setPen(dash);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawPath(PiecePath(QRectF(19, 17, 13, 13), 1, 0, 0, -1));
    Piece(p, QRectF(4, 4, 12, 12), 0, 1, -1, 0, kSun, QColor(0xE0, 0x80, 0x20));
    p.setPen(QPen(QColor(0xC8, 0x2A, 0x22), 2, Qt::SolidLine, Qt::RoundCap));
    // The shaft stops 3 units short of the head's tip in both directions, so its round cap stays
    // hidden under the triangle.
    p.drawLine(QPointF(15, 19), QPointF(21.5, 25.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x2A, 0x22));
    p.drawPolygon(QPolygonF({QPointF(24.5, 28.5), QPointF(18, 26.5), QPointF(22.5, 22)}));
}

void Hint2Glyph(QPainter& p) {
    // An eye: look at the whole picture for a moment.
    QPainterPath eye;
    eye.moveTo(3, 18);
    // A quadratic curve gets halfway to its control point, so the lids peak at y 11 and 25. The
    // iris, from 11.5 to 24.5, just fits between them.
    eye.quadTo(18, 4, 33, 18);
    eye.quadTo(18, 32, 3, 18);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    QRadialGradient g(QPointF(17, 16), 7);
    g.setColorAt(0, QColor(0x70, 0xB0, 0xE8));
    g.setColorAt(1, QColor(0x20, 0x50, 0x90));
    p.setBrush(g);
    p.drawEllipse(QPointF(18, 18), 6.5, 6.5);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(18, 18), 2.8, 2.8);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 16), 1.3, 1.3);
}

void GiveUpGlyph(QPainter& p) {
    p.setPen(QPen(QColor(0x60, 0x40, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 4), QPointF(9, 33));
    QPainterPath flag;
    flag.moveTo(10, 5);
    flag.cubicTo(16, 2, 22, 9, 31, 5);
    flag.lineTo(31, 19);
    // The lower edge is the upper one moved down by 14 and run backward: control points (16, 2)
    // and (22, 9) return as (22, 23) and (16, 16). That keeps the waving cloth equally high along
    // its length.
    flag.cubicTo(22, 23, 16, 16, 10, 19);
    flag.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(flag);
}

void ExitGlyph(QPainter& p) {
    QRectF frame(6, 4, 17, 28);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xFF, 0xF0, 0xB0));
    p.drawRect(frame);
    p.setBrush(QColor(0x9A, 0x5A, 0x30));
    // The free edge of the door sits 3 units lower than the hinge edge at both ends, which makes
    // it look swung open towards the viewer.
    p.drawPolygon(QPolygonF({frame.topLeft(), QPointF(15, 7), QPointF(15, 35), frame.bottomLeft()}));
    p.setBrush(QColor(0xF0, 0xD0, 0x60));
    p.drawEllipse(QPointF(13, 19), 1.2, 1.2);
    // Arrow out of the door.
    p.setPen(QPen(QColor(0xC8, 0x2A, 0x22), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 18), QPointF(28, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x2A, 0x22));
    p.drawPolygon(QPolygonF({QPointF(33, 18), QPointF(27, 13), QPointF(27, 23)}));
}

} // namespace

QImage DrawToolbar() {
    const Look& look = ColourLook();
    QImage img = NewImage(315, 49);
    FillLeather(img, img.rect(), look);
    QPainter p(&img);
    GiltFrame(p, img.rect(), look);
    // Thin gilt dividers where one hot spot ends and the next begins.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Seven dividers separate the eight items below. The caption code takes dividers[i - 1] and
    // dividers[i] as the borders of item i, so the numbers must stay in ascending order and match
    // the items.
    const int dividers[7] = {41, 79, 117, 167, 209, 248, 295};
    for (int x : dividers) {
        p.setPen(QPen(look.giltDark, 1));
        p.drawLine(x, 5, x, 43);
        p.setPen(QPen(look.leatherLight, 1));
        p.drawLine(x + 1, 5, x + 1, 43);
    }
    struct Item { QRectF box; Glyph g; const char* caption; } items[] = {
        {QRectF(5, 3, 34, 31), Glyph::ToDo, "To Do"},       {QRectF(44, 3, 34, 31), Glyph::Address, "Address"},
        {QRectF(81, 3, 34, 31), Glyph::Schedule, "Schedule"}, {QRectF(125, 3, 34, 31), Glyph::Puzzle, "Puzzle"},
        {QRectF(171, 3, 34, 31), Glyph::Daily, "Day"},      {QRectF(212, 3, 34, 31), Glyph::Weekly, "Week"},
        {QRectF(254, 3, 34, 31), Glyph::Monthly, "Month"},  {QRectF(297, 8, 16, 24), Glyph::Exit, "Exit"},
    };
    for (int i = 0; i < 8; ++i) {
        const Item& it = items[i];
        ToolGlyph(p, it.box, it.g);
        // The caption stays between the dividers (and inside the gilt edge): a word too
        // long for its compartment is narrowed, not cut.
        int left = i == 0 ? 3 : dividers[i - 1] + 2, right = i == 7 ? 311 : dividers[i] - 1;
        // The room skips both lines of the left divider and ends before the right one. Item 1 gets
        // 43 to 78, a width of 36; the last item gets 297 to 311, a width of 15.
        QRectF room(left, 34, right - left + 1, 11);
        QFont f = Sans(8, true);
        // Widths of 100, 96 and so on down to 64 percent are tried, and the first that fits is
        // kept. If none fits, the font stays at 64. The added pixel leaves space for the shadow's
        // 0.6 shift.
        for (int stretch = 100; stretch > 60; stretch -= 4) {
            f.setStretch(stretch);
            if (QFontMetricsF(f).horizontalAdvance(it.caption) + 1 <= room.width()) break;
        }
        double w = QFontMetricsF(f).horizontalAdvance(it.caption) + 1;
        // The caption is centred under its picture and then pushed back into its room. For the
        // last item, centred at 305, a caption 15 wide would start at 297.5 and is moved to 297.
        double x = std::clamp(it.box.center().x() - w / 2, room.left(), room.right() - w);
        QRectF cap(x, 34, w, 11);
        // Without the save and restore, this compartment's clip would still be in force when the
        // next picture is drawn.
        p.save();
        p.setClipRect(room);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(f);
        p.setPen(look.giltDark.darker(160));
        p.drawText(cap.translated(0.6, 0.6), Qt::AlignLeft | Qt::AlignTop, it.caption);
        p.setPen(look.giltLight);
        p.drawText(cap, Qt::AlignLeft | Qt::AlignTop, it.caption);
        p.restore();
    }
    return img;
}

QImage DrawCheckMark(int kind, const QColor& paper) {
    // kind: 0 Check (done subitem), 1 TaskCheck (done main item), 2 Box, 3 TaskBox.
    QImage img = NewImage(9, 9);
    img.fill(paper);
    QPainter p(&img);
    const Look& look = ColourLook();
    bool main = kind == 1 || kind == 3, done = kind == 0 || kind == 1;
    p.setPen(QPen(look.ink, 1));
    p.setBrush(Qt::NoBrush);
    // Without antialiasing a one-pixel outline covers one pixel more than the given size, so 8 by
    // 8 fills the 9 by 9 image. Main items get a second outline just inside, making a two-pixel
    // border.
    p.drawRect(main ? QRect(0, 0, 8, 8) : QRect(1, 1, 6, 6));
    if (main) p.drawRect(QRect(1, 1, 6, 6));
    if (done) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0xB3, 0x26, 0x1E), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(2.2, 4.5), QPointF(4, 6.5), QPointF(7.5, 1.5)}));
    }
    return img;
}

// Coordinates are fixed, so the caller has to move the painter to the box's place. The tick rises
// beyond the box to about (17.7, 0.3) with its pen width, so that space must be free. Pen, brush
// and antialiasing stay changed afterwards.
void DrawCheckBox(QPainter& p, bool checked) {
    p.setRenderHint(QPainter::Antialiasing, true);
    const Look& look = ColourLook();
    p.setPen(QPen(look.ink, 1.3));
    p.setBrush(QColor(0xFF, 0xFC, 0xF2));
    p.drawRoundedRect(QRectF(3.5, 3.5, 11, 11), 1, 1);
    if (checked) {
        QPainterPath tick;
        tick.moveTo(5, 9.5);
        tick.quadTo(7, 11, 8.2, 14);
        tick.quadTo(11, 7, 16.5, 1.5);
        p.setPen(QPen(kTickInk, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

QImage DrawPuzzleGlyph(int glyph, const QColor& face) {
    QImage img = NewImage(36, 36);
    img.fill(face);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The drawings span about 1.5..35.5; brought into 3.5..30.5 they stay inside the
    // speed button's bevel, also when the pressed button shifts them a pixel.
    constexpr double k = 27.0 / 34.0;
    // Qt applies the last of these three calls to a point first: subtract 1.5, scale, add 3.5. The
    // middle, 18, lands at about 16.6. Pen widths shrink as well, so a width of 1 becomes about
    // 0.8.
    p.translate(3.5, 3.5);
    p.scale(k, k);
    p.translate(-1.5, -1.5);
    switch (glyph) {
    case 0: CutGlyph(p); break;
    case 1: BeginnerGlyph(p); break;
    case 2: ExpertGlyph(p); break;
    case 3: Hint1Glyph(p); break;
    case 4: Hint2Glyph(p); break;
    case 5: GiveUpGlyph(p); break;
    default: ExitGlyph(p); break;
    }
    return img;
}

QImage DisabledLook(const QImage& enabled, const QColor& face) {
    // The engraved look of a disabled button: the dark parts of the picture in grey,
    // with a white copy one pixel down and right.
    QImage mask(enabled.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < enabled.height(); ++y)
        for (int x = 0; x < enabled.width(); ++x) {
            QRgb c = enabled.pixel(x, y);
            int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
            // The mask holds flags of 0 and 1, not visible greys. Background is recognised by
            // exact equality, so face must be the colour the picture was filled with. A red of
            // (200, 42, 34) has brightness 88 and is kept; a yellow of (248, 200, 64) has 199 and
            // drops out.
            mask.scanLine(y)[x] = (c != face.rgb() && lum < 150) ? 1 : 0;
        }
    QImage out = NewImage(enabled.width(), enabled.height());
    out.fill(face);
    // White goes first so that grey wins where the copies overlap. A dark pixel at (5, 5) gives
    // white at (6, 6) and grey at (5, 5); if (6, 6) is dark too, the second pass turns it grey.
    for (int pass = 0; pass < 2; ++pass) {
        QRgb colour = pass == 0 ? qRgb(255, 255, 255) : qRgb(128, 128, 128);
        int d = pass == 0 ? 1 : 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                int sx = x - d, sy = y - d;
                if (sx < 0 || sy < 0) continue;
                if (mask.constScanLine(sy)[sx] != 0) out.setPixel(x, y, colour);
            }
    }
    return out;
}

QImage DrawPrinterGlyph(const QColor& face) {
    QImage img = NewImage(18, 18);
    img.fill(face);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 9, 6); // paper in
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(1, 6, 15, 7); // body
    p.setBrush(QColor(0xA8, 0xA8, 0xA8));
    p.drawLine(2, 7, 15, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xC0, 0x30));
    // With no pen the rectangle covers exactly 2 by 1 pixels; an outline would add a row and a
    // column.
    p.drawRect(13, 9, 2, 1); // lamp
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // Drawn after the body so the sheet lies over its lower edge, while the upper sheet was drawn
    // before it and disappears behind it.
    p.drawRect(4, 11, 9, 5); // paper out
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(6, 13, 11, 13);
    p.drawLine(6, 15, 9, 15);
    return img;
}

} // namespace art::detail
