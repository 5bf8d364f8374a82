/*
 * Paints the shared parts the pictures are built from: paper and leather grounds, rules, frames,
 * buttons, arrows, candles, toolbar glyphs and the close plaque. The two fills write straight into
 * the pixels of a 32-bit image, while the other drawing helpers go through a QPainter the caller
 * has opened, so a ground has to be laid before the drawing on top of it. A Look carries the
 * palette, and its print flag swaps textures and gradients for flat black and white in the helpers
 * that take note of it. The grain is computed from pixel coordinates and not from a random
 * generator, so a picture comes out the same on each run. Apart from HLine and VLine, the painter
 * helpers restore the pen, brush and hints they found.
 */
#include "art/ArtPaint.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art::detail {

// Built once on the first call and shared by reference from then on. The values are matched to the
// fields of Look by position, so a change in the field order has to be made here and in PrintLook
// together. Paper, ink and leather repeat PaperColor, InkColor and LeatherColor from Art.h with
// the bytes turned round: 0xDCF1FA there is FA, F1, DC here.
const Look& ColourLook() {
    static const Look look{
        QColor(0xFA, 0xF1, 0xDC), // paper
        QColor(0xF0, 0xE2, 0xBE), // paper shade
        QColor(0x3B, 0x2A, 0x1A), // ink
        QColor(0x8C, 0x74, 0x55), // rule
        QColor(0xCF, 0xBC, 0x98), // faint rule
        QColor(0xDE, 0xA0, 0x90), // margin
        QColor(0xB3, 0x26, 0x1E), // red
        QColor(0x5B, 0x2C, 0x1B), // leather
        QColor(0x80, 0x45, 0x2A), // leather light
        QColor(0xC9, 0xA0, 0x46), // gilt
        QColor(0xF3, 0xDC, 0x8E), // gilt light
        QColor(0x86, 0x64, 0x1E), // gilt dark
        QColor(0x1E, 0x15, 0x10), // title band
        false};
    return look;
}

// Same positional order as ColourLook. The light gilt is white, so that it stays visible against
// the black leather and title band. The closing true is the flag the painters test to leave out
// grain, gradients and stitching.
const Look& PrintLook() {
    static const Look look{Qt::white,           QColor(0xEE, 0xEE, 0xEE), Qt::black, Qt::black,
                           QColor(0x90, 0x90, 0x90), QColor(0xB0, 0xB0, 0xB0), Qt::black, Qt::black,
                           Qt::black,           Qt::black,                Qt::white, Qt::black,
                           Qt::black,           true};
    return look;
}

// Both formats hold 32 bits a pixel, which FillPaper and FillLeather rely on. With alpha the image
// starts fully transparent, otherwise opaque white, so unpainted pixels have a defined colour.
QImage NewImage(int w, int h, bool alpha) {
    QImage img(w, h, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.fill(alpha ? QColor(0, 0, 0, 0) : QColor(Qt::white));
    return img;
}

// Both end points are painted. The new pen stays set on the painter afterwards. The line is one
// crisp row only while antialiasing is off; with it on, whole-number coordinates fall between
// pixels and the colour spreads over two rows.
void HLine(QPainter& p, int x1, int x2, int y, const QColor& c) {
    p.setPen(QPen(c, 1));
    p.drawLine(x1, y, x2, y);
}
void VLine(QPainter& p, int x, int y1, int y2, const QColor& c) {
    p.setPen(QPen(c, 1));
    p.drawLine(x, y1, x, y2);
}

// The size is set in pixels, not points, so that text keeps its proportion to the fixed-size
// pictures whatever the screen resolution. Qt accepts only sizes above zero, and substitutes
// another family if this one is not installed.
QFont Sans(int pixelHeight, bool bold) {
    QFont f("Liberation Sans");
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont Serif(int pixelHeight, bool bold, bool italic) {
    QFont f("Liberation Serif");
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Maps a pixel and a salt to a repeatable value in [0, 1). Unsigned arithmetic makes the overflow
// well defined, and negative coordinates simply wrap. The low 24 bits are divided by 2^24, so the
// largest result is just below 1. Different salts give unrelated layers at the same pixel;
// changing a constant changes the grain of both materials.
double Hash01(int x, int y, int salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0x1000000);
}

namespace {

// Smoothly interpolated lattice noise, [0, 1).
double ValueNoise(double x, double y, int salt) {
    // Floor, not a plain cast, keeps the fraction in [0, 1) for negative input too: -0.3 gives
    // cell -1 and fraction 0.7.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double fx = x - x0, fy = y - y0;
    // Eases the fraction so that the slope is zero at the lattice points; straight interpolation
    // would show creases along the cell borders. For example 0.25 becomes 0.0625 * 2.5 = 0.156,
    // while 0, 0.5 and 1 stay as they are.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = Hash01(x0, y0, salt), b = Hash01(x0 + 1, y0, salt);
    double c = Hash01(x0, y0 + 1, salt), d = Hash01(x0 + 1, y0 + 1, salt);
    // Blends the upper pair and the lower pair of corners along x, then the two results along y.
    // The weights add up to 1, so the value stays within the range of the four corners.
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Multiplies the three channels by k. Clamping keeps a bright channel from running past 255 into
// its neighbour when k is above 1. The result is opaque.
QRgb Scaled(const QColor& c, double k) {
    auto ch = [k](int v) { return std::clamp(int(std::lround(v * k)), 0, 255); };
    return qRgb(ch(c.red()), ch(c.green()), ch(c.blue()));
}

} // namespace

// Fills r, cut to the image, and needs a 32-bit image because it writes QRgb values directly. The
// noise depends on image coordinates and not on the corner of r, so two fills that touch in one
// image join without a visible edge. If r lies wholly outside, the loops do not run.
void FillPaper(QImage& img, const QRect& r, const Look& look) {
    QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (look.print) {
                line[x] = look.paper.rgb();
                continue;
            }
            // Fibres: faint horizontal streaks; the amplitude stays tiny so that small
            // pictures on a flat page colour do not show as patches.
            double n = ValueNoise(x / 9.0, y / 2.0, 7) - 0.5;
            // n lies in [-0.5, 0.5), so the factor runs from 0.994 to just under 1.006. The red
            // channel, 250, therefore moves by about 1.5 levels at the most.
            line[x] = Scaled(look.paper, 1.0 + n * 0.012);
        }
    }
}

// Works like FillPaper, with the same need for a 32-bit image and the same anchoring to image
// coordinates, but with a much stronger grain.
void FillLeather(QImage& img, const QRect& r, const Look& look) {
    QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (look.print) {
                line[x] = look.leather.rgb();
                continue;
            }
            // Pebbled grain: a fine and a coarse layer and a little speckle.
            double g = 0.55 * ValueNoise(x / 2.2, y / 2.2, 11) + 0.3 * ValueNoise(x / 11.0, y / 11.0, 12) +
                       0.15 * Hash01(x, y, 13);
            // The three weights add up to 1, so g lies in [0, 1) and the factor between 0.78 and
            // 1.20. Leather's red channel, 91, thus ranges from 71 to 109.
            line[x] = Scaled(look.leather, 0.78 + 0.42 * g);
        }
    }
}

void GiltFrame(QPainter& p, const QRect& r, const Look& look) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    if (look.print) {
        p.setPen(QPen(look.ink, 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        p.setPen(QPen(look.giltDark, 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QPen(look.gilt, 1));
        p.drawRect(r.adjusted(1, 1, -2, -2));
        p.setPen(QPen(look.giltLight, 1));
        p.drawLine(r.left() + 2, r.top() + 2, r.right() - 2, r.top() + 2);
        p.drawLine(r.left() + 2, r.top() + 2, r.left() + 2, r.bottom() - 2);
        // The inner ring is light at the top and left and dark at the bottom and right, which
        // makes it look raised. The dark lines come second and so take the two corners they share
        // with the light ones.
        p.setPen(QPen(look.giltDark, 1));
        p.drawLine(r.left() + 2, r.bottom() - 2, r.right() - 2, r.bottom() - 2);
        p.drawLine(r.right() - 2, r.top() + 2, r.right() - 2, r.bottom() - 2);
    }
    p.restore();
}

// Leaves print pictures untouched, as a dashed line would only clutter the flat black cover. The
// dash lengths are in units of the pen width, so widening the pen would stretch the pattern as
// well.
void Stitches(QPainter& p, const QRect& r, const Look& look) {
    if (look.print) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(0xB8, 0x92, 0x68), 1, Qt::CustomDashLine);
    pen.setDashPattern({3, 2});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

// Paints every second pixel starting at x1, so x2 gets a dot only when the distance is even: 10 to
// 15 gives 10, 12 and 14. Nothing is drawn if x1 is greater than x2.
void DottedRule(QPainter& p, int x1, int x2, int y, const QColor& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(c, 1));
    for (int x = x1; x <= x2; x += 2) p.drawPoint(x, y);
    p.restore();
}

void SmallButton(QPainter& p, const QRect& r, const QString& text, const Look& look) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the centre of a one-pixel pen on pixel centres, so the straight
    // sides stay sharp under antialiasing and the outline keeps inside r.
    QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    if (look.print) {
        p.setPen(QPen(look.ink, 1));
        p.setBrush(Qt::white);
    } else {
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, look.leatherLight);
        g.setColorAt(1, look.leather.darker(125));
        p.setBrush(g);
        p.setPen(QPen(look.giltDark, 1));
    }
    p.drawRoundedRect(box, 3, 3);
    if (!look.print) {
        p.setPen(QPen(look.gilt, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
    // The text height follows the button but never drops below 9 pixels: a 17-high button gets 11,
    // one of 15 or lower gets 9. Cutting one row off the bottom of the text rectangle below lifts
    // the caption slightly.
    p.setFont(Sans(std::max(9, r.height() - 6), true));
    p.setPen(look.print ? look.ink : look.giltLight);
    p.drawText(r.adjusted(0, 0, 0, -1), Qt::AlignCenter, text);
    p.restore();
}

namespace {

// Gives a triangle that fills r: the tip sits in the middle of the side that dir names, and the
// opposite side is the base. The empty polygon at the end covers a value outside the enum and
// draws nothing.
QPolygonF ArrowHead(const QRectF& r, Dir dir) {
    QPointF c = r.center();
    double w = r.width() / 2, h = r.height() / 2;
    switch (dir) {
    case Dir::Left: return QPolygonF({QPointF(c.x() - w, c.y()), QPointF(c.x() + w, c.y() - h), QPointF(c.x() + w, c.y() + h)});
    case Dir::Right: return QPolygonF({QPointF(c.x() + w, c.y()), QPointF(c.x() - w, c.y() - h), QPointF(c.x() - w, c.y() + h)});
    case Dir::Up: return QPolygonF({QPointF(c.x(), c.y() - h), QPointF(c.x() - w, c.y() + h), QPointF(c.x() + w, c.y() + h)});
    case Dir::Down: return QPolygonF({QPointF(c.x(), c.y() + h), QPointF(c.x() - w, c.y() - h), QPointF(c.x() + w, c.y() - h)});
    }
    return {};
}

} // namespace

void TurnArrow(QPainter& p, const QRectF& r, Dir dir, const Look& look) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the shorter side as corner radius turns a square box into a disc and a longer one into
    // a pill. A 26 x 21 picture has a box of 25 x 20 and a radius of 10.
    double rad = std::min(box.width(), box.height()) / 2;
    if (look.print) {
        p.setBrush(Qt::white);
        p.setPen(QPen(Qt::black, 1));
    } else {
        // The centre of the glow is moved up and to the left, so the button looks domed and lit
        // from that side.
        QRadialGradient g(box.center() - QPointF(box.width() * 0.15, box.height() * 0.2), rad * 1.6);
        g.setColorAt(0, look.leatherLight.lighter(115));
        g.setColorAt(1, look.leather.darker(130));
        p.setBrush(g);
        p.setPen(QPen(look.giltDark, 1));
    }
    p.drawRoundedRect(box, rad, rad);
    if (!look.print) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(look.gilt, 1));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), rad - 1, rad - 1);
    }
    // Arrow: a head and a short shaft.
    bool horizontal = dir == Dir::Left || dir == Dir::Right;
    QPointF c = box.center();
    // Head length, head width and shaft width follow the side across the arrow, the total length
    // the side along it. For a 25 x 20 box pointing sideways the head is 11 long and 11.6 wide,
    // the whole arrow 14 long and the shaft about 4.2 thick, leaving 3 of shaft showing. In a
    // square box hardly any shaft remains, since 0.56 and 0.55 nearly cancel.
    double hl = horizontal ? box.height() * 0.55 : box.width() * 0.55; // head length
    double hw = horizontal ? box.height() * 0.58 : box.width() * 0.58; // head width
    double len = (horizontal ? box.width() : box.height()) * 0.56;
    double sw = hw * 0.36;
    QPainterPath path;
    if (horizontal) {
        // The sign mirrors one outline for both directions. Pointing left in a 26 x 21 picture at
        // the origin, the centre is 13, the tip 6, the base 17 and the tail 20. The path runs from
        // the tip along one side to the tail and back along the other.
        double s = dir == Dir::Right ? 1 : -1;
        double tip = c.x() + s * len / 2, base = tip - s * hl, tail = c.x() - s * len / 2;
        path.moveTo(tip, c.y());
        path.lineTo(base, c.y() - hw / 2);
        path.lineTo(base, c.y() - sw / 2);
        path.lineTo(tail, c.y() - sw / 2);
        path.lineTo(tail, c.y() + sw / 2);
        path.lineTo(base, c.y() + sw / 2);
        path.lineTo(base, c.y() + hw / 2);
    } else {
        double s = dir == Dir::Down ? 1 : -1;
        double tip = c.y() + s * len / 2, base = tip - s * hl, tail = c.y() - s * len / 2;
        path.moveTo(c.x(), tip);
        path.lineTo(c.x() - hw / 2, base);
        path.lineTo(c.x() - sw / 2, base);
        path.lineTo(c.x() - sw / 2, tail);
        path.lineTo(c.x() + sw / 2, tail);
        path.lineTo(c.x() + sw / 2, base);
        path.lineTo(c.x() + hw / 2, base);
    }
    path.closeSubpath();
    if (look.print) {
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
    } else {
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, look.giltLight);
        g.setColorAt(1, look.gilt);
        p.setBrush(g);
        p.setPen(QPen(look.giltDark, 0.8));
    }
    p.drawPath(path);
    p.restore();
}

// Takes no Look: the red and the shape are the same wherever it is drawn. It has no outline
// either, because at this size a pen would swallow the form.
void MoreArrow(QPainter& p, const QRectF& r, Dir dir) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor red(0xB3, 0x26, 0x1E);
    bool horizontal = dir == Dir::Left || dir == Dir::Right;
    QRectF head, shaft;
    if (horizontal) {
        // The head takes 55 percent of the length unless that would make it longer than 90 percent
        // of the height, which keeps it from looking like a needle in a long box. At 15 x 12 this
        // is min(8.25, 10.8) = 8.25.
        double hl = std::min(r.width() * 0.55, r.height() * 0.9);
        double sh = r.height() * 0.34;
        if (dir == Dir::Right) {
            head = QRectF(r.right() - hl, r.top(), hl, r.height());
            // The shaft is moved one pixel towards the head so that the two overlap; edges that
            // merely touched would leave a pale antialiased seam. At 15 x 12 it runs from 1 to
            // 7.75, while the head begins at 6.75.
            shaft = QRectF(r.left() + 1, r.center().y() - sh / 2, r.width() - hl, sh);
        } else {
            head = QRectF(r.left(), r.top(), hl, r.height());
            shaft = QRectF(r.left() + hl - 1, r.center().y() - sh / 2, r.width() - hl, sh);
        }
    } else {
        // The same proportions and the same one-pixel overlap, with width and height exchanged.
        double hl = std::min(r.height() * 0.55, r.width() * 0.9);
        double sw = r.width() * 0.34;
        if (dir == Dir::Down) {
            head = QRectF(r.left(), r.bottom() - hl, r.width(), hl);
            shaft = QRectF(r.center().x() - sw / 2, r.top() + 1, sw, r.height() - hl);
        } else {
            head = QRectF(r.left(), r.top(), r.width(), hl);
            shaft = QRectF(r.center().x() - sw / 2, r.top() + hl - 1, sw, r.height() - hl);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRect(shaft);
    p.drawPolygon(ArrowHead(head, dir));
    p.restore();
}

// Paints from back to front: glow, body, wick, flame, saucer. The order matters, since the later
// parts hide the joints of the earlier ones. The measures follow r, with lower limits on the body
// and flame width so that a narrow picture still shows both.
void DrawCandle(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    double cx = r.center().x();
    double bodyW = std::max(4.0, r.width() * 0.34);
    double flameH = r.height() * 0.34;
    // The body starts two pixels below the flame zone and ends three above the bottom, where the
    // saucer goes. For 17 x 25 it is 5.78 wide and reaches from 10.5 to 22.
    QRectF body(cx - bodyW / 2, r.top() + flameH + 2, bodyW, r.bottom() - 3 - (r.top() + flameH + 2));
    // Glow behind the flame.
    QRadialGradient glow(QPointF(cx, r.top() + flameH * 0.55), r.width() * 0.5);
    glow.setColorAt(0, QColor(255, 214, 90, 120));
    glow.setColorAt(1, QColor(255, 214, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(cx, r.top() + flameH * 0.55), r.width() * 0.5, flameH * 0.8);
    // Body with red spiral stripes.
    p.setBrush(QColor(0xFF, 0xFB, 0xF2));
    p.setPen(QPen(QColor(0x9A, 0x70, 0x50), 0.8));
    p.drawRoundedRect(body, 1, 1);
    // The inner save confines the clip to the stripes; without the matching restore the wick,
    // flame and saucer would be cut off at the body.
    p.save();
    p.setClipRect(body);
    p.setPen(QPen(QColor(0xD0, 0x30, 0x38), 1.6));
    // Each stripe climbs by one body width from left to right. Starting a body width above and
    // ending one below lets the slanted lines cover the corners too, and the clip removes what
    // sticks out.
    for (double y = body.top() - bodyW; y < body.bottom() + bodyW; y += 3.4)
        p.drawLine(QPointF(body.left(), y + bodyW), QPointF(body.right(), y));
    p.restore();
    // Wick.
    p.setPen(QPen(QColor(0x30, 0x20, 0x10), 1));
    p.drawLine(QPointF(cx, body.top()), QPointF(cx, body.top() - 2));
    // Flame: an orange drop with a yellow core.
    QPainterPath flame;
    // The flame ends 1.5 above the body while the wick reaches 2 above it, so they overlap by half
    // a pixel.
    double ft = r.top() + 0.5, fb = body.top() - 1.5, fw = std::max(3.0, r.width() * 0.3);
    flame.moveTo(cx, ft);
    // The two curves mirror each other about cx. Their control points lie further out near the
    // bottom than near the top, which gives the drop its low belly and pointed tip.
    flame.cubicTo(cx + fw * 0.2, ft + (fb - ft) * 0.35, cx + fw * 0.7, fb - (fb - ft) * 0.3, cx, fb);
    flame.cubicTo(cx - fw * 0.7, fb - (fb - ft) * 0.3, cx - fw * 0.2, ft + (fb - ft) * 0.35, cx, ft);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF0, 0x80, 0x20));
    p.drawPath(flame);
    p.setBrush(QColor(0xFF, 0xE8, 0x70));
    p.drawEllipse(QPointF(cx, fb - (fb - ft) * 0.3), fw * 0.18, (fb - ft) * 0.22);
    // Saucer.
    p.setBrush(QColor(0xC9, 0xA0, 0x46));
    p.setPen(QPen(QColor(0x86, 0x64, 0x1E), 0.8));
    // Begins half a pixel above the end of the body and is drawn after it, so the candle appears
    // to stand in the saucer.
    p.drawRoundedRect(QRectF(r.left() + 1, r.bottom() - 3.5, r.width() - 2, 3), 1.5, 1.5);
    p.restore();
}

// A jigsaw piece: each edge straight or with a round knob on a narrower neck,
// out of the piece (+1) or into it (-1).
QPainterPath PiecePath(const QRectF& sq, int top, int right, int bottom, int left) {
    // The width stands for both sides, so sq has to be square; the direction vectors below have
    // length 1 only then.
    const double s = sq.width();
    // r is the knob's radius, w half the neck and h the distance of the circle's centre from the
    // edge, chosen by Pythagoras so that the circle passes exactly through both ends of the neck.
    // With s = 100 these are 17, 10 and 13.75, and the knob stands out by h + r, about 30.7.
    const double r = 0.17 * s, w = 0.10 * s, h = std::sqrt(r * r - w * w);
    QPainterPath path;
    path.moveTo(sq.topLeft());
    auto edge = [&](QPointF a, QPointF b, int knob) {
        if (knob == 0) {
            path.lineTo(b);
            return;
        }
        QPointF d = (b - a) / s;                 // along the edge
        // Turning the direction of a clockwise edge this way points out of the piece: the top edge
        // runs (1, 0) and gives (0, -1), upwards. A knob of -1 flips it inwards.
        QPointF n = QPointF(d.y(), -d.x()) * knob; // towards the knob (edges run clockwise)
        QPointF m = (a + b) / 2, c = m + n * h;
        QPointF start = m - d * w, end = m + d * w;
        // Negates y because arcTo counts degrees anticlockwise with y upwards, while the picture's
        // y runs downwards.
        auto angle = [&](QPointF p) { return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180 / M_PI; };
        // Adding 720 keeps the argument of fmod positive, so the sweep lands in [0, 360) whichever
        // angle is larger.
        double a0 = angle(start), sweep = std::fmod(angle(end) - a0 + 720, 360);
        // Go round the far side of the circle, away from the edge.
        double mid = (a0 + sweep / 2) * M_PI / 180;
        // Tests whether the middle of the arc points away from the knob and, if so, goes round the
        // other way. Top edge, knob +1: start is at -126 degrees, end at -54, sweep 72, and the
        // middle at -90 points down into the piece, so the sweep becomes -288 and passes over the
        // top.
        if (std::cos(mid) * n.x() - std::sin(mid) * n.y() < 0) sweep -= 360;
        path.lineTo(start);
        path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), a0, sweep);
        path.lineTo(b);
    };
    // The edges have to follow each other clockwise, because each one starts where the path stands
    // and the outward direction depends on this sense.
    edge(sq.topLeft(), sq.topRight(), top);
    edge(sq.topRight(), sq.bottomRight(), right);
    edge(sq.bottomRight(), sq.bottomLeft(), bottom);
    edge(sq.bottomLeft(), sq.topLeft(), left);
    path.closeSubpath();
    return path;
}

// Fits one picture into b. Some offsets are fixed pixels and others scale with b, so a much
// smaller box would crowd the details. ClosePlaque uses it as well, at a smaller scale than its
// plaque.
void ToolGlyph(QPainter& p, const QRectF& b, Glyph g) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // These repeat the values of ColourLook, because no Look is passed in; a change to the palette
    // has to be carried over here.
    const QColor paper(0xFA, 0xF1, 0xDC), ink(0x3B, 0x2A, 0x1A), red(0xB3, 0x26, 0x1E), gilt(0xC9, 0xA0, 0x46),
        giltLight(0xF3, 0xDC, 0x8E), giltDark(0x86, 0x64, 0x1E), blue(0x2E, 0x4A, 0x8A);
    QPen inkPen(ink, 1);
    auto page = [&](const QRectF& r) {
        p.setPen(QPen(giltDark, 1));
        p.setBrush(paper);
        p.drawRect(r);
    };
    switch (g) {
    case Glyph::ToDo: {
        QRectF r(b.left() + 6, b.top() + 3, b.width() - 12, b.height() - 4);
        page(r);
        // Spiral rings across the top.
        p.setPen(QPen(QColor(0x70, 0x70, 0x78), 1.2));
        for (double x = r.left() + 3; x < r.right() - 1; x += 4) p.drawLine(QPointF(x, r.top() - 2.5), QPointF(x, r.top() + 2));
        // Three lines seven pixels apart, the first two ticked. The last box ends 24 below the top
        // of the page, so b has to be at least 28 high to hold it.
        for (int i = 0; i < 3; ++i) {
            double y = r.top() + 8 + i * 7;
            p.setPen(QPen(ink, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(r.left() + 3, y - 2, 4, 4));
            if (i < 2) {
                p.setPen(QPen(red, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({QPointF(r.left() + 3.5, y - 0.5), QPointF(r.left() + 5, y + 1.5), QPointF(r.left() + 8.5, y - 3.5)}));
            }
            p.setPen(QPen(QColor(0x8C, 0x74, 0x55), 1));
            p.drawLine(QPointF(r.left() + 10, y + 0.5), QPointF(r.right() - 3, y + 0.5));
        }
        break;
    }
    case Glyph::Address: {
        QRectF r(b.left() + 4, b.top() + 3, b.width() - 12, b.height() - 4);
        // Cover, page block and index tabs on the right edge.
        const QColor tabs[4] = {QColor(0xC8, 0x50, 0x40), QColor(0x50, 0x90, 0x60), QColor(0x40, 0x70, 0xB0), QColor(0xD0, 0xA0, 0x30)};
        // The tabs come before the cover, which then hides their inner ends. Each is 5 wide and
        // starts one pixel inside the cover, so 4 pixels show.
        for (int i = 0; i < 4; ++i) {
            p.setPen(QPen(ink, 0.6));
            p.setBrush(tabs[i]);
            p.drawRoundedRect(QRectF(r.right() - 1, r.top() + 3 + i * (r.height() - 6) / 4, 5, (r.height() - 6) / 4 - 1), 1, 1);
        }
        p.setPen(QPen(giltDark, 1));
        p.setBrush(QColor(0x2E, 0x4A, 0x6A));
        p.drawRoundedRect(r, 2, 2);
        p.setBrush(paper);
        p.drawRect(r.adjusted(3, 3, -2, -3));
        p.setPen(ink);
        p.setFont(Serif(int(r.height() * 0.55), true));
        p.drawText(r.adjusted(3, 1, -2, -8), Qt::AlignCenter, "A");
        p.setPen(QPen(QColor(0x8C, 0x74, 0x55), 1));
        p.drawLine(QPointF(r.left() + 6, r.bottom() - 8), QPointF(r.right() - 5, r.bottom() - 8));
        p.drawLine(QPointF(r.left() + 6, r.bottom() - 5.5), QPointF(r.right() - 5, r.bottom() - 5.5));
        break;
    }
    case Glyph::Schedule: {
        // Alarm clock with two bells.
        QPointF c(b.center().x(), b.center().y() + 2);
        double rad = std::min(b.width(), b.height()) * 0.36;
        p.setPen(QPen(giltDark, 1));
        p.setBrush(gilt);
        // Bells and feet are drawn first so that the clock's body covers the places where they
        // join it.
        p.drawEllipse(QPointF(c.x() - rad * 0.72, c.y() - rad * 0.95), rad * 0.42, rad * 0.36);
        p.drawEllipse(QPointF(c.x() + rad * 0.72, c.y() - rad * 0.95), rad * 0.42, rad * 0.36);
        p.setPen(QPen(giltDark, 1.5));
        p.drawLine(QPointF(c.x() - rad * 0.6, c.y() + rad * 0.8), QPointF(c.x() - rad * 0.95, c.y() + rad * 1.2));
        p.drawLine(QPointF(c.x() + rad * 0.6, c.y() + rad * 0.8), QPointF(c.x() + rad * 0.95, c.y() + rad * 1.2));
        QRadialGradient rg(c - QPointF(rad * 0.3, rad * 0.3), rad * 1.3);
        rg.setColorAt(0, giltLight);
        rg.setColorAt(1, gilt);
        p.setPen(QPen(giltDark, 1));
        p.setBrush(rg);
        p.drawEllipse(c, rad, rad);
        p.setBrush(paper);
        p.drawEllipse(c, rad * 0.78, rad * 0.78);
        p.setPen(QPen(ink, 1));
        // Steps of three hours give the marks at 12, 3, 6 and 9. The angle counts clockwise from
        // the top, hence sine for x and minus cosine for y.
        for (int i = 0; i < 12; i += 3) {
            double a = i * M_PI / 6;
            p.drawLine(c + QPointF(std::sin(a), -std::cos(a)) * rad * 0.62, c + QPointF(std::sin(a), -std::cos(a)) * rad * 0.74);
        }
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c, c + QPointF(0, -rad * 0.58));
        p.drawLine(c, c + QPointF(rad * 0.42, rad * 0.12));
        p.setPen(QPen(red, 1));
        p.drawLine(c, c + QPointF(-rad * 0.3, rad * 0.5));
        break;
    }
    case Glyph::Puzzle: {
        // One jigsaw piece of a landscape photograph.
        double s = std::min(b.width(), b.height()) * 0.66;
        // Moved left and down from the centre to make room for the knobs, which stand out at the
        // top and right. In a 32 x 32 box s is 21.1, the square starts at 7.9 and the knob reaches
        // up to about 1.5, still inside.
        QRectF sq(b.center().x() - s / 2 - 2, b.center().y() - s / 2 + 2.5, s, s);
        QLinearGradient lg(sq.topLeft(), sq.bottomLeft());
        lg.setColorAt(0, QColor(0x8E, 0xC0, 0xE8));
        lg.setColorAt(0.5, QColor(0xB8, 0xD8, 0xF0));
        // Two stops this close together make a nearly sharp horizon between sky and grass.
        lg.setColorAt(0.52, QColor(0x6A, 0xA0, 0x58));
        lg.setColorAt(1, QColor(0x3F, 0x70, 0x38));
        p.setBrush(lg);
        p.setPen(QPen(giltLight, 1.2));
        p.drawPath(PiecePath(sq, 1, 1, -1, -1));
        break;
    }
    case Glyph::Daily:
    case Glyph::Weekly:
    case Glyph::Monthly: {
        // The three calendar glyphs share the page, the red head and the two rings; they differ
        // only in what is drawn into body, the space left under the head.
        QRectF r(b.left() + 4, b.top() + 3, b.width() - 8, b.height() - 4);
        page(r);
        QRectF head(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() * 0.26);
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawRect(head);
        p.setPen(QPen(giltLight, 1));
        p.drawLine(QPointF(r.left() + 4, head.top() - 2), QPointF(r.left() + 4, head.top() + 3));
        p.drawLine(QPointF(r.right() - 4, head.top() - 2), QPointF(r.right() - 4, head.top() + 3));
        QRectF body(r.left() + 2, head.bottom() + 1, r.width() - 4, r.bottom() - head.bottom() - 3);
        if (g == Glyph::Daily) {
            p.setPen(ink);
            p.setFont(Serif(int(body.height() * 1.0), true));
            p.drawText(body.adjusted(0, 1, 0, 2), Qt::AlignCenter, "1");
        } else if (g == Glyph::Weekly) {
            p.setPen(QPen(QColor(0x8C, 0x74, 0x55), 1));
            for (int i = 1; i < 7; ++i) {
                double x = body.left() + body.width() * i / 7;
                p.drawLine(QPointF(x, body.top() + 1), QPointF(x, body.bottom()));
            }
            p.setPen(ink);
            p.setFont(Sans(int(body.height() * 0.72), true));
            p.setPen(blue);
            p.drawText(body, Qt::AlignCenter, "7");
        } else {
            p.setPen(QPen(QColor(0x8C, 0x74, 0x55), 0.8));
            // Six inner lines give seven columns, and the four lines of the next loop five rows;
            // the outer borders are left to the page itself. The number is drawn last, over the
            // grid.
            for (int i = 1; i < 7; ++i) {
                double x = body.left() + body.width() * i / 7;
                p.drawLine(QPointF(x, body.top()), QPointF(x, body.bottom()));
            }
            for (int j = 1; j < 5; ++j) {
                double y = body.top() + body.height() * j / 5;
                p.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
            }
            p.setFont(Sans(int(body.height() * 0.62), true));
            p.setPen(ink);
            p.drawText(body, Qt::AlignCenter, "31");
        }
        break;
    }
    case Glyph::Exit: {
        // An open door with light behind it.
        QRectF frame(b.center().x() - b.width() * 0.32, b.top() + 4, b.width() * 0.64, b.height() - 6);
        p.setPen(QPen(giltDark, 1));
        p.setBrush(QColor(0xFF, 0xF0, 0xB0));
        p.drawRect(frame);
        // The hinge side matches the frame, while the free edge sits 2.5 lower at both ends, so
        // the door seems to swing towards the viewer. It spans 62 percent of the width and leaves
        // the rest as the lit gap.
        QPolygonF door({frame.topLeft(), QPointF(frame.left() + frame.width() * 0.62, frame.top() + 2.5),
                        QPointF(frame.left() + frame.width() * 0.62, frame.bottom() + 2.5), frame.bottomLeft()});
        p.setBrush(QColor(0x9A, 0x5A, 0x30));
        p.drawPolygon(door);
        p.setBrush(giltLight);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(frame.left() + frame.width() * 0.5, frame.center().y() + 1), 1.1, 1.1);
        break;
    }
    }
    p.restore();
}

// Lays out a glyph on the left and a cross on the right of a leather plaque. It uses the colours
// of look but has no separate form for print.
void ClosePlaque(QPainter& p, const QRect& r, int viewKind, const Look& look) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient lg(box.topLeft(), box.bottomLeft());
    lg.setColorAt(0, look.leatherLight);
    lg.setColorAt(1, look.leather.darker(135));
    p.setBrush(lg);
    p.setPen(QPen(look.giltDark, 1));
    p.drawRoundedRect(box, 5, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(look.gilt, 1));
    p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    // The view's own little picture, then a cross that says "put it away".
    double gs = r.height() - 4;
    // 0, 1 and 2 follow the order Daily, Weekly, Monthly of art::View; any other number gives the
    // address book.
    Glyph g = viewKind == 0 ? Glyph::Daily : viewKind == 1 ? Glyph::Weekly : viewKind == 2 ? Glyph::Monthly : Glyph::Address;
    ToolGlyph(p, QRectF(r.left() + 2, r.top() + 1, gs + 2, gs), g);
    // The cross is limited by the height and by the room beside the glyph. At 59 x 32 the glyph
    // height is 28 and the cross min(12.2, 16.1) = 12.2; at 46 x 28 the room decides, min(10.6,
    // 9.8) = 9.8.
    double cs = std::min(r.height() * 0.38, (r.width() - gs - 8) * 0.7);
    QPointF cc(r.right() - 3 - (r.width() - gs - 6) / 2.0 + 1, r.center().y() + 0.5);
    // The same cross is drawn twice, first dark and 3.4 wide, then light and 2 wide, which leaves
    // a dark rim of 0.7 on each side that sets it off from the leather.
    p.setPen(QPen(look.giltDark, 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(cc + QPointF(-cs / 2, -cs / 2), cc + QPointF(cs / 2, cs / 2));
    p.drawLine(cc + QPointF(-cs / 2, cs / 2), cc + QPointF(cs / 2, -cs / 2));
    p.setPen(QPen(look.giltLight, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(cc + QPointF(-cs / 2, -cs / 2), cc + QPointF(cs / 2, cs / 2));
    p.drawLine(cc + QPointF(-cs / 2, cs / 2), cc + QPointF(cs / 2, -cs / 2));
    p.restore();
}

// Returns an independent opaque picture of the size of r. Parts of r that lie outside img come out
// black.
QImage Crop(const QImage& img, const QRect& r) {
    return img.copy(r).convertToFormat(QImage::Format_RGB32);
}

// Draws over at the top-left corner of a copy, so background itself is unchanged. The result has
// the size of background: whatever of over reaches beyond it is cut off, and its transparent
// pixels let the page show through. A caller that wants another place crops the page there first.
QImage Compose(const QImage& background, const QImage& over) {
    QImage out = background.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.drawImage(0, 0, over);
    return out;
}

} // namespace art::detail
