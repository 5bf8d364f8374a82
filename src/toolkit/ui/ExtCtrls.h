#pragma once
// Pictures, panels, bevels, shapes, the bar gauge and the timer.
#include "toolkit/ui/Controls.h"

#include <QAbstractScrollArea>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <string>

namespace tk {

// Shows a bitmap: at the top-left, centred (Center) or stretched to the control
// (Stretch, dropping rows and columns). AutoSize takes the picture's size.
// Transparent leaves the pixels of the bottom-left pixel's colour unpainted.
// Changes made through Picture() repaint the control.
class Image : public Control<QWidget> {
public:
    explicit Image(QWidget* parent);
    Bitmap& Picture() {
        update();
        Dirty = true;
        return Pic;
    }
    const Bitmap& Picture() const { return Pic; }
    void SetPicture(const Bitmap& b);
    bool Stretch() const { return Str; }
    void SetStretch(bool s);
    bool Center() const { return Cen; }
    void SetCenter(bool c);
    bool AutoSize() const { return Auto; }
    void SetAutoSize(bool a);
    bool Transparent() const { return Transp; }
    void SetTransparent(bool t);

protected:
    bool FillsBackground() const override { return false; }
    void paintEvent(QPaintEvent*) override;

private:
    Bitmap Pic;
    bool Str = false, Cen = false, Auto = false, Transp = false, Dirty = true;
    QImage Masked;
};

enum TPanelBevel { bvNone, bvLowered, bvRaised };

// A container with an outer bevel, a border, an inner bevel and a caption.
class Panel : public Control<QWidget> {
public:
    explicit Panel(QWidget* parent);
    std::string Caption() const { return Text; }
    void SetCaption(const std::string& c);
    TPanelBevel BevelOuter() const { return Outer; }
    TPanelBevel BevelInner() const { return Inner; }
    void SetBevelOuter(TPanelBevel b);
    void SetBevelInner(TPanelBevel b);
    int BevelWidth() const { return BevW; }
    void SetBevelWidth(int w);
    int BorderWidth() const { return BordW; }
    void SetBorderWidth(int w);
    TAlignment Alignment() const { return Alig; }
    void SetAlignment(TAlignment a);
    // The part of the panel inside its bevels and border.
    QRect InsideRect() const;

protected:
    bool FillsBackground() const override { return false; }
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::string Text;
    TPanelBevel Outer = bvRaised, Inner = bvNone;
    int BevW = 1, BordW = 0;
    TAlignment Alig = taCenter;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// Lines and frames in the 3-D colours. Mouse events pass through to what lies
// below.
class Bevel : public Control<QWidget> {
public:
    explicit Bevel(QWidget* parent);
    TBevelShape Shape() const { return Shp; }
    void SetShape(TBevelShape s);
    TBevelStyle Style() const { return Sty; }
    void SetStyle(TBevelStyle s);

protected:
    bool FillsBackground() const override { return false; }
    void paintEvent(QPaintEvent*) override;

private:
    TBevelShape Shp = bsBox;
    TBevelStyle Sty = bsLowered;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A figure drawn with a pen and a brush; square and circle are centred.
class Shape : public Control<QWidget> {
public:
    explicit Shape(QWidget* parent);
    TShapeType ShapeType() const { return Kind; }
    void SetShape(TShapeType s);
    const TPen& Pen() const { return Pn; }
    void SetPen(const TPen& p);
    const TBrush& Brush() const { return Br; }
    void SetBrush(const TBrush& b);

protected:
    bool FillsBackground() const override { return false; }
    void paintEvent(QPaintEvent*) override;

private:
    TShapeType Kind = stRectangle;
    TPen Pn;
    TBrush Br;
};

// A horizontal bar gauge with the percentage written over it.
class Gauge : public Control<QWidget> {
public:
    explicit Gauge(QWidget* parent);
    int MinValue() const { return Min; }
    int MaxValue() const { return Max; }
    int Progress() const { return Prog; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    void SetProgress(int v);
    // (Progress - Min) * 100 / (Max - Min), 0 when the range is empty.
    int PercentDone() const;
    TColor ForeColor() const { return Fore; }
    void SetForeColor(TColor c);
    TColor BackColor() const { return Back; }
    void SetBackColor(TColor c);
    bool ShowText() const { return ShowTxt; }
    void SetShowText(bool s);

protected:
    bool FillsBackground() const override { return false; }
    void paintEvent(QPaintEvent*) override;

private:
    int Min = 0, Max = 100, Prog = 0;
    TColor Fore = clBlack, Back = clWhite;
    bool ShowTxt = true;
};

// A scrolling window: content larger than the control, painted by OnPaint in
// client coordinates (the visible part starts at the scroll positions), scroll
// bars that follow the thumb live. Range is the content size; the bar can move
// up to Range - client size.
class ScrollBox : public Control<QAbstractScrollArea> {
public:
    explicit ScrollBox(QWidget* parent);
    int HorzRange() const { return HRange; }
    void SetHorzRange(int range);
    int HorzPosition() const;
    void SetHorzPosition(int pos);
    void SetHorzIncrement(int step);
    // Shown even when the content fits.
    void SetHorzVisible(bool v);
    int VertRange() const { return VRange; }
    void SetVertRange(int range);
    int VertPosition() const;
    void SetVertPosition(int pos);
    void SetVertIncrement(int step);
    void SetVertVisible(bool v);
    void SetBorderStyle(bool single);
    int ClientWidth() const { return viewport()->width(); }
    int ClientHeight() const { return viewport()->height(); }
    std::function<void(QWidget* sender, Canvas& canvas, const Rect& clip)> OnPaint;
    TNotifyEvent OnScrolled;

protected:
    bool FillsBackground() const override { return false; }
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateRanges();
    int HRange = 0, VRange = 0;
};

// Runs OnTimer every Interval milliseconds while Enabled (on by default).
class Timer : public QObject {
public:
    explicit Timer(QObject* parent);
    std::string Name() const { return StdStr(objectName()); }
    void SetName(const std::string& n) { setObjectName(QStr(n)); }
    int Interval() const { return Ms; }
    void SetInterval(int ms);
    bool Enabled() const { return On; }
    void SetEnabled(bool e);
    bool Running() const { return T.isActive(); }
    TNotifyEvent OnTimer;

private:
    void Restart();
    QTimer T;
    int Ms = 1000;
    bool On = true;
};

} // namespace tk
