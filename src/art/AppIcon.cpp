// The program's icon: a leather desk calendar open on the week's photograph, with
// the red month band and a page of days below it. Drawn on a 256 x 256 plan and
// scaled; the smallest sizes leave out what would only blur.
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include "art/Art.h"
#include "art/ArtPaint.h"

namespace art {

using namespace detail;

QImage AppIcon(int size) {
    if (size <= 0) return {};
    QImage img = NewImage(size, size, true);
    const Look& look = ColourLook();
    const bool small = size < 32;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    // A soft shadow under the cover, then the cover with its gilt rule.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(18, 32, 222, 218), 24, 24);
    QLinearGradient leather(0, 24, 0, 244);
    leather.setColorAt(0, look.leatherLight);
    leather.setColorAt(1, look.leather.darker(125));
    p.setBrush(leather);
    p.drawRoundedRect(QRectF(16, 24, 224, 218), 24, 24);
    if (!small) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(look.gilt, 3));
        p.drawRoundedRect(QRectF(25, 33, 206, 200), 16, 16);
    }

    // The page.
    const QRectF page(34, 46, 188, 178);
    p.setPen(Qt::NoPen);
    p.setBrush(look.paper);
    p.drawRect(page);

    // The photograph: sky, sun, snow-capped mountains, a green hill.
    const QRectF photo(44, 58, 168, 86);
    p.save();
    p.setClipRect(photo);
    QLinearGradient sky(0, photo.top(), 0, photo.bottom());
    sky.setColorAt(0, QColor(0x4F, 0x8F, 0xCF));
    sky.setColorAt(1, QColor(0xCF, 0xE4, 0xF2));
    p.fillRect(photo, sky);
    p.setBrush(look.giltLight);
    p.drawEllipse(QPointF(176, 82), 13, 13);
    p.setBrush(QColor(0x5C, 0x6E, 0x8C));
    p.drawPolygon(QPolygonF({{44, 130}, {86, 84}, {108, 106}, {138, 72}, {184, 120}, {212, 104}, {212, 144}, {44, 144}}));
    if (!small) {
        p.setBrush(QColor(0xF4, 0xF6, 0xFA));
        p.drawPolygon(QPolygonF({{75, 96}, {86, 84}, {97, 95}, {90, 93}, {84, 98}}));
        p.drawPolygon(QPolygonF({{124, 88}, {138, 72}, {153, 88}, {144, 85}, {137, 91}, {131, 86}}));
    }
    QPainterPath hill;
    hill.moveTo(44, 132);
    hill.cubicTo(90, 114, 140, 122, 212, 128);
    hill.lineTo(212, 144);
    hill.lineTo(44, 144);
    hill.closeSubpath();
    p.setBrush(QColor(0x4E, 0x8A, 0x3A));
    p.drawPath(hill);
    p.restore();

    // The month band and the days.
    p.setBrush(look.red);
    p.drawRect(QRectF(44, 150, 168, small ? 24 : 16));
    if (small) {
        p.setBrush(look.rule);
        p.drawRect(QRectF(44, 186, 168, 14));
        p.drawRect(QRectF(44, 206, 120, 12));
    } else {
        p.setPen(QPen(look.rule, 2));
        for (int row = 0; row <= 3; ++row) p.drawLine(QPointF(44, 172 + row * 16), QPointF(212, 172 + row * 16));
        for (int col = 0; col <= 7; ++col) p.drawLine(QPointF(44 + col * 24, 172), QPointF(44 + col * 24, 220));
        // Today, ringed in red ink.
        p.setPen(QPen(look.red, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(142, 185, 20, 22));
    }

    // Two gilt rings holding the pages at the top.
    for (double x : {92.0, 164.0}) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.giltDark);
        p.drawRoundedRect(QRectF(x - 8, 12, 16, 46), 8, 8);
        p.setBrush(look.giltLight);
        p.drawRoundedRect(QRectF(x - 4, 15, 7, 38), 3.5, 3.5);
    }
    return img;
}

} // namespace art
