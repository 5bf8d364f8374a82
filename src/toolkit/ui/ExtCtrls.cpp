/*
 * Draws and runs a set of simple controls on top of Qt: a bitmap view, a bevelled container, bevel
 * lines, geometric figures, a bar gauge, a scrolling area and a timer. The visual setters store a
 * value and queue a repaint with update(), so several changes in a row can end in one paintEvent,
 * which works everything out again from the stored fields. The container also realigns its
 * children when its frame changes, and the scrolling area recomputes its bar limits when its
 * content size or viewport changes. The timer paints nothing; its setters go through one restart
 * step.
 */
#include "toolkit/ui/ExtCtrls.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace tk {

namespace {

const QColor Highlight(0xFF, 0xFF, 0xFF);
const QColor Shadow(0x80, 0x80, 0x80);

// Frame3D: width rings, top/left in one colour, bottom/right in the other; r shrinks.
void Frame3D(QPainter& p, QRect& r, const QColor& top, const QColor& bottom, int width) {
    // Stops early once r is used up, so a width too large for the control is harmless. A 10x10
    // rectangle with width 2 leaves r at 6x6 for the caller to go on with. The second colour is
    // drawn last and so owns the top-right and bottom-left corner pixels.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.setPen(top);
        p.drawLine(r.left(), r.bottom(), r.left(), r.top());
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.setPen(bottom);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
        r.adjust(1, 1, -1, -1);
    }
}

QImage TransparentCorner(const QImage& src) {
    // A null image has no corner pixel to read.
    if (src.isNull()) return src;
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    // The key is read before the loop, which clears this pixel too. Alpha is masked off, so pixels
    // match on colour alone: 0xFF00FF00 gives the key 0x00FF00.
    const QRgb key = img.pixel(0, img.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    return img;
}

} // namespace

// ---- Image ----

Image::Image(QWidget* parent) : Control(parent) { resize(105, 105); }

void Image::SetPicture(const Bitmap& b) {
    Pic = b;
    Dirty = true;
    // An empty picture leaves the control at its present size.
    if (Auto && !Pic.Empty()) resize(Pic.Width(), Pic.Height());
    update();
}
void Image::SetStretch(bool s) {
    Str = s;
    update();
}
void Image::SetCenter(bool c) {
    Cen = c;
    update();
}
void Image::SetAutoSize(bool a) {
    Auto = a;
    if (Auto && !Pic.Empty()) resize(Pic.Width(), Pic.Height());
}
void Image::SetTransparent(bool t) {
    Transp = t;
    // The mask is built only while transparency is on, so turning it on must force a rebuild in
    // the next paintEvent.
    Dirty = true;
    update();
}

void Image::paintEvent(QPaintEvent*) {
    if (Pic.Empty()) return;
    QPainter p(this);
    // The masked copy is cached, since scanning all pixels on each paint would be slow. Dirty is
    // cleared below even when no mask was made; that works because SetTransparent sets it again.
    if (Transp && Dirty) Masked = TransparentCorner(Pic.Image());
    Dirty = false;
    const QImage& img = Transp ? Masked : Pic.Image();
    // Stretching wins over centring. A centred picture larger than the control gets a negative
    // offset and is cropped on both sides: 205 pixels in a width of 105 start at -50.
    if (Str) p.drawImage(rect(), img); // nearest pixel: rows and columns dropped or repeated
    else if (Cen) p.drawImage(QPoint((width() - img.width()) / 2, (height() - img.height()) / 2), img);
    else p.drawImage(QPoint(0, 0), img);
}

// ---- Panel ----

Panel::Panel(QWidget* parent) : Control(parent) { resize(185, 41); }

void Panel::SetCaption(const std::string& c) {
    Text = c;
    update();
}
void Panel::SetBevelOuter(TPanelBevel b) {
    Outer = b;
    // The bevel counts towards InsideRect, so the children's room may have changed.
    RealignChildren(this);
    update();
}
void Panel::SetBevelInner(TPanelBevel b) {
    Inner = b;
    RealignChildren(this);
    update();
}
void Panel::SetBevelWidth(int w) {
    // At least 1: a bevel is removed with bvNone, not with a zero width.
    BevW = std::max(1, w);
    RealignChildren(this);
    update();
}
void Panel::SetBorderWidth(int w) {
    BordW = std::max(0, w);
    RealignChildren(this);
    update();
}
void Panel::SetAlignment(TAlignment a) {
    Alig = a;
    update();
}

QRect Panel::InsideRect() const {
    // The terms match the rings paintEvent draws; keep the two in step. With both bevels on, BevW
    // 2 and BordW 3, the inset is 2 + 3 + 2 = 7 on each side.
    const int inset = (Outer != bvNone ? BevW : 0) + BordW + (Inner != bvNone ? BevW : 0);
    return rect().adjusted(inset, inset, -inset, -inset);
}

void Panel::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    RealignChildren(this);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    const QColor face = QColorOf(Clr);
    if (Outer != bvNone)
        Frame3D(p, r, Outer == bvRaised ? Highlight : Shadow, Outer == bvRaised ? Shadow : Highlight, BevW);
    // Frame3D shrinks r from ring to ring, so the order outer bevel, border, inner bevel matters.
    // The border is drawn in the face colour and shows only as a gap between the bevels.
    Frame3D(p, r, face, face, BordW);
    if (Inner != bvNone)
        Frame3D(p, r, Inner == bvRaised ? Highlight : Shadow, Inner == bvRaised ? Shadow : Highlight, BevW);
    // What is left of r is the inside; the caption is laid out in it and so stays clear of the
    // frame.
    p.fillRect(r, face);
    if (!Text.empty()) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const int h = Alig == taCenter ? Qt::AlignHCenter : Alig == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
        p.drawText(r, h | Qt::AlignVCenter | Qt::TextSingleLine, QStr(Text));
    }
}

// ---- Bevel ----

Bevel::Bevel(QWidget* parent) : Control(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(50, 50);
}

void Bevel::SetShape(TBevelShape s) {
    Shp = s;
    update();
}
void Bevel::SetStyle(TBevelStyle s) {
    Sty = s;
    update();
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The light seems to come from the top left: lowered puts the dark colour first, raised the
    // light one.
    const QColor c1 = Sty == bsLowered ? Shadow : Highlight;
    const QColor c2 = Sty == bsLowered ? Highlight : Shadow;
    const int w = width(), h = height();
    auto box = [&p](QRect r, const QColor& a, const QColor& b) {
        p.setPen(a);
        p.drawLine(r.left(), r.bottom(), r.left(), r.top());
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        p.setPen(b);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
    };
    auto line = [&p](const QColor& c, int x1, int y1, int x2, int y2) {
        p.setPen(c);
        p.drawLine(x1, y1, x2, y2);
    };
    switch (Shp) {
    case bsBox: box(QRect(0, 0, w, h), c1, c2); break;
    case bsFrame:
        // Two offset boxes give the etched look.
        box(QRect(1, 1, w - 1, h - 1), c2, c2);
        // Drawn second, so c1 covers c2 where the boxes cross. At 50x50 this one spans pixels 0 to
        // 48 and the other 1 to 49.
        box(QRect(0, 0, w - 1, h - 1), c1, c1);
        break;
    case bsTopLine:
        line(c1, 0, 0, w - 1, 0);
        line(c2, 0, 1, w - 1, 1);
        break;
    case bsBottomLine:
        // The pair takes the last two rows: 48 and 49 at a height of 50.
        line(c1, 0, h - 2, w - 1, h - 2);
        line(c2, 0, h - 1, w - 1, h - 1);
        break;
    case bsLeftLine:
        line(c1, 0, 0, 0, h - 1);
        line(c2, 1, 0, 1, h - 1);
        break;
    case bsRightLine:
        line(c1, w - 2, 0, w - 2, h - 1);
        line(c2, w - 1, 0, w - 1, h - 1);
        break;
    case bsSpacer: break;
    }
}

// ---- Shape ----

Shape::Shape(QWidget* parent) : Control(parent) { resize(65, 65); }

void Shape::SetShape(TShapeType s) {
    Kind = s;
    update();
}
void Shape::SetPen(const TPen& p) {
    Pn = p;
    update();
}
void Shape::SetBrush(const TBrush& b) {
    Br = b;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int pw = std::max(0, Pn.Width);
    // The pen is centred on the outline, so the figure moves in by half its width to keep the
    // stroke inside the control. At 65 pixels with a pen of 3, x is 1 and w is 63; the outline
    // runs from 1 to 63 and the stroke covers 0 to 64.
    int x = pw / 2, y = pw / 2;
    int w = width() - pw + 1, h = height() - pw + 1;
    // Width 0 is drawn with a pen of 1 below, so it needs the same size as width 1: 65 for a
    // 65-pixel control.
    if (pw == 0) {
        --w;
        --h;
    }
    const int s = std::min(w, h);
    // The equal-sided kinds take the shorter side and centre it: 65x41 with a pen of 1 gives s =
    // 41 and moves x by 12.
    if (Kind == stSquare || Kind == stRoundSquare || Kind == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    QPen pen(QColorOf(Pn.Color));
    pen.setWidth(std::max(1, pw));
    pen.setStyle(QtPenStyle(Pn.Style));
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Br.Style == bsClear ? QBrush(Qt::NoBrush) : QBrush(QColorOf(Br.Color)));
    // Qt's outline of a QRect reaches one pixel beyond its width and height, hence the -1.
    const QRect r(x, y, w - 1, h - 1);
    switch (Kind) {
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
    case stRoundRect:
    case stRoundSquare: p.drawRoundedRect(r, s / 4.0, s / 4.0); break;
    default: p.drawRect(r); break;
    }
}

// ---- Gauge ----

Gauge::Gauge(QWidget* parent) : Control(parent) { resize(100, 100); }

void Gauge::SetMinValue(int v) {
    Min = v;
    update();
}
void Gauge::SetMaxValue(int v) {
    Max = v;
    update();
}
void Gauge::SetProgress(int v) {
    // The bounds are sorted first because std::clamp is undefined when the lower one exceeds the
    // upper.
    Prog = std::clamp(v, std::min(Min, Max), std::max(Min, Max));
    update();
}
void Gauge::SetForeColor(TColor c) {
    Fore = c;
    update();
}
void Gauge::SetBackColor(TColor c) {
    Back = c;
    update();
}
void Gauge::SetShowText(bool s) {
    ShowTxt = s;
    update();
}

int Gauge::PercentDone() const {
    if (Max <= Min) return 0;
    // Widened before the multiplication so that large ranges don't overflow. The division
    // truncates: 2 of 0 to 3 gives 66.
    return int((long long)(Prog - Min) * 100 / (Max - Min));
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect in = rect().adjusted(1, 1, -1, -1);
    p.fillRect(in, QColorOf(Back));
    // The bar's length comes from the pixel width, not from the rounded percentage, so it moves
    // more finely on wide gauges. At a width of 100 the inside is 98, and progress 50 of 0 to 100
    // fills 49.
    const int done = Max > Min ? int((long long)in.width() * (Prog - Min) / (Max - Min)) : 0;
    const QRect bar(in.left(), in.top(), done, in.height());
    p.fillRect(bar, QColorOf(Fore));
    if (!ShowTxt) return;
    // The percentage in the font colour over the empty part, in the background
    // colour over the bar.
    const QString text = QString::number(PercentDone()) + QLatin1Char('%');
    p.setFont(font());
    p.save();
    // The text is drawn twice at the same place under complementary clips, so a digit lying across
    // the bar's end changes colour exactly there.
    p.setClipRect(QRect(in.left() + done, in.top(), in.width() - done, in.height()));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(in, Qt::AlignCenter, text);
    p.restore();
    p.setClipRect(bar);
    p.setPen(QColorOf(Back));
    p.drawText(in, Qt::AlignCenter, text);
}

// ---- ScrollBox ----

ScrollBox::ScrollBox(QWidget* parent) : Control(parent) {
    resize(185, 41);
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    UpdateRanges();
}

void ScrollBox::SetHorzRange(int range) {
    // A negative size counts as no content.
    HRange = std::max(0, range);
    UpdateRanges();
}
int ScrollBox::HorzPosition() const { return horizontalScrollBar()->value(); }
void ScrollBox::SetHorzPosition(int pos) { horizontalScrollBar()->setValue(pos); }
void ScrollBox::SetHorzIncrement(int step) { horizontalScrollBar()->setSingleStep(step); }
// Either value replaces the as-needed policy set in the constructor.
void ScrollBox::SetHorzVisible(bool v) { setHorizontalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff); }
void ScrollBox::SetVertRange(int range) {
    VRange = std::max(0, range);
    UpdateRanges();
}
int ScrollBox::VertPosition() const { return verticalScrollBar()->value(); }
void ScrollBox::SetVertPosition(int pos) { verticalScrollBar()->setValue(pos); }
void ScrollBox::SetVertIncrement(int step) { verticalScrollBar()->setSingleStep(step); }
void ScrollBox::SetVertVisible(bool v) { setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff); }
void ScrollBox::SetBorderStyle(bool single) { setFrameShape(single ? QFrame::StyledPanel : QFrame::NoFrame); }

void ScrollBox::UpdateRanges() {
    const QSize vp = viewport()->size();
    // Content of 500 in a viewport of 185 scrolls from 0 to 315. Content that fits gives a maximum
    // of 0, which hides an as-needed bar. Qt pulls the current position back into a range that
    // shrinks.
    horizontalScrollBar()->setRange(0, std::max(0, HRange - vp.width()));
    horizontalScrollBar()->setPageStep(std::max(1, vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, VRange - vp.height()));
    verticalScrollBar()->setPageStep(std::max(1, vp.height()));
}

void ScrollBox::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    // A bar that appears or goes changes the viewport too, and that resize also comes through
    // here.
    UpdateRanges();
}

void ScrollBox::scrollContentsBy(int, int) {
    // No pixels are shifted: the whole viewport is repainted, as OnPaint draws according to the
    // new positions.
    viewport()->update();
    if (OnScrolled) OnScrolled(this);
}

void ScrollBox::paintEvent(QPaintEvent* e) {
    // A scroll area must be painted on its viewport, not on the widget itself. The painter is not
    // moved by the scroll position; the handler has to allow for it.
    QPainter p(viewport());
    p.fillRect(e->rect(), QColorOf(Clr));
    if (!OnPaint) return;
    Canvas c(p);
    c.Font = Font();
    const QRect r = e->rect();
    // QRect's right and bottom are the last pixels inside, while the clip passed on ends one past
    // them: 0 to 184 becomes 0 to 185.
    OnPaint(this, c, Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
}

// ---- Timer ----

Timer::Timer(QObject* parent) : QObject(parent) {
    QObject::connect(&T, &QTimer::timeout, this, [this] {
        // OnTimer is looked up at each tick, so it may be set or replaced while the timer runs.
        // Its sender is null.
        if (OnTimer) OnTimer(nullptr);
    });
    // Enabled is on by default, so the timer is already counting when the constructor returns.
    Restart();
}

void Timer::SetInterval(int ms) {
    Ms = ms;
    Restart();
}
void Timer::SetEnabled(bool e) {
    On = e;
    Restart();
}
void Timer::Restart() {
    // Starting a running QTimer begins the interval afresh, so setting even the same value delays
    // the next tick. An interval of 0 or less stops it, where a QTimer given 0 would fire
    // continuously.
    if (On && Ms > 0) T.start(Ms);
    else T.stop();
}

} // namespace tk
