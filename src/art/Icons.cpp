// The 33 event icons, 22 x 22 on a transparent background.
//
//  n  picture                 used by
//  0  blank note              type (None)
//  1  two people              Meeting
//  2  clock                   Appointment
//  3  birthday cake           Birthday
//  4  balloons                Party
//  5  calendar leaf with "!"  Due Date
//  6  red pennant             Holiday (and the holiday lines of the settings)
//  7  star                    free: important
//  8  ball                    free: sport
//  9  music notes             free: concert
// 10  envelope                free: letter
// 11  shopping basket         free: shopping
// 12  fork and knife          free: dinner
// 13  ballot box              Vote
// 14  new moon                moon phases of the settings
// 15  first quarter
// 16  full moon
// 17  last quarter
// 18  bell                    free: reminder
// 19  palm island             Vacation
// 20  two rings               Wedding
// 21  heart                   Anniversary
// 22  books                   Class
// 23  tooth                   Dentist
// 24  doctor's bag            Doctor
// 25  gift                    free: present
// 26  mortarboard             Graduation
// 27  light bulb              Idea (and new user types)
// 28  telephone               Phone
// 29  suitcase                Trip
// 30  car                     free: drive
// 31  aeroplane               free: flight
// 32  pushpin                 free: note
#include "art/Art.h"
#include "art/ArtPaint.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace art {
namespace {

using detail::Sans;
using detail::Serif;

// Draws the event icons as small vector pictures and supplies their names. DrawEventIcon checks
// the number, makes a transparent image, switches antialiasing on and hands the painter to
// DrawIcon, whose switch calls one picture function. Those functions share the colours below and
// InkPen, work directly in icon coordinates with y growing downward, and build a picture from back
// to front, so the order of their calls decides what covers what. The switch, the name table and
// the list at the top use the same numbers and must be changed together.
const QColor kInk(0x33, 0x24, 0x18);
const QColor kRed(0xC8, 0x2A, 0x22);
const QColor kGold(0xD8, 0xA8, 0x30);
const QColor kBlue(0x2F, 0x5C, 0xA8);
const QColor kGreen(0x3C, 0x8C, 0x3C);
const QColor kPaper(0xFF, 0xFC, 0xF2);
const QColor kBrown(0x8A, 0x55, 0x2C);
const QColor kGrey(0x80, 0x80, 0x88);

// Round caps extend a line by half the pen width beyond its end points, which matters for strokes
// near the icon's edge.
QPen InkPen(double w = 1.0) { return QPen(kInk, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Blank(QPainter& p) {
    QPainterPath note;
    note.moveTo(5, 3);
    note.lineTo(14, 3);
    note.lineTo(18, 7);
    note.lineTo(18, 19);
    note.lineTo(5, 19);
    note.closeSubpath();
    p.setPen(QPen(kGrey, 1));
    p.setBrush(kPaper);
    p.drawPath(note);
    // The outline already cuts the corner from (14, 3) to (18, 7); these two strokes add the
    // folded flap. A polyline is not filled, so the brush has no effect here.
    p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(14, 7), QPointF(18, 7)}));
}

// (x, y) is the middle of the head, and s scales the figure around it. The shoulder curve gets
// three quarters of the way to its control points: with y 7 and s 1 it peaks near 10.9, below the
// head's edge at 9.6, which leaves a narrow neck gap.
void Person(QPainter& p, double x, double y, double s, const QColor& c) {
    p.setPen(InkPen(0.9));
    p.setBrush(c);
    QPainterPath body;
    body.moveTo(x - 4.6 * s, y + 8 * s);
    body.cubicTo(x - 4.6 * s, y + 2.5 * s, x + 4.6 * s, y + 2.5 * s, x + 4.6 * s, y + 8 * s);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(0xF2, 0xC8, 0x9C));
    p.drawEllipse(QPointF(x, y), 2.6 * s, 2.6 * s);
}

void Meeting(QPainter& p) {
    Person(p, 7, 7, 1.0, kBlue);
    // The second figure overlaps the first by about one unit and stands in front because it is
    // drawn later. The table follows, so its edge covers the base line of both.
    Person(p, 15, 7, 1.0, kGreen);
    p.setPen(InkPen(1));
    p.setBrush(kBrown);
    p.drawRect(QRectF(2.5, 15.5, 17, 3));
    p.drawLine(QPointF(5, 18.5), QPointF(5, 21));
    p.drawLine(QPointF(17, 18.5), QPointF(17, 21));
}

void Clock(QPainter& p) {
    QPointF c(11, 11.5);
    QRadialGradient g(QPointF(9, 9), 11);
    g.setColorAt(0, QColor(0xFF, 0xEE, 0xA8));
    g.setColorAt(1, kGold);
    p.setPen(InkPen(1));
    p.setBrush(g);
    p.drawEllipse(c, 9.5, 9.5);
    p.setBrush(kPaper);
    p.drawEllipse(c, 7.5, 7.5);
    for (int i = 0; i < 12; ++i) {
        // The angle runs clockwise from twelve, hence sine for x and minus cosine for y: i = 0
        // points up and i = 3 points right. Quarter marks start at 5.6 instead of 6.3, and the
        // marks end at 7.0, inside the face's radius of 7.5.
        double a = i * M_PI / 6;
        double r1 = i % 3 == 0 ? 5.6 : 6.3;
        p.setPen(InkPen(i % 3 == 0 ? 1.2 : 0.7));
        p.drawLine(c + QPointF(std::sin(a), -std::cos(a)) * r1, c + QPointF(std::sin(a), -std::cos(a)) * 7.0);
    }
    p.setPen(InkPen(1.7));
    // The short, thick hand points between ten and eleven, the longer, thinner one to about eleven
    // minutes past. The red cap drawn last hides where they meet.
    p.drawLine(c, c + QPointF(-2.6, -3.2));
    p.setPen(InkPen(1.2));
    p.drawLine(c, c + QPointF(4.6, -2.0));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(c, 1.1, 1.1);
}

void Cake(QPainter& p) {
    // Three candles with flames.
    for (int i = 0; i < 3; ++i) {
        // The candles stand at 6.5, 11 and 15.5, even about the icon's middle. They end at y 10,
        // where the upper layer begins.
        double x = 6.5 + i * 4.5;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF5, 0x90, 0x20));
        p.drawEllipse(QPointF(x, 3.3), 1.2, 2.0);
        p.setBrush(i == 1 ? kBlue : kRed);
        p.drawRect(QRectF(x - 0.9, 5.5, 1.8, 4.5));
    }
    p.setPen(InkPen(1));
    p.setBrush(QColor(0xF4, 0xB8, 0xC8));
    p.drawRoundedRect(QRectF(3, 10, 16, 5), 1.5, 1.5);
    p.setBrush(QColor(0xC0, 0x80, 0x50));
    p.drawRect(QRectF(2, 15, 18, 4.5));
    // Icing drips.
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    // The drips sit on the seam between the layers at y 15, so they have to come after both layers
    // to cover the line there.
    for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(4.5 + i * 3.3, 15.6), 1.3, 1.0);
    p.setPen(InkPen(1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(1, 20.5), QPointF(21, 20.5));
}

void Balloons(QPainter& p) {
    // The order is from back to front: the gold balloon in the middle is drawn last and overlaps
    // the other two.
    struct B { double x, y; QColor c; } bs[] = {{7, 7, kRed}, {15, 6, kBlue}, {11, 10, kGold}};
    p.setPen(QPen(kInk, 0.7));
    // The strings get a loop of their own before the balloons. In one shared loop, a later
    // balloon's string would be drawn across an earlier balloon. They meet at (11, 21).
    for (auto& b : bs) p.drawLine(QPointF(b.x, b.y + 5), QPointF(11, 21));
    for (auto& b : bs) {
        QRadialGradient g(QPointF(b.x - 1.5, b.y - 2), 6);
        g.setColorAt(0, b.c.lighter(160));
        g.setColorAt(1, b.c);
        p.setBrush(g);
        p.setPen(InkPen(0.8));
        p.drawEllipse(QPointF(b.x, b.y), 4.0, 5.0);
        p.setBrush(b.c);
        p.drawPolygon(QPolygonF({QPointF(b.x, b.y + 4.8), QPointF(b.x - 1.1, b.y + 6.3), QPointF(b.x + 1.1, b.y + 6.3)}));
    }
}

// The text is centred in the area from y 8 down, below most of the red band, and is set 12 pixels
// high in a field 16 wide, so it suits one or two characters.
void CalendarLeaf(QPainter& p, const QString& text, const QColor& textColour) {
    p.setPen(InkPen(1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 4, 16, 16));
    p.setBrush(kRed);
    p.drawRect(QRectF(3, 4, 16, 4.5));
    p.setPen(InkPen(1.4));
    p.drawLine(QPointF(7, 2), QPointF(7, 6));
    p.drawLine(QPointF(15, 2), QPointF(15, 6));
    p.setPen(textColour);
    p.setFont(Sans(12, true));
    p.drawText(QRectF(3, 8, 16, 12.5), Qt::AlignCenter, text);
}

void Pennant(QPainter& p) {
    p.setPen(InkPen(1.4));
    p.drawLine(QPointF(5, 2), QPointF(5, 21));
    p.setPen(InkPen(0.9));
    p.setBrush(kRed);
    QPainterPath flag;
    flag.moveTo(5.5, 3);
    flag.cubicTo(10, 1.5, 13, 5.5, 19.5, 4);
    flag.lineTo(19.5, 12);
    // The lower edge repeats the upper one 8 units down, in reverse, with control heights 5.5 and
    // 1.5 becoming 13.5 and 9.5. The cloth therefore keeps its height through the wave.
    flag.cubicTo(13, 13.5, 10, 9.5, 5.5, 11);
    flag.closeSubpath();
    p.drawPath(flag);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x60));
    QPainterPath star;
    QPointF c(12, 7.6);
    for (int i = 0; i < 10; ++i) {
        // Ten corners lie 36 degrees apart, starting straight up, with the radius switching
        // between 2.7 for points and 1.2 for notches. The first corner is (12, 4.9), the second
        // about (12.7, 6.6).
        double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 1.2 : 2.7;
        QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * r;
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
    p.setBrush(kGold);
    p.setPen(InkPen(0.7));
    p.drawEllipse(QPointF(5, 2), 1.4, 1.4);
}

void Star(QPainter& p) {
    QPainterPath star;
    // The centre is a little below the middle because a five-pointed star reaches 10 units up but
    // only about 8.1 down. It thus spans y 1.8 to 19.9.
    QPointF c(11, 11.8);
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 4.2 : 10.0;
        QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * r;
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    QRadialGradient g(QPointF(9, 9), 11);
    g.setColorAt(0, QColor(0xFF, 0xF0, 0x90));
    g.setColorAt(1, QColor(0xE8, 0xA0, 0x10));
    p.setBrush(g);
    p.setPen(InkPen(0.9));
    p.drawPath(star);
}

void Ball(QPainter& p) {
    // A basketball: an orange ball with its black seams.
    QPointF c(11, 11);
    QRadialGradient g(QPointF(8, 7.5), 12);
    g.setColorAt(0, QColor(0xFF, 0xB0, 0x60));
    g.setColorAt(1, QColor(0xD8, 0x60, 0x10));
    p.setBrush(g);
    p.setPen(InkPen(1.1));
    p.drawEllipse(c, 9, 9);
    p.setBrush(Qt::NoBrush);
    p.setPen(InkPen(1));
    p.drawLine(QPointF(2, 11), QPointF(20, 11));
    p.drawLine(QPointF(11, 2), QPointF(11, 20));
    // The side seams are parts of ellipses centred on the ball's left and right edges. From -70 to
    // 70 degrees keeps the right side of the left ellipse, bulging to x 7.5; the next line mirrors
    // it, bulging to x 14.5.
    p.drawArc(QRectF(-3.5, 3.5, 11, 15), -70 * 16, 140 * 16);
    p.drawArc(QRectF(14.5, 3.5, 11, 15), 110 * 16, 140 * 16);
}

void Notes(QPainter& p) {
    p.setPen(InkPen(1.3));
    p.drawLine(QPointF(8.5, 16), QPointF(8.5, 4));
    p.drawLine(QPointF(18.5, 14), QPointF(18.5, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    QPainterPath beam;
    beam.moveTo(8.5, 4);
    beam.lineTo(18.5, 2);
    beam.lineTo(18.5, 5);
    beam.lineTo(8.5, 7);
    beam.closeSubpath();
    p.drawPath(beam);
    p.save();
    // The head is drawn around its own origin so that it tilts in place, and its right end meets
    // the stem at x 8.5. The restore returns to icon coordinates before the second head; otherwise
    // the two moves and tilts would add up.
    p.translate(6, 16.5);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 3.2, 2.3);
    p.restore();
    p.save();
    p.translate(16, 14.5);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 3.2, 2.3);
    p.restore();
}

void Envelope(QPainter& p) {
    p.setPen(InkPen(1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2, 5, 18, 13));
    p.setBrush(QColor(0xEE, 0xE0, 0xC0));
    p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(11, 12.5), QPointF(20, 5)}));
    // The side folds climb from the lower corners and stop just below the flap, whose edge is at
    // about y 10.4 for x 8.5. The seal then hides the flap's point at (11, 12.5).
    p.drawLine(QPointF(2, 18), QPointF(8.5, 11));
    p.drawLine(QPointF(20, 18), QPointF(13.5, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(11, 12), 2, 2);
}

void Basket(QPainter& p) {
    p.setPen(InkPen(1.5));
    p.setBrush(Qt::NoBrush);
    // The upper half of the ellipse ends at y 9, just above the rim at y 10. Handle and goods come
    // before the basket so that its front hides their lower parts.
    p.drawArc(QRectF(5, 2, 12, 14), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(8, 9.5), 2.5, 2.5);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(13.5, 9.0), 2.8, 2.8);
    p.setPen(InkPen(1));
    p.setBrush(QColor(0xD8, 0xA0, 0x58));
    p.drawPolygon(QPolygonF({QPointF(2, 10), QPointF(20, 10), QPointF(17.5, 20), QPointF(4.5, 20)}));
    p.setPen(QPen(kBrown, 0.8));
    // The loop gives four upright strips, at 6, 9, 12 and 15; the next value, 18, is past the
    // limit.
    for (double x = 6; x < 17; x += 3) p.drawLine(QPointF(x, 11), QPointF(x + 0.4, 19.5));
    p.drawLine(QPointF(3.2, 14.5), QPointF(18.8, 14.5));
}

void Dinner(QPainter& p) {
    p.setPen(InkPen(1));
    p.setBrush(kPaper);
    // The plate covers x 4.5 to 17.5 and leaves about 4 units on both sides, which is all the room
    // the fork and the knife have.
    p.drawEllipse(QPointF(11, 11.5), 6.5, 6.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGrey, 0.8));
    p.drawEllipse(QPointF(11, 11.5), 4.5, 4.5);
    p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
    // Fork on the left.
    p.drawLine(QPointF(2.5, 9), QPointF(2.5, 20.5));
    p.setPen(QPen(kInk, 0.8, Qt::SolidLine, Qt::RoundCap));
    for (double x : {1.2, 2.5, 3.8}) p.drawLine(QPointF(x, 2.5), QPointF(x, 7.5));
    // The crossbar joins the three tines, and the short stroke after it bridges the gap to the
    // handle, which begins at y 9.
    p.drawLine(QPointF(1.2, 7.5), QPointF(3.8, 7.5));
    p.drawLine(QPointF(2.5, 7.5), QPointF(2.5, 9));
    // Knife on the right.
    p.setPen(InkPen(0.8));
    p.setBrush(kGrey.lighter(130));
    QPainterPath knife;
    knife.moveTo(19.5, 2.5);
    knife.cubicTo(21.5, 5, 21.3, 9, 20.5, 11);
    knife.lineTo(19.5, 11);
    knife.closeSubpath();
    p.drawPath(knife);
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19.8, 11), QPointF(19.8, 20.5));
}

void Ballot(QPainter& p) {
    // A ticked paper going into a box.
    p.setPen(InkPen(1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6.5, 1.5, 9, 10));
    p.setPen(QPen(kRed, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(8.5, 6), QPointF(10.5, 8.5), QPointF(14, 3.5)}));
    p.setPen(InkPen(1));
    p.setBrush(kBlue);
    // The box starts at y 9.5 while the paper reaches to 11.5, so the box hides the paper's lower
    // end. The dark slot is drawn over the box along that edge.
    p.drawRect(QRectF(2.5, 9.5, 17, 11));
    p.setBrush(kInk);
    p.drawRect(QRectF(6, 9.5, 10, 1.5));
    p.setPen(Qt::white);
    p.setFont(Sans(6, true));
    p.drawText(QRectF(2.5, 12, 17, 8), Qt::AlignCenter, "VOTE");
}

void Moon(QPainter& p, int phase) {
    // 0 new, 1 first quarter (lit on the right), 2 full, 3 last quarter.
    QPointF c(11, 11);
    double r = 8.5;
    const QColor lit(0xFF, 0xF0, 0xB0), dark(0x2E, 0x35, 0x50);
    p.setPen(Qt::NoPen);
    // A full moon skips the dark disc, since the lit one covers the same circle and dark could
    // otherwise show through at its softened edge.
    if (phase != 2) {
        p.setBrush(dark);
        p.drawEllipse(c, r, r);
    }
    if (phase != 0) {
        QRadialGradient g(c - QPointF(2.5, 2.5), r * 1.4);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, lit.darker(108));
        p.setBrush(g);
        if (phase == 2) {
            p.drawEllipse(c, r, r);
            p.setBrush(QColor(0xE0, 0xD0, 0x90));
            p.drawEllipse(c + QPointF(-2.5, -1.5), 1.8, 1.6);
            p.drawEllipse(c + QPointF(2.8, 2.5), 1.4, 1.3);
            p.drawEllipse(c + QPointF(1.5, -3.5), 1.0, 1.0);
        } else {
            QPainterPath half;
            QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
            half.moveTo(c.x(), c.y() - r);
            // The arc starts at the top of the disc, at 90 degrees. A negative sweep goes
            // clockwise over the right side for phase 1, a positive one over the left side.
            // Closing the path draws the straight line between light and dark.
            half.arcTo(box, 90, phase == 1 ? -180 : 180);
            half.closeSubpath();
            p.drawPath(half);
        }
    }
    // The outline comes last and is the same for all phases, so the four moons have an equal size.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 1));
    p.drawEllipse(c, r, r);
}

void Bell(QPainter& p) {
    QPainterPath bell;
    bell.moveTo(4, 16.5);
    bell.cubicTo(6.5, 14.5, 5.5, 4, 11, 4);
    // The right side mirrors the left about x 11: 6.5 and 5.5 become 15.5 and 16.5. Move a point
    // on one side and its partner has to move too.
    bell.cubicTo(16.5, 4, 15.5, 14.5, 18, 16.5);
    bell.closeSubpath();
    QLinearGradient g(4, 0, 18, 0);
    g.setColorAt(0, QColor(0xFF, 0xE8, 0x90));
    g.setColorAt(1, QColor(0xC0, 0x88, 0x20));
    p.setPen(InkPen(1));
    p.setBrush(g);
    p.drawPath(bell);
    p.drawEllipse(QPointF(11, 3), 1.6, 1.6);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(11, 18.2), 2, 1.8);
    p.setPen(InkPen(1));
    // The rim line is drawn after the clapper, which starts at about y 16.4, so the clapper seems
    // to hang from below the rim.
    p.drawLine(QPointF(3.5, 16.5), QPointF(18.5, 16.5));
}

void Palm(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF8, 0xC0, 0x30));
    p.drawEllipse(QPointF(17.5, 4.5), 3, 3);
    p.setBrush(QColor(0x50, 0x90, 0xD0));
    p.drawRect(QRectF(0.5, 17, 21, 4.5));
    p.setBrush(QColor(0xF0, 0xD8, 0x90));
    p.setPen(InkPen(0.8));
    // A chord from 0 to 180 degrees keeps the upper half of the ellipse and closes it with a
    // straight line at y 18.5, which gives a low mound in the water.
    p.drawChord(QRectF(2, 15, 16, 7), 0, 180 * 16);
    // Trunk.
    p.setPen(QPen(kBrown, 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath trunk;
    trunk.moveTo(10, 18);
    trunk.cubicTo(10, 13, 8, 9, 6.5, 6.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(trunk);
    // Fronds.
    p.setPen(InkPen(0.7));
    p.setBrush(kGreen);
    // A row holds a frond's start and tip as x, y, x, y. The start is the trunk's upper end, (6.5,
    // 6.5), in every row, so moving the trunk means changing them all.
    const double fr[][4] = {{6.5, 6.5, 14, 5}, {6.5, 6.5, 1, 10}, {6.5, 6.5, 12, 10.5}, {6.5, 6.5, 0.5, 4}, {6.5, 6.5, 7, 1}};
    for (auto& f : fr) {
        QPainterPath leaf;
        QPointF a(f[0], f[1]), b(f[2], f[3]);
        // n is the unit vector across the frond; start and tip must differ, because its length is
        // divided out. The two curves get halfway to their control points, 1.1 to one side and 0.1
        // to the other, so a leaf is about 1.2 wide.
        QPointF n(-(b - a).y(), (b - a).x());
        n /= std::hypot(n.x(), n.y());
        leaf.moveTo(a);
        leaf.quadTo((a + b) / 2 + n * 2.2, b);
        leaf.quadTo((a + b) / 2 - n * 0.2, a);
        p.drawPath(leaf);
    }
}

void Rings(QPainter& p) {
    QRadialGradient g(QPointF(7, 9), 9);
    g.setColorAt(0, QColor(0xFF, 0xF0, 0xA0));
    g.setColorAt(1, QColor(0xC0, 0x88, 0x20));
    // The ink stroke is 3.6 wide and the gold one 2.2, which leaves a 0.7 edge inside and outside.
    // No brush is set, so the middle stays open. The second ring lies wholly over the first rather
    // than linking with it.
    for (auto c : {QPointF(8, 13), QPointF(14, 13)}) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 3.6));
        p.drawEllipse(c, 5.3, 5.3);
        p.setPen(QPen(QBrush(g), 2.2));
        p.drawEllipse(c, 5.3, 5.3);
    }
    // Diamond on the right ring.
    p.setPen(InkPen(0.7));
    p.setBrush(QColor(0xD8, 0xF0, 0xFF));
    // The stone's lower point at y 7.5 touches the ring, whose centre line peaks at y 7.7.
    p.drawPolygon(QPolygonF({QPointF(14, 2), QPointF(17, 4.5), QPointF(14, 7.5), QPointF(11, 4.5)}));
}

void Heart(QPainter& p) {
    QPainterPath h;
    h.moveTo(11, 19.5);
    h.cubicTo(4, 14, 1, 10, 2, 6.5);
    h.cubicTo(3, 2.5, 9, 2, 11, 6.5);
    h.cubicTo(13, 2, 19, 2.5, 20, 6.5);
    // The path runs from the lower point up the left, through the notch at (11, 6.5) and down the
    // right, mirrored about x 11. It ends where it began, so it needs no closing call.
    h.cubicTo(21, 10, 18, 14, 11, 19.5);
    QRadialGradient g(QPointF(7.5, 7), 12);
    g.setColorAt(0, QColor(0xFF, 0x90, 0x90));
    g.setColorAt(1, kRed);
    p.setBrush(g);
    p.setPen(InkPen(1));
    p.drawPath(h);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(4, 5, 5, 5), 100 * 16, 80 * 16);
}

void Books(QPainter& p) {
    // The books are listed from the bottom up. Each is 4.5 high and its top is the next one's
    // base: 16, 11.5, then 7.
    struct Bk { QRectF r; QColor c; } bk[] = {{QRectF(2, 16, 18, 4.5), kBlue}, {QRectF(3.5, 11.5, 16, 4.5), kRed}, {QRectF(2.5, 7, 17, 4.5), kGreen}};
    for (auto& b : bk) {
        p.setPen(InkPen(0.9));
        p.setBrush(b.c);
        p.drawRect(b.r);
        p.setBrush(kPaper);
        // The page block is inset so the cover shows around it: 0.6 at the right and 0.8 above and
        // below. The gold line stops 2 units before the pages.
        p.drawRect(QRectF(b.r.right() - 3, b.r.top() + 0.8, 2.4, b.r.height() - 1.6));
        p.setPen(QPen(kGold, 0.8));
        p.drawLine(QPointF(b.r.left() + 2, b.r.center().y()), QPointF(b.r.right() - 5, b.r.center().y()));
    }
    // An apple on top.
    p.setPen(InkPen(0.8));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(11, 4.2), 2.8, 2.6);
    p.setPen(QPen(kGreen, 1.2));
    p.drawLine(QPointF(11, 1.8), QPointF(12.5, 0.8));
}

void Tooth(QPainter& p) {
    QPainterPath t;
    t.moveTo(11, 5);
    t.cubicTo(8, 2, 3, 2.5, 3.5, 8);
    t.cubicTo(4, 12, 5.5, 13, 6, 17);
    t.cubicTo(6.5, 21, 8.5, 21, 9, 17.5);
    // This curve is the gap between the roots. It rises from y 17.5 to about 15.25, and the
    // strokes after it mirror the left side about x 11.
    t.cubicTo(9.5, 14.5, 12.5, 14.5, 13, 17.5);
    t.cubicTo(13.5, 21, 15.5, 21, 16, 17);
    t.cubicTo(16.5, 13, 18, 12, 18.5, 8);
    t.cubicTo(19, 2.5, 14, 2, 11, 5);
    QLinearGradient g(3, 3, 19, 19);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xD8, 0xE4, 0xF0));
    p.setBrush(g);
    p.setPen(InkPen(1.1));
    p.drawPath(t);
    p.setPen(QPen(QColor(0x60, 0x90, 0xC8), 1, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(5.5, 5, 5, 5), 100 * 16, 70 * 16);
}

void DoctorBag(QPainter& p) {
    p.setPen(InkPen(1.4));
    p.setBrush(Qt::NoBrush);
    // The handle goes first because the bag, starting at y 6.5, has to cover its lower end.
    p.drawRoundedRect(QRectF(7.5, 3, 7, 5), 1.5, 1.5);
    p.setPen(InkPen(1));
    p.setBrush(QColor(0x4A, 0x2A, 0x1A));
    p.drawRoundedRect(QRectF(2, 6.5, 18, 13.5), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 9, 8, 8.5));
    p.setBrush(kRed);
    // Both bars are 6.5 long and 2.2 wide and share the centre height 13.25, which is also that of
    // the white field. Keep those sums equal when moving the cross: 10 + 3.25 and 12.15 + 1.1.
    p.drawRect(QRectF(10, 10, 2.2, 6.5));
    p.drawRect(QRectF(7.8, 12.15, 6.5, 2.2));
}

void Gift(QPainter& p) {
    p.setPen(InkPen(1));
    p.setBrush(kBlue);
    p.drawRect(QRectF(3, 9, 16, 11));
    p.setBrush(QColor(0x40, 0x70, 0xC0));
    // The lid sticks out one unit beyond the box on both sides and overlaps its top edge. The
    // ribbon is drawn after both so that it runs unbroken from lid to floor.
    p.drawRect(QRectF(2, 6.5, 18, 3.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(9.8, 6.5, 2.4, 13.5));
    p.setPen(QPen(kRed, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(7.8, 4.2), 2.8, 2.0);
    p.drawEllipse(QPointF(14.2, 4.2), 2.8, 2.0);
    p.setPen(InkPen(0.6));
    p.setBrush(kRed);
    // The knot covers the inner ends of the two bow loops and the start of the ribbon.
    p.drawEllipse(QPointF(11, 5.5), 1.4, 1.4);
}

void Mortarboard(QPainter& p) {
    p.setPen(InkPen(1));
    p.setBrush(QColor(0x30, 0x30, 0x40));
    p.drawRoundedRect(QRectF(6, 10, 10, 6), 1, 1);
    // The board is drawn over the cap, which therefore shows only below the board's lower edges.
    // The tassel starts at the board's centre, (11, 8.5), and its tuft is centred under the cord
    // at x 18.
    p.drawPolygon(QPolygonF({QPointF(11, 3.5), QPointF(21, 8.5), QPointF(11, 13.5), QPointF(1, 8.5)}));
    p.setPen(QPen(kGold, 1.2));
    p.drawLine(QPointF(11, 8.5), QPointF(18, 10.5));
    p.drawLine(QPointF(18, 10.5), QPointF(18, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawRect(QRectF(16.8, 16, 2.4, 4));
    // A rolled diploma below.
    p.setPen(InkPen(0.8));
    p.setBrush(kPaper);
    p.drawRect(QRectF(2, 17.5, 11, 3.5));
    p.setPen(QPen(kRed, 1.2));
    p.drawLine(QPointF(7.5, 17.5), QPointF(7.5, 21));
}

void Bulb(QPainter& p) {
    QRadialGradient glow(QPointF(11, 8.5), 11);
    glow.setColorAt(0, QColor(255, 240, 120, 150));
    // Both stops have the same colour and differ only in alpha, 150 to 0, so the glow fades
    // without changing hue. This relies on the image having an alpha channel, which DrawEventIcon
    // asks for.
    glow.setColorAt(1, QColor(255, 240, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(11, 8.5), 11, 9);
    QPainterPath b;
    // The glass begins and ends at y 15 with x 8 and 14, the exact width of the metal base drawn
    // below it.
    b.moveTo(8, 15);
    b.cubicTo(8, 12, 4.5, 11, 4.5, 7.5);
    b.cubicTo(4.5, 3.5, 7.5, 1.5, 11, 1.5);
    b.cubicTo(14.5, 1.5, 17.5, 3.5, 17.5, 7.5);
    b.cubicTo(17.5, 11, 14, 12, 14, 15);
    b.closeSubpath();
    QRadialGradient g(QPointF(9.5, 6), 8);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, QColor(0xFF, 0xD8, 0x30));
    p.setBrush(g);
    p.setPen(InkPen(1));
    p.drawPath(b);
    p.setBrush(kGrey.lighter(120));
    p.drawRect(QRectF(8, 15, 6, 4));
    p.setPen(QPen(kInk, 0.7));
    p.drawLine(QPointF(8, 16.4), QPointF(14, 16.4));
    p.drawLine(QPointF(8, 17.7), QPointF(14, 17.7));
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(9.3, 19, 3.4, 1.8), 0.8, 0.8);
    p.setPen(QPen(QColor(0xC0, 0x80, 0x10), 0.9));
    p.drawPolyline(QPolygonF({QPointF(9, 15), QPointF(9.8, 10), QPointF(11, 11.5), QPointF(12.2, 10), QPointF(13, 15)}));
}

void Telephone(QPainter& p) {
    // Body with a dial and the handset lying on top.
    p.setPen(InkPen(1));
    p.setBrush(kRed);
    QPainterPath body;
    body.moveTo(4, 20);
    body.lineTo(6.5, 10);
    body.lineTo(15.5, 10);
    body.lineTo(18, 20);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(11, 15), 3.5, 3.5);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(11, 15), 1, 1);
    QPainterPath hs;
    hs.moveTo(2, 8.5);
    hs.cubicTo(2, 3, 20, 3, 20, 8.5);
    hs.lineTo(16.5, 9.5);
    // The inner curve runs back beneath the outer one. At the middle they are at about y 7.25 and
    // 4.4, which makes the grip nearly 3 units thick, and it stays clear of the body's top at y
    // 10.
    hs.cubicTo(15.5, 6.5, 6.5, 6.5, 5.5, 9.5);
    hs.closeSubpath();
    p.setBrush(kRed.darker(120));
    p.setPen(InkPen(1));
    p.drawPath(hs);
}

void Suitcase(QPainter& p) {
    p.setPen(InkPen(1.4));
    p.setBrush(Qt::NoBrush);
    // Drawn before the case, whose top at y 6.5 hides the lower bend of the handle.
    p.drawRoundedRect(QRectF(7.5, 3, 7, 4.5), 1.5, 1.5);
    p.setPen(InkPen(1));
    p.setBrush(QColor(0xB0, 0x70, 0x38));
    p.drawRoundedRect(QRectF(1.5, 6.5, 19, 13), 2, 2);
    p.setPen(QPen(kInk, 0.9));
    p.drawLine(QPointF(6, 6.5), QPointF(6, 19.5));
    p.drawLine(QPointF(16, 6.5), QPointF(16, 19.5));
    // Travel labels.
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 9, 5.5, 3.5));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(10.5, 16), 2.2, 2.2);
}

void Car(QPainter& p) {
    p.setPen(InkPen(1));
    p.setBrush(kBlue);
    QPainterPath c;
    c.moveTo(1.5, 16);
    c.lineTo(1.5, 12);
    c.lineTo(5, 11);
    c.lineTo(7.5, 6.5);
    c.lineTo(15, 6.5);
    c.lineTo(18, 11);
    c.lineTo(20.5, 12);
    c.lineTo(20.5, 16);
    c.closeSubpath();
    p.drawPath(c);
    p.setBrush(QColor(0xD8, 0xEC, 0xF8));
    p.drawPolygon(QPolygonF({QPointF(6.2, 11), QPointF(8.3, 7.8), QPointF(10.7, 7.8), QPointF(10.7, 11)}));
    // The space from x 10.7 to 12 between the two windows is left in body colour as the door post.
    p.drawPolygon(QPolygonF({QPointF(12, 11), QPointF(12, 7.8), QPointF(14.4, 7.8), QPointF(16.5, 11)}));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    // The wheels come after the body because they overlap its lower edge at y 16. The single lamp
    // at the right end makes the car face right.
    p.drawEllipse(QPointF(6, 16.5), 2.6, 2.6);
    p.drawEllipse(QPointF(16, 16.5), 2.6, 2.6);
    p.setBrush(kGrey.lighter(140));
    p.drawEllipse(QPointF(6, 16.5), 1, 1);
    p.drawEllipse(QPointF(16, 16.5), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x60));
    p.drawRect(QRectF(19, 12.5, 1.3, 1.6));
}

void Plane(QPainter& p) {
    p.save();
    // The aeroplane is drawn around the origin with its nose along positive x. Qt turns clockwise
    // for positive angles, so -35 lifts the nose to the upper right.
    p.translate(11, 11);
    p.rotate(-35);
    p.setPen(InkPen(0.9));
    p.setBrush(QColor(0xF0, 0xF0, 0xF4));
    QPainterPath wing;
    wing.moveTo(1.5, -1);
    wing.lineTo(-3, -9.5);
    wing.lineTo(-5, -9.5);
    wing.lineTo(-2.5, -1);
    wing.lineTo(-2.5, 1);
    wing.lineTo(-5, 9.5);
    wing.lineTo(-3, 9.5);
    wing.lineTo(1.5, 1);
    wing.closeSubpath();
    p.setBrush(kBlue);
    p.drawPath(wing);
    p.setBrush(QColor(0xF0, 0xF0, 0xF4));
    // The fuselage covers the middle of the wings, so it has to be drawn after them and before the
    // tail.
    p.drawRoundedRect(QRectF(-10, -1.8, 20.5, 3.6), 1.8, 1.8);
    p.setBrush(kBlue);
    QPainterPath tail;
    tail.moveTo(-7.5, -1);
    tail.lineTo(-10, -5);
    tail.lineTo(-11, -5);
    tail.lineTo(-10, -1);
    // A second moveTo starts the other fin within the same path. The fins are left open: filling
    // closes them anyway, but no outline is drawn along the side that lies on the fuselage.
    tail.moveTo(-7.5, 1);
    tail.lineTo(-10, 5);
    tail.lineTo(-11, 5);
    tail.lineTo(-10, 1);
    p.drawPath(tail);
    p.restore();
}

void Pushpin(QPainter& p) {
    // A red drawing pin, stuck in at a slant.
    p.setPen(QPen(kGrey.darker(120), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 13), QPointF(3, 19.5));
    QRadialGradient g(QPointF(12, 7), 8);
    g.setColorAt(0, QColor(0xFF, 0x90, 0x80));
    g.setColorAt(1, kRed);
    p.setPen(InkPen(0.9));
    p.setBrush(g);
    p.save();
    // Turning by 45 degrees sends local downward to the lower left. The collar's lower middle, (0,
    // 5), lands at about (9, 13), exactly where the needle starts, so the pieces and the needle
    // have to be moved together.
    p.translate(12.5, 9.5);
    p.rotate(45);
    p.drawRoundedRect(QRectF(-5.5, 1.5, 11, 3.5), 1.5, 1.5);   // collar at the point
    p.drawRect(QRectF(-2.5, -4.5, 5, 6));                       // neck
    p.drawRoundedRect(QRectF(-4.5, -8.5, 9, 4.5), 2, 2);       // head
    p.restore();
}

// Numbers 14 to 17 share Moon, with the phase being n - 14. An unknown number draws nothing.
void DrawIcon(QPainter& p, int n) {
    switch (n) {
    case 0: Blank(p); break;
    case 1: Meeting(p); break;
    case 2: Clock(p); break;
    case 3: Cake(p); break;
    case 4: Balloons(p); break;
    case 5: CalendarLeaf(p, "!", kRed); break;
    case 6: Pennant(p); break;
    case 7: Star(p); break;
    case 8: Ball(p); break;
    case 9: Notes(p); break;
    case 10: Envelope(p); break;
    case 11: Basket(p); break;
    case 12: Dinner(p); break;
    case 13: Ballot(p); break;
    case 14: Moon(p, 0); break;
    case 15: Moon(p, 1); break;
    case 16: Moon(p, 2); break;
    case 17: Moon(p, 3); break;
    case 18: Bell(p); break;
    case 19: Palm(p); break;
    case 20: Rings(p); break;
    case 21: Heart(p); break;
    case 22: Books(p); break;
    case 23: Tooth(p); break;
    case 24: DoctorBag(p); break;
    case 25: Gift(p); break;
    case 26: Mortarboard(p); break;
    case 27: Bulb(p); break;
    case 28: Telephone(p); break;
    case 29: Suitcase(p); break;
    case 30: Car(p); break;
    case 31: Plane(p); break;
    case 32: Pushpin(p); break;
    default: break;
    }
}

} // namespace

namespace detail {

// A number out of range gives back an image of the normal size with nothing drawn on it, so the
// caller need not check first. Antialiasing is set here for all pictures, whose fractional
// coordinates depend on it.
QImage DrawEventIcon(int n) {
    QImage img = NewImage(IconSize, IconSize, true);
    if (n < 0 || n >= IconCount) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    DrawIcon(p, n);
    return img;
}

} // namespace detail

// Returns a pointer to a string literal that lives as long as the program and must not be freed. A
// number out of range gives an empty string, not null.
const char* EventIconName(int n) {
    // The array is sized by IconCount. Raising that count without adding a name would still
    // compile and leave a null pointer at the end.
    static const char* const names[IconCount] = {
        "None",     "Meeting",       "Appointment", "Birthday",     "Party",    "Due date",  "Holiday",
        "Star",     "Sport",         "Music",       "Letter",       "Shopping", "Dinner",    "Vote",
        "New moon", "First quarter", "Full moon",   "Last quarter", "Bell",     "Vacation",  "Wedding",
        "Anniversary", "Class",      "Dentist",     "Doctor",       "Gift",     "Graduation", "Idea",
        "Phone",    "Trip",          "Car",         "Flight",       "Pin"};
    return n >= 0 && n < IconCount ? names[n] : "";
}

} // namespace art
