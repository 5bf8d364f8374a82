/*
 * Keeps two mask-shaped top-level windows above the others, one for a rectangle's outline and one
 * for a picture. Impl makes each window when it is first needed and reuses it, so hiding does not
 * destroy it. The Show methods set the geometry and mask before the window becomes visible, then
 * raise it. The remembered rectangles keep their last values after a hide.
 */
#include "toolkit/ui/Overlay.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace tk {
namespace {

Qt::WindowFlags OverlayFlags() {
    // Bypassing the X11 window manager keeps it from placing or decorating the window, so the
    // window lands on the coordinates it is given.
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint;
}

class OverlayWindow : public QWidget {
public:
    OverlayWindow() : QWidget(nullptr, OverlayFlags()) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt does not clear the background first; paintEvent has to cover the pixels that the mask
        // lets through.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    QImage Picture; // empty: an outline
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!Picture.isNull()) {
            p.drawImage(0, 0, Picture);
            return;
        }
        // Dashes of four pixels, black and white, around the edge.
        const int w = width(), h = height();
        // Steps 0 to 3 are black, 4 to 7 white, 8 to 11 black again.
        auto dash = [&](int x, int y, int i) { p.fillRect(x, y, 1, 1, (i / 4) % 2 ? Qt::white : Qt::black); };
        // One counter runs clockwise through all four edges, so the dashes continue round the
        // corners. Each loop leaves out the corners already drawn: a 5 by 4 window takes 5 + 3 + 4
        // + 2 = 14 steps.
        int i = 0;
        for (int x = 0; x < w; ++x) dash(x, 0, i++);
        for (int y = 1; y < h; ++y) dash(w - 1, y, i++);
        for (int x = w - 2; x >= 0; --x) dash(x, h - 1, i++);
        for (int y = h - 2; y > 0; --y) dash(0, y, i++);
    }
};

void RaiseOnTop(QWidget& w) {
    if (QGuiApplication::platformName() != "offscreen") w.raise(); // offscreen has no stacking
}

} // namespace

struct Overlay::Impl {
    std::unique_ptr<OverlayWindow> Outline;
    std::unique_ptr<OverlayWindow> Picture;
    Rect OutlineR;
    Rect PictureR;

    OverlayWindow& Need(std::unique_ptr<OverlayWindow>& w) {
        if (!w) w = std::make_unique<OverlayWindow>();
        return *w;
    }
};

Overlay& Overlay::Instance() {
    // Never destroyed: its windows must not outlive the application object's teardown.
    static Overlay* o = new Overlay;
    return *o;
}

Overlay::Overlay() : P(std::make_unique<Impl>()) {}
Overlay::~Overlay() = default;

void Overlay::ShowOutline(const Rect& r) {
    OverlayWindow& w = P->Need(P->Outline);
    const int width = std::max(r.Width(), 1), height = std::max(r.Height(), 1);
    // Compared before OutlineR is overwritten. A pure move keeps the mask and needs no repaint,
    // which keeps dragging cheap.
    const bool resized = P->OutlineR.Width() != r.Width() || P->OutlineR.Height() != r.Height() || !w.isVisible();
    P->OutlineR = r;
    w.setGeometry(r.Left, r.Top, width, height);
    if (resized) {
        QRegion ring(0, 0, width, height);
        // A 10 by 6 outline loses its inner 8 by 4 and keeps 28 edge pixels. At two pixels or less
        // in either direction there is no inside to cut out.
        if (width > 2 && height > 2) ring -= QRegion(1, 1, width - 2, height - 2);
        w.setMask(ring);
        w.update();
    }
    if (!w.isVisible()) w.show();
    RaiseOnTop(w);
}

void Overlay::HideOutline() {
    if (P->Outline) P->Outline->hide();
}

bool Overlay::OutlineVisible() const { return P->Outline && P->Outline->isVisible(); }
Rect Overlay::OutlineRect() const { return P->OutlineR; }

void Overlay::ShowPicture(const Bitmap& image, const Bitmap& mask, Point at) {
    OverlayWindow& w = P->Need(P->Picture);
    const int width = std::max(image.Width(), 1), height = std::max(image.Height(), 1);
    w.Picture = image.Empty() ? QImage(1, 1, QImage::Format_RGB32) : image.Image();
    // Black mask pixels are the shape.
    QImage shape(width, height, QImage::Format_MonoLSB);
    shape.setColorTable({0xFFFFFFFFu, 0xFF000000u});
    // Starts with no pixel in the shape, so parts of the image beyond a smaller mask stay hidden.
    shape.fill(0);
    for (int y = 0; y < std::min(height, mask.Height()); ++y)
        for (int x = 0; x < std::min(width, mask.Width()); ++x)
            if (mask.Pixel(x, y) == clBlack) shape.setPixel(x, y, 1);
    w.setGeometry(at.X, at.Y, width, height);
    w.setMask(QBitmap::fromImage(shape));
    P->PictureR = {at.X, at.Y, at.X + width, at.Y + height};
    w.update();
    if (!w.isVisible()) w.show();
    RaiseOnTop(w);
}

void Overlay::MovePicture(Point at) {
    // Before the first ShowPicture there is no window to move.
    if (!P->Picture) return;
    P->Picture->move(at.X, at.Y);
    // The new rectangle is built from the old width and height before it is assigned, so the size
    // is kept.
    P->PictureR = {at.X, at.Y, at.X + P->PictureR.Width(), at.Y + P->PictureR.Height()};
}

void Overlay::HidePicture() {
    if (P->Picture) P->Picture->hide();
}

bool Overlay::PictureVisible() const { return P->Picture && P->Picture->isVisible(); }
Rect Overlay::PictureRect() const { return P->PictureR; }

// Makes the window when there is none yet, but does not show it.
QWidget* Overlay::OutlineWindow() { return &P->Need(P->Outline); }
QWidget* Overlay::PictureWindow() { return &P->Need(P->Picture); }

} // namespace tk
