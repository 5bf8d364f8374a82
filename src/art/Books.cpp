// The To Do notebook page and the address book with its index tabs.
#include "art/ArtPaint.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <array>

namespace art::detail {
namespace {


} // namespace

// A round leather medallion with a gilt cross.
void CloseMedallion(QPainter& p, const QRectF& r, const Look& look) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    double rad = std::min(r.width(), r.height()) / 2 - 1;
    QPointF c = r.center();
    QRadialGradient g(c - QPointF(rad * 0.3, rad * 0.4), rad * 1.5);
    g.setColorAt(0, look.leatherLight.lighter(120));
    g.setColorAt(1, look.leather.darker(140));
    p.setBrush(g);
    p.setPen(QPen(look.giltDark, 1.2));
    p.drawEllipse(c, rad, rad);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(look.gilt, 1));
    p.drawEllipse(c, rad - 2, rad - 2);
    double s = rad * 0.42;
    p.setPen(QPen(look.giltDark, 3.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
    p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
    p.setPen(QPen(look.giltLight, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
    p.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
    p.restore();
}

namespace {

void GiltTitle(QPainter& p, const QRect& r, const QString& text, int px, const Look& look) {
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(Serif(px, true, true));
    p.setPen(look.giltDark.darker(150));
    p.drawText(r.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.setPen(look.giltLight);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

} // namespace

// ---- To Do notebook --------------------------------------------------------------

QImage DrawToDoPage() {
    const Look& look = ColourLook();
    QImage img = NewImage(280, 430);
    FillLeather(img, img.rect(), look);
    QRect page(4, 36, 272, 390);
    FillPaper(img, page, look);
    QPainter p(&img);
    GiltFrame(p, QRect(3, 35, 274, 392), look);
    Stitches(p, QRect(2, 2, 276, 30), look);
    GiltTitle(p, QRect(12, 3, 150, 27), "To Do", 21, look);
    CloseMedallion(p, QRectF(210, 5, 34, 33).adjusted(2, 1, -2, -2), look);

    // Spiral rings binding the page to the cover.
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int x = 18; x <= 196; x += 14) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x50, 0x40, 0x30));
        p.drawEllipse(QPointF(x + 0.5, 41.5), 2, 2);
        QLinearGradient g(x - 2, 0, x + 3, 0);
        g.setColorAt(0, QColor(0x70, 0x70, 0x78));
        g.setColorAt(0.5, QColor(0xE8, 0xE8, 0xF0));
        g.setColorAt(1, QColor(0x60, 0x60, 0x68));
        p.setPen(QPen(QBrush(g), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(x - 2.5, 29, 6, 13), 90 * 16, 200 * 16);
    }
    p.setRenderHint(QPainter::Antialiasing, false);

    // Column heads, then the 20 ruled rows.
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(Serif(11, true, true));
    p.setPen(look.rule);
    p.drawText(QRect(13, 44, 20, 13), Qt::AlignRight | Qt::AlignVCenter, "No.");
    p.drawText(QRect(55, 44, 140, 13), Qt::AlignLeft | Qt::AlignVCenter, "To Do");
    p.drawText(QRect(213, 44, 30, 13), Qt::AlignLeft | Qt::AlignVCenter, "Due");
    // Under the check-box column the head rule is faint like the row rules, so a
    // check box in the first row (drawn on a row's own rules) joins it.
    HLine(p, 11, 34, 57, look.rule);
    HLine(p, 35, 52, 57, look.faint);
    HLine(p, 53, 266, 57, look.rule);
    for (int r = 1; r <= 20; ++r) {
        int y = 58 + 17 * (r - 1) + 16;
        HLine(p, 11, 266, y, r == 20 ? look.rule : look.faint);
    }
    VLine(p, 34, 44, 397, look.margin);
    VLine(p, 210, 44, 397, look.margin);

    SmallButton(p, QRect(103, 406, 32, 17), "New", look);
    SmallButton(p, QRect(142, 406, 32, 17), "Edit", look);
    return img;
}

// ---- Address book ----------------------------------------------------------------

// The picture is shown one row higher than its own top (at 0,-1); drawing happens in
// window coordinates, so every place below is where the window's controls are.
QImage DrawAddressBook() {
    const Look& look = ColourLook();
    QImage img = NewImage(429, 308);
    FillLeather(img, img.rect(), look);
    QPainter p(&img);
    p.translate(0, 1);
    Stitches(p, QRect(2, 1, 421, 302), look);

    // Page block: two pages, with the edges of the pages below showing at the bottom.
    QRect left(6, 29, 198, 274), right(204, 29, 194, 274);
    for (int i = 3; i >= 1; --i) {
        p.fillRect(QRect(left.left() + i, left.top() + i, left.width() - i, left.height()), QColor(0xE6, 0xD8, 0xB6));
        p.fillRect(QRect(right.left(), right.top() + i, right.width() - i + 1, right.height()), QColor(0xE6, 0xD8, 0xB6));
        HLine(p, left.left() + i, right.right() - i + 1, left.bottom() + i, look.rule.lighter(130));
    }
    p.resetTransform();
    FillPaper(img, left.translated(0, 1), look);
    FillPaper(img, right.translated(0, 1), look);
    p.translate(0, 1);
    // The fold.
    for (int i = 0; i < 7; ++i) {
        QColor c = look.paper.darker(100 + (7 - i) * 2);
        VLine(p, 203 - i, 30, 301, c);
        VLine(p, 204 + i, 30, 301, c);
    }
    VLine(p, 203, 29, 302, look.rule);
    HLine(p, 6, 397, 29, look.rule.lighter(120));

    GiltTitle(p, QRect(8, 1, 130, 25), "Address Book", 18, look);

    // Left page: a thin ruled frame around the name lines.
    p.setPen(QPen(look.faint, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(12, 40, 187, 230));
    p.setFont(Serif(10, true, true));
    p.setPen(look.rule);
    p.drawText(QRect(16, 30, 120, 10), Qt::AlignLeft | Qt::AlignVCenter, "Names");

    // Right page: the card of the current entry.
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(Serif(10, true, true));
    p.drawText(QRect(211, 52, 100, 13), Qt::AlignLeft | Qt::AlignVCenter, "Name");
    HLine(p, 210, 394, 85, look.rule);
    p.setFont(Sans(8, false));
    p.setPen(look.rule);
    p.drawText(QRect(211, 91, 20, 15), Qt::AlignLeft | Qt::AlignVCenter, "Org.");
    p.drawText(QRect(211, 110, 20, 15), Qt::AlignLeft | Qt::AlignVCenter, "Addr.");
    p.setFont(Sans(9, false));
    const char* phones[4] = {"Work:", "Home:", "Fax:", "E-Mail:"};
    for (int i = 0; i < 4; ++i)
        p.drawText(QRect(212, 164 + 10 * i, 44, 14), Qt::AlignLeft | Qt::AlignVCenter, phones[i]);
    for (int i = 0; i < 4; ++i) DottedRule(p, 258, 394, 174 + 10 * i, look.faint);
    DottedRule(p, 232, 394, 106, look.faint);
    p.setFont(Serif(10, true, true));
    p.drawText(QRect(214, 211, 100, 13), Qt::AlignLeft | Qt::AlignVCenter, "Notes");
    HLine(p, 212, 394, 224, look.rule);
    // Under each of the notes label's four lines (12 pixels apart), where the letters stand.
    for (int y = 236; y <= 272; y += 12) DottedRule(p, 214, 394, y, look.faint);
    return img;
}

QImage DrawAddressTabs(int tab, const QImage& book) {
    const Look& look = ColourLook();
    int w = tab == 1 ? 28 : 25, h = tab == 1 ? 258 : 257;
    // Start from the book itself so the strip continues the page and the cover.
    QImage img = Crop(book, QRect(395, 34 + 1, w, h));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int band = 258 / 8;
    static const char* const letters[8][3] = {{"A", "B", "C"}, {"D", "E", "F"}, {"G", "H", "I"}, {"J", "K", "L"},
                                              {"M", "N", "O"}, {"P", "Q", "R"}, {"S", "T", "U"}, {"V", "-", "Z"}};
    // Each tab its own tint; the tab in front has the colour of the page and joins it.
    static const QColor tints[8] = {QColor(0xE8, 0xC8, 0xB8), QColor(0xD8, 0xDC, 0xB0), QColor(0xC8, 0xD8, 0xC8),
                                    QColor(0xC8, 0xD4, 0xE0), QColor(0xD8, 0xC8, 0xDC), QColor(0xE8, 0xD8, 0xB0),
                                    QColor(0xD8, 0xD0, 0xC0), QColor(0xE0, 0xC8, 0xC8)};
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 8; ++i) {
            bool front = i + 1 == tab;
            if (front != (pass == 1)) continue;
            QRectF t(front ? 0 : 3, i * band + 1, (front ? w - 1 : w - 4) - (front ? 0 : 3) + (front ? 0.5 : 0.5),
                     band - 2);
            QPainterPath path;
            double r = 5;
            path.moveTo(t.left(), t.top());
            path.lineTo(t.right() - r, t.top());
            path.quadTo(t.right(), t.top(), t.right(), t.top() + r);
            path.lineTo(t.right(), t.bottom() - r);
            path.quadTo(t.right(), t.bottom(), t.right() - r, t.bottom());
            path.lineTo(t.left(), t.bottom());
            if (!front) path.closeSubpath();
            QLinearGradient g(t.topLeft(), t.topRight());
            QColor base = front ? look.paper : tints[i];
            g.setColorAt(0, base);
            g.setColorAt(1, base.darker(front ? 103 : 110));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPath(path);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(front ? look.giltDark : look.rule, front ? 1.2 : 0.9));
            p.drawPath(path);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setFont(Sans(9, true));
            p.setPen(front ? look.red : look.ink);
            for (int k = 0; k < 3; ++k)
                p.drawText(QRectF(t.left() + 1, t.top() + 2 + k * 9, t.width() - 2, 9), Qt::AlignCenter, letters[i][k]);
        }
    }
    return img;
}

} // namespace art::detail
