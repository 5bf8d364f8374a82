/*
 * Implements the toolkit's standard controls on top of Qt widgets, giving them the events, sizes
 * and look that forms written for the toolkit expect. Qt signals and overridden event handlers
 * feed OnClick, OnChange, OnScroll and similar callbacks, often after the control has updated its
 * own state so the callback sees the new one. Several controls change themselves from inside a
 * change signal and use a flag to ignore the echo. Text fields drop characters that Windows-1252
 * cannot hold as they come in. Glyphs are strips of equal pictures side by side, with the
 * bottom-left pixel naming the transparent colour.
 */
#include "toolkit/ui/StdCtrls.h"

#include "toolkit/ui/Form.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/ui/Sound.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QValidator>

#include <cctype>

namespace tk {

namespace {

// Caption without its '&' markers ("&&" stays one '&').
std::string StripAmpersands(const std::string& s) {
    // "Save && &Exit" becomes "Save & Exit". A single '&' at the very end has nothing to mark and
    // is dropped.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            out += s[i];
        } else if (s[i] != '&') {
            out += s[i];
        }
    }
    return out;
}

int HorizontalFlag(TAlignment a) {
    return a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
}

// A picture with its bottom-left pixel's colour made transparent.
QImage WithTransparentCorner(const QImage& src) {
    if (src.isNull()) return src;
    QImage img = src.convertToFormat(QImage::Format_ARGB32);
    // Alpha is masked off, so only the colour is compared. Pixels of that colour inside the
    // picture turn transparent too, not just those joined to the corner.
    const QRgb key = img.pixel(0, img.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
    return img;
}

// The disabled look of a picture: its dark pixels as an etched grey.
QImage Etched(const QImage& glyph) {
    QImage out(glyph.size(), QImage::Format_ARGB32);
    out.fill(0);
    QPainter p(&out);
    QImage mask(glyph.size(), QImage::Format_ARGB32);
    // The white copy goes down first, one pixel right and below, then the grey one over it; the
    // white left showing at the edges gives the engraved look.
    for (int pass = 0; pass < 2; ++pass) {
        const QRgb c = pass == 0 ? 0xFFFFFFFF : 0xFF808080;
        mask.fill(0);
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) {
                const QRgb s = glyph.pixel(x, y);
                // Transparent pixels and light ones are left out: silver 0xC0C0C0 has a grey value
                // of exactly 192 and is not drawn, so button-face shades do not become part of the
                // outline.
                if (qAlpha(s) && qGray(s) < 192) mask.setPixel(x, y, c);
            }
        p.drawImage(pass == 0 ? QPoint(1, 1) : QPoint(0, 0), mask);
    }
    return out;
}

// Accepts leading spaces, one optional sign and then digits up to the end; an empty text, a lone
// sign or a trailing space fails. On failure out keeps its old value, which callers may rely on.
bool ParseInt(const std::string& text, int& out) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
    if (i >= text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        v = v * 10 + (text[i] - '0');
        // Checked at each digit so that v cannot overflow however long the text is. 2147483648 is
        // still let through here because it is valid with a minus sign; the range test after the
        // loop refuses it when positive.
        if (v > 2147483648LL) return false;
    }
    v = neg ? -v : v;
    if (v > 2147483647LL || v < -2147483648LL) return false;
    out = int(v);
    return true;
}

void Draw3DFrame(QPainter& p, QRect r, QColor topLeft, QColor bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.left(), r.bottom(), r.left(), r.top());
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    // Drawn second, so the bottom-right colour owns the two corners both pairs of lines share.
    p.setPen(bottomRight);
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
}

} // namespace

// ---- Label ----

Label::Label(QWidget* parent) : Control(parent) { resize(65, 13); }

std::string Label::ShownText() const { return Accel ? StripAmpersands(Text) : Text; }

void Label::SetShowAccelChar(bool a) {
    // Whether '&' is a marker or plain text changes the measured width as well as the shortcut, so
    // both are worked out again.
    Accel = a;
    AdjustSize();
    UpdateShortcut();
    update();
}

void Label::SetCaption(const std::string& c) {
    Text = c;
    AdjustSize();
    UpdateShortcut();
    update();
}

void Label::SetFocusControl(QWidget* w) {
    Focus = w;
    UpdateShortcut();
}

void Label::UpdateShortcut() {
    // The old shortcut goes first, so a changed caption or focus control never leaves two letters
    // active for one label.
    delete Key;
    Key = nullptr;
    if (!Focus || !Accel) return;
    // Alt and the underlined letter move the focus to the labelled control.
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        if (Text[i] != '&') continue;
        // A doubled '&' is a literal character, not a marker: "Salt && &Pepper" gets Alt+P.
        if (Text[i + 1] == '&') {
            ++i;
            continue;
        }
        const QKeySequence seq(QStringLiteral("Alt+") + QChar(std::toupper(static_cast<unsigned char>(Text[i + 1]))));
        Key = new QShortcut(seq, this);
        auto focus = [this] {
            if (Focus && Focus->isEnabled()) Focus->setFocus(Qt::ShortcutFocusReason);
        };
        QObject::connect(Key, &QShortcut::activated, this, focus);
        // Another control of the window has the same letter: each press moves on
        // to the next of them, this label's control in its turn.
        QObject::connect(Key, &QShortcut::activatedAmbiguously, this, focus);
        // Only the first marked letter counts.
        return;
    }
}
void Label::SetAutoSize(bool a) {
    Auto = a;
    AdjustSize();
}
void Label::SetWordWrap(bool w) {
    Wrap = w;
    AdjustSize();
    update();
}
void Label::SetAlignment(TAlignment a) {
    Alig = a;
    update();
}
void Label::SetLayout(TTextLayout l) {
    Lay = l;
    update();
}
void Label::SetTransparent(bool t) {
    Transp = t;
    update();
}
void Label::SetColor(TColor c) {
    Clr = c;
    // A background colour would not be painted on a transparent label, so choosing one makes the
    // label opaque.
    Transp = false;
    update();
}
void Label::SetFont(const TFont& f) {
    Control::SetFont(f);
    AdjustSize();
}
void Label::SetBounds(int l, int t, int w, int h) {
    Control::SetBounds(l, t, w, h);
    // With automatic sizing on, the height given here is replaced by the text's, and so is the
    // width unless the text wraps.
    AdjustSize();
}

void Label::AdjustSize() {
    if (!Auto) return;
    const QFontMetrics fm(font());
    const QString s = QStr(ShownText());
    if (Wrap) {
        // When wrapping, the width is fixed and only the height follows the text. The very tall
        // rectangle keeps the measurement from being limited, and an empty caption still gets the
        // height of one line.
        const QRect br = fm.boundingRect(QRect(0, 0, std::max(1, width()), 100000), Qt::TextWordWrap, s);
        resize(width(), std::max(fm.height(), br.height()));
        return;
    }
    const int w = fm.horizontalAdvance(s), h = fm.height();
    // Remembered before the resize so that a right-justified label grows to the left: at x 100 and
    // 50 wide, shrinking to 30 moves it to x 120 and its right edge stays at 150.
    const int right = x() + width();
    resize(w, h);
    if (Alig == taRightJustify) move(right - w, y());
}

void Label::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!Transp) p.fillRect(rect(), QColorOf(Clr));
    p.setFont(font());
    int flags = (Accel ? int(Qt::TextShowMnemonic) : 0) | HorizontalFlag(Alig);
    flags |= Lay == tlCenter ? Qt::AlignVCenter : Lay == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
    if (Wrap) flags |= Qt::TextWordWrap;
    const QString s = QStr(Text);
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), flags, s);
    } else {
        // Disabled text is drawn twice, white one pixel down and right, then grey on top; the
        // other order would cover the grey.
        p.setPen(Qt::white);
        p.drawText(rect().translated(1, 1), flags, s);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(rect(), flags, s);
    }
}

// ---- Button ----

Button::Button(QWidget* parent) : Control(parent) {
    ClickOnRelease = false;
    // In a dialog an auto-default button takes over the Return key when it gets the focus. With
    // that off, the default is the one chosen through SetDefault.
    setAutoDefault(false);
    resize(75, 25);
    // The signal comes for the keyboard as well as the mouse, so both ways end in the same Click.
    QObject::connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void Button::SetDefault(bool d) {
    Def = d;
    setDefault(d);
}

void Button::Click() {
    // The result is set before OnClick runs, so a handler that finds something wrong can set it
    // back to 0 and keep the form open.
    if (Result != 0)
        if (Form* f = FormOf(this)) f->SetModalResult(Result);
    if (OnClick) OnClick(this);
}

void Button::mousePressEvent(QMouseEvent* e) {
    // A click whose focus change was refused (an OnExit put the focus back) is
    // not a click.
    if (e->button() == Qt::LeftButton && (focusPolicy() & Qt::ClickFocus)) {
        // Qt moves the focus before it delivers the press. If another widget of this window still
        // has it, the move was undone. Accepting the event keeps it from travelling on to the
        // parent.
        QWidget* fw = QApplication::focusWidget();
        if (fw && fw != this && fw->window() == window()) {
            e->accept();
            return;
        }
    }
    Control::mousePressEvent(e);
}

// ---- BitBtn ----

BitBtn::BitBtn(QWidget* parent) : Button(parent) {}

void BitBtn::SetKind(TBitBtnKind k) {
    Knd = k;
    struct KindInfo {
        const char* Caption;
        int Result;
    };
    // Indexed by the kind's value, so the rows have to stay in the order of TBitBtnKind. A result
    // of 0 means that the click itself does not end the form.
    static const KindInfo info[] = {{"", 0},        {"OK", mrOk},        {"Cancel", mrCancel}, {"&Help", 0},
                                    {"&Yes", mrYes}, {"&No", mrNo},      {"&Close", 0},        {"Abort", mrAbort},
                                    {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll}};
    // A custom button keeps the caption and result it already has.
    if (k != bkCustom) {
        SetCaption(info[k].Caption);
        Result = info[k].Result;
    }
    if (k == bkOK || k == bkYes) SetDefault(true);
    if (k == bkCancel || k == bkNo) SetCancel(true);
    // This kind has no result, so it closes the form through OnClick. It replaces a handler set
    // earlier, and a handler assigned afterwards replaces it in turn.
    if (k == bkClose) OnClick = [this](QWidget*) {
        if (Form* f = FormOf(this)) f->Close();
    };
    UpdateIcon();
}

void BitBtn::SetGlyph(const Bitmap& glyph) {
    Gly = glyph;
    UpdateIcon();
}
void BitBtn::SetNumGlyphs(int n) {
    // At least one, because the glyph's width is divided by this number.
    NumGly = std::max(1, n);
    UpdateIcon();
}
void BitBtn::SetLayout(TButtonLayout l) {
    // Mirroring the layout is what moves the icon to the right of the caption; other layout values
    // leave it on the left.
    setLayoutDirection(l == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void BitBtn::UpdateIcon() {
    QIcon icon;
    if (!Gly.Empty()) {
        // A 36 pixel wide glyph with two parts gives w = 18: the part at 0 is the normal picture,
        // the part at 18 the disabled one. With a single part the disabled look is made from the
        // normal picture.
        const int w = Gly.Width() / NumGly;
        const QImage normal = WithTransparentCorner(Gly.Image().copy(0, 0, w, Gly.Height()));
        icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
        const QImage disabled = NumGly > 1 ? WithTransparentCorner(Gly.Image().copy(w, 0, w, Gly.Height())) : Etched(normal);
        icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
        // The icon size follows the part, so the picture is shown at its own size rather than the
        // style's.
        setIconSize(QSize(w, Gly.Height()));
    } else if (Knd == bkOK || Knd == bkCancel || Knd == bkAll || Knd == bkYes || Knd == bkNo) {
        // The standard pictures of the kinds: a check mark, a cross, two checks.
        QImage img(18, 18, QImage::Format_ARGB32);
        img.fill(0);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Strokes one check mark of three points, moved by o inside the 18 by 18 picture; the kind
        // for all uses it twice with different offsets.
        auto check = [&p](QPointF o, QColor c) {
            QPainterPath path;
            path.moveTo(o + QPointF(2, 9));
            path.lineTo(o + QPointF(6, 13));
            path.lineTo(o + QPointF(14, 3));
            p.setPen(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(path);
        };
        if (Knd == bkOK || Knd == bkYes) check({1, 1}, QColor(0, 128, 0));
        if (Knd == bkAll) {
            check({-2, 0}, QColor(0, 128, 0));
            check({3, 3}, QColor(0, 128, 0));
        }
        if (Knd == bkCancel || Knd == bkNo) {
            p.setPen(QPen(QColor(192, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 4), QPointF(14, 14));
            p.drawLine(QPointF(14, 4), QPointF(4, 14));
        }
        p.end();
        icon.addPixmap(QPixmap::fromImage(img), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(Etched(img)), QIcon::Disabled);
        setIconSize(QSize(18, 18));
    }
    // With no glyph and a kind without a standard picture the icon is empty here, which removes
    // one set earlier.
    setIcon(icon);
}

// ---- SpeedButton ----

SpeedButton::SpeedButton(QWidget* parent) : Control(parent) {
    ClickOnRelease = false;
    resize(25, 25);
}

void SpeedButton::SetGroupIndex(int g) {
    Group = g;
    if (Group == 0) SetDown(false);
}
void SpeedButton::SetAllowAllUp(bool a) { AllUp = a; }

void SpeedButton::SetDown(bool d) {
    // Outside a group the button cannot stay down; it only looks pressed while held.
    if (Group == 0) d = false;
    if (d == IsDown) return;
    if (IsDown && !AllUp) return; // one of the group stays down
    IsDown = d;
    if (d && parentWidget()) {
        for (QObject* o : parentWidget()->children()) {
            auto* other = dynamic_cast<SpeedButton*>(o);
            if (other && other != this && other->Group == Group && other->IsDown) {
                // The neighbours of the group are released by writing the field directly, because
                // SetDown(false) would refuse when AllUp is off. Only buttons with the same parent
                // count as one group, and no OnClick runs for those released.
                other->IsDown = false;
                other->update();
            }
        }
    }
    update();
}

void SpeedButton::SetGlyph(const Bitmap& glyph) {
    Gly = glyph;
    update();
}
void SpeedButton::SetNumGlyphs(int n) {
    // Painting knows four parts, in this order: normal, disabled, held, staying down.
    NumGly = std::clamp(n, 1, 4);
    update();
}
void SpeedButton::SetCaption(const std::string& c) {
    Text = c;
    update();
}
void SpeedButton::SetFlat(bool f) {
    IsFlat = f;
    update();
}

void SpeedButton::Click() {
    if (OnClick) OnClick(this);
}

void SpeedButton::mousePressEvent(QMouseEvent* e) {
    Control::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && isEnabled()) {
        Held = true;
        update();
    }
}

void SpeedButton::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasHeld = Held && e->button() == Qt::LeftButton;
    // Cleared before the base handler runs, so code called from there no longer finds the button
    // held.
    if (wasHeld) Held = false;
    Control::mouseReleaseEvent(e);
    if (!wasHeld) return;
    update();
    // Letting go outside the button cancels the press: no change of state and no click.
    if (!rect().contains(e->position().toPoint())) return;
    if (Group != 0) {
        if (IsDown) {
            if (!AllUp) return; // pressing a down button of a group that cannot be all up does nothing
            SetDown(false);
        } else {
            // The state changes before Click, so an OnClick handler reads the new one.
            SetDown(true);
        }
    }
    Click();
}

void SpeedButton::enterEvent(QEnterEvent* e) {
    Control::enterEvent(e);
    Hot = true;
    if (IsFlat) update();
}

void SpeedButton::leaveEvent(QEvent* e) {
    Control::leaveEvent(e);
    Hot = false;
    if (IsFlat) update();
}

void SpeedButton::changeEvent(QEvent* e) {
    Control::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) update();
}

QImage SpeedButton::GlyphPart(int index) const {
    if (Gly.Empty()) return {};
    // In a 64 pixel wide glyph of four parts each is 16 wide, and index 2 is cut from x = 32.
    const int w = Gly.Width() / NumGly;
    return WithTransparentCorner(Gly.Image().copy(index * w, 0, w, Gly.Height()));
}

void SpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const bool sunk = Held || IsDown;
    p.fillRect(r, QColorOf(clBtnFace));
    if (IsDown && !Held) {
        // A button that stays down shows a lighter, dotted face.
        p.fillRect(r.adjusted(2, 2, -2, -2), QBrush(Qt::white, Qt::Dense4Pattern));
    }
    // A flat button has no frame at rest. It gets a thin raised one under the mouse and the full
    // sunken one while held or down.
    if (IsFlat && !sunk && Hot && isEnabled()) {
        Draw3DFrame(p, r, Qt::white, QColor(0x80, 0x80, 0x80));
    } else if (!IsFlat || sunk) {
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QRect in = r.adjusted(1, 1, -2, -2);
        if (sunk) Draw3DFrame(p, in, QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0));
        else {
            Draw3DFrame(p, in, Qt::white, QColor(0x80, 0x80, 0x80));
            Draw3DFrame(p, in.adjusted(1, 1, -1, -1), QColor(0xC0, 0xC0, 0xC0), QColor(0x80, 0x80, 0x80));
        }
    }
    // The picture and the caption move one pixel right and down with a sunken button.
    const int off = sunk ? 1 : 0;
    QImage glyph;
    // The order matters: disabled wins over held, and held over down. A state whose part the strip
    // lacks falls back to the normal picture, except disabled, which is then etched.
    if (!isEnabled()) glyph = NumGly > 1 ? GlyphPart(1) : Etched(GlyphPart(0));
    else if (Held && NumGly > 2) glyph = GlyphPart(2);
    else if (IsDown && NumGly > 3) glyph = GlyphPart(3);
    else glyph = GlyphPart(0);
    const QString caption = QStr(Text);
    const QFontMetrics fm(font());
    const int textH = caption.isEmpty() ? 0 : fm.height();
    const int gh = glyph.isNull() ? 0 : glyph.height();
    // Picture and caption are centred as one block with a gap of 2 when both exist. In a height of
    // 50, a 16 pixel picture and 13 pixel text start at (50 - 16 - 13 - 2) / 2 = 9, and the text
    // at 27.
    int top = (r.height() - gh - textH - (gh && textH ? 2 : 0)) / 2;
    if (!glyph.isNull()) {
        p.drawImage(QPoint((r.width() - glyph.width()) / 2 + off, top + off), glyph);
        top += gh + 2;
    }
    if (!caption.isEmpty()) {
        p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80));
        p.drawText(QRect(off, top + off, r.width(), textH), Qt::AlignHCenter | Qt::TextShowMnemonic, caption);
    }
}

// ---- Edit ----

namespace {

// The texts of the records are Windows-1252: a character it cannot hold is
// refused as it comes in (typed, pasted, dropped), with a beep, so that what the
// field shows is what is saved. Returns whether anything was taken out; pos
// follows the characters that stay.
bool TakeOutUnholdable(QString& text, int* pos) {
    bool out = false;
    QString kept;
    kept.reserve(text.size());
    int newPos = pos ? *pos : 0;
    for (int i = 0; i < text.size();) {
        // A character beyond the 16-bit range takes two units and is kept or dropped as a whole;
        // half a pair on its own is judged by its own value.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const int len = pair ? 2 : 1;
        const uint32_t cp = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (tk::AnsiHolds(cp)) {
            kept += text.mid(i, len);
        } else {
            out = true;
            // Only units before the cursor pull it back. With the cursor at 4 and one refused
            // character at 1 it goes to 3; inside a refused pair at 0, cursor 1, it goes to 0.
            if (pos && i < *pos) newPos -= std::min(len, *pos - i);
        }
        i += len;
    }
    if (out) {
        text = kept;
        if (pos) *pos = newPos;
    }
    return out;
}

class AnsiValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        if (TakeOutUnholdable(input, &pos)) Beep();
        // The input has been corrected in place through the reference, so what is left is
        // acceptable and the line edit takes over the corrected text and cursor.
        return Acceptable;
    }
};

} // namespace

Edit::Edit(QWidget* parent) : Control(parent) {
    ClickOnRelease = true;
    resize(121, 21);
    setValidator(new AnsiValidator(this));
    // Qt sends this signal for text set by code as well as for typing, so OnChange runs in both
    // cases.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
}

void Edit::SetColor(TColor c) {
    Clr = c;
    detail::ApplyColor(this, c, false);
}

// ---- MaskEdit ----

MaskEdit::MaskEdit(QWidget* parent) : Edit(parent) {}

// Translates the mask into Qt's input mask and fills Literals with one entry per shown position:
// '\0' where the user types, otherwise the fixed character. "99/99/0000;1;_" becomes
// "00/00/9999;_", with '/' at positions 2 and 5 of Literals. The other methods find the typing
// places through Literals, so both strings must be built in step.
void MaskEdit::SetEditMask(const std::string& mask) {
    Mask = mask;
    // "mask;keep;blank": the blank is the character after the second ';', '_' when absent.
    std::string body = mask;
    BlankChar = '_';
    const size_t s1 = mask.find(';');
    if (s1 != std::string::npos) {
        body = mask.substr(0, s1);
        const size_t s2 = mask.find(';', s1 + 1);
        if (s2 != std::string::npos && s2 + 1 < mask.size()) BlankChar = mask[s2 + 1];
    }
    std::string qt;
    Literals.clear();
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        switch (c) {
        // These take no position in the field, so neither string gets an entry.
        case '!': case '<': case '>': continue;
        // Qt gives the two digits the opposite meaning, '9' required and '0' optional, hence the
        // swap.
        case '9': qt += '0'; Literals += '\0'; break;  // optional digit
        case '0': qt += '9'; Literals += '\0'; break;  // required digit
        case 'L': qt += 'A'; Literals += '\0'; break;
        case 'l': qt += 'a'; Literals += '\0'; break;
        case 'A': qt += 'N'; Literals += '\0'; break;
        case 'a': qt += 'n'; Literals += '\0'; break;
        case 'C': qt += 'X'; Literals += '\0'; break;
        case 'c': qt += 'x'; Literals += '\0'; break;
        case '\\':
            // The character after a backslash is fixed text even if it is a mask letter. A
            // backslash at the end is ignored.
            if (i + 1 < body.size()) {
                ++i;
                qt += '\\';
                qt += body[i];
                Literals += body[i];
            }
            break;
        default:
            // Fixed characters that mean something in a Qt mask are escaped, or they would turn
            // into typing places and no longer match Literals.
            if (std::string("AaNnXx90Dd#HhBb><!{}[]\\").find(c) != std::string::npos) qt += '\\';
            qt += c;
            Literals += c;
            break;
        }
    }
    qt += ';';
    qt += BlankChar;
    setInputMask(QStr(qt));
}

std::string MaskEdit::Text() const {
    // Without a mask there are no blanks to translate.
    if (Literals.empty()) return Edit::Text();
    std::string shown = StdStr(displayText());
    // Places not filled in come back as spaces so the fixed characters keep their positions:
    // "12/__/____" is returned as "12/  /    ".
    for (size_t i = 0; i < shown.size() && i < Literals.size(); ++i)
        if (Literals[i] == '\0' && shown[i] == BlankChar) shown[i] = ' ';
    return shown;
}

void MaskEdit::SetText(const std::string& t) {
    // Setting the same text again must not move the cursor.
    if (t == Text()) return;
    // Text set while the user types (a change handler filling the field) keeps
    // the cursor where the typing is, so the next keys go on over the new text.
    const int pos = cursorPosition();
    setText(QStr(t));
    // The new text may be shorter than the old one, so the kept position is limited to its end.
    if (hasFocus()) setCursorPosition(std::min(pos, int(displayText().size())));
    else ToFirstPlace();
}

void MaskEdit::ToFirstPlace() {
    // The first '\0' is the first place to type in: for the mask "(999)" that is position 1, after
    // the bracket.
    const size_t first = Literals.find('\0');
    setCursorPosition(first == std::string::npos ? 0 : int(first));
}

// Looks at the typing places alone, since the fixed characters are shown even in an empty field.
// Without a mask it returns true, so callers test Literals first.
bool MaskEdit::Blank() const {
    const std::string shown = StdStr(displayText());
    for (size_t i = 0; i < shown.size() && i < Literals.size(); ++i)
        if (Literals[i] == '\0' && shown[i] != BlankChar) return false;
    return true;
}

void MaskEdit::showEvent(QShowEvent* e) {
    Edit::showEvent(e);
    if (!hasFocus()) ToFirstPlace();
}

void MaskEdit::focusInEvent(QFocusEvent* e) {
    Edit::focusInEvent(e);
    // Coming back to the window (after a message box) keeps the place; a click
    // places the cursor itself (below).
    const Qt::FocusReason r = e->reason();
    if (!Literals.empty() && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MouseFocusReason)
        ToFirstPlace();
}

void MaskEdit::mousePressEvent(QMouseEvent* e) {
    const bool blank = !Literals.empty() && Blank();
    Edit::mousePressEvent(e);
    // A blank field has nothing to place the cursor in: typing starts at its
    // first place wherever the click was.
    if (blank && e->button() == Qt::LeftButton) ToFirstPlace();
}

// ---- Memo ----

Memo::Memo(QWidget* parent) : Control(parent) {
    resize(185, 89);
    setTabChangesFocus(true);
    viewport()->setMouseTracking(true);
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // The corrections below edit the text and raise this signal again. Ignoring those echoes
        // makes OnChange run once, after the text is final.
        if (Cutting) return;
        TakeOutUnholdable();
        if (MaxLen > 0) {
            const QString t = toPlainText();
            const int breaks = int(t.count(QLatin1Char('\n')));
            // Text() returns each break as two characters, so the limit counts them that way. With
            // a limit of 5, "ab\ncd" counts 6 and is cut to "ab\nc".
            if (t.size() + breaks > MaxLen) {
                // Cut to the limit, a line break counting two characters.
                int n = 0, len = 0;
                while (n < t.size() && len + (t[n] == QLatin1Char('\n') ? 2 : 1) <= MaxLen) len += t[n++] == QLatin1Char('\n') ? 2 : 1;
                Cutting = true;
                setPlainText(t.left(n));
                // Replacing the whole text puts the cursor at the start; the user was typing, so
                // it goes to the end.
                moveCursor(QTextCursor::End);
                Cutting = false;
            }
        }
        if (OnChange) OnChange(this);
    });
}

void Memo::TakeOutUnholdable() {
    const QString t = toPlainText();
    QString kept = t;
    // Tried on a copy first, so text that is already fine leaves the document untouched. The
    // removal then works through a document cursor instead of setting the text anew, which would
    // throw away the undo history and the user's place.
    if (!::tk::TakeOutUnholdable(kept, nullptr)) return;
    // Out from the end, so the earlier places stay; the cursor follows.
    Cutting = true;
    QTextCursor c(document());
    // Groups all removals into one undo step.
    c.beginEditBlock();
    for (int i = int(t.size()) - 1; i >= 0; --i) {
        // Walking backwards meets the second half of a pair first, so the test looks one unit
        // back.
        const bool pair = t[i].isLowSurrogate() && i > 0 && t[i - 1].isHighSurrogate();
        const int start = pair ? i - 1 : i;
        const uint32_t cp = pair ? QChar::surrogateToUcs4(t[i - 1], t[i]) : t[i].unicode();
        if (!AnsiHolds(cp)) {
            c.setPosition(start);
            c.setPosition(i + 1, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        // Skips the first half of a pair, which was judged together with the second.
        i = start;
    }
    c.endEditBlock();
    Cutting = false;
    Beep();
}

std::string Memo::Text() const {
    std::string s = StdStr(toPlainText()), out;
    for (char c : s) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

void Memo::SetText(const std::string& t) {
    std::string s;
    for (size_t i = 0; i < t.size(); ++i) {
        // Both "\r\n" and a lone '\r' become one '\n', which is what the widget uses inside:
        // "a\r\nb\rc" gives three lines. Text() turns them back into "\r\n".
        if (t[i] == '\r') {
            s += '\n';
            if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
        } else {
            s += t[i];
        }
    }
    // Skipped when nothing differs, which keeps the cursor and the undo history and raises no
    // OnChange.
    if (QStr(s) == toPlainText()) return;
    setPlainText(QStr(s));
}

std::vector<std::string> Memo::Lines() const {
    std::vector<std::string> out;
    const QString t = toPlainText();
    if (t.isEmpty()) return out;
    for (const QString& l : t.split(QLatin1Char('\n'))) out.push_back(StdStr(l));
    // A break at the very end closes the last line and does not start another: "a\nb\n" has two
    // lines. One entry goes at most, so blank lines before it still count.
    if (t.endsWith(QLatin1Char('\n'))) out.pop_back();
    return out;
}

void Memo::SetLines(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) s += (i ? "\n" : "") + lines[i];
    setPlainText(QStr(s));
}

void Memo::AddLine(const std::string& line) { appendPlainText(QStr(line)); }
int Memo::LineCount() const { return int(Lines().size()); }
std::string Memo::Line(int i) const {
    // The whole text is split on each call; a loop over many lines does better with one call to
    // Lines().
    const auto l = Lines();
    return i >= 0 && i < int(l.size()) ? l[size_t(i)] : std::string();
}
void Memo::Clear() { clear(); }

void Memo::SetScrollBars(TScrollStyle s) {
    // The bars are either always there or never, regardless of how long the text is.
    setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
void Memo::SetWordWrap(bool w) { setLineWrapMode(w ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
void Memo::SetBorderStyle(bool single) { setFrameShape(single ? QFrame::StyledPanel : QFrame::NoFrame); }
void Memo::SetColor(TColor c) {
    Clr = c;
    detail::ApplyColor(this, c, false);
}

// ---- SpinEdit ----

// The text part of a spin edit: keys and the focus go to the spin edit's events.
class SpinEditor : public QLineEdit {
public:
    SpinEditor(SpinEdit* owner) : QLineEdit(owner), Spin(owner) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (detail::PreviewKey(Spin, e)) return;
        int key = VirtualKeyOf(e);
        if (Spin->OnKeyDown && key) {
            Spin->OnKeyDown(Spin, key, ShiftOf(e->modifiers()));
            // A handler swallows the key by setting it to 0; neither the arrows nor the line edit
            // see it then.
            if (key == 0) {
                e->accept();
                detail::EndKey(Spin, e);
                return;
            }
        }
        // Tested after the handler, so a key it has changed is the one that counts.
        if (key == vkUp || key == vkDown) {
            if (key == vkUp) Spin->UpClick();
            else Spin->DownClick();
            e->accept();
            detail::EndKey(Spin, e);
            return;
        }
        QLineEdit::keyPressEvent(e);
        // A key the line edit does not accept travels on to the parent, so EndKey is not called
        // for it here.
        if (e->isAccepted()) detail::EndKey(Spin, e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        if (Spin->OnEnter && detail::IsRealFocusChange(e)) Spin->OnEnter(Spin);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        // Goes through EditorExit so that the limits are applied after the OnExit handler.
        if (detail::IsRealFocusChange(e)) Spin->EditorExit();
    }

private:
    SpinEdit* Spin;
};

SpinEdit::SpinEdit(QWidget* parent) : Control(parent) {
    ClickOnRelease = false;
    Ed = new SpinEditor(this);
    UpBtn = new QToolButton(this);
    DnBtn = new QToolButton(this);
    for (QToolButton* b : {UpBtn, DnBtn}) {
        b->setArrowType(b == UpBtn ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        // Clicking an arrow leaves the focus in the text part, so it does not count as leaving the
        // field.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(6, 6));
    }
    QObject::connect(UpBtn, &QToolButton::clicked, this, [this] { UpClick(); });
    QObject::connect(DnBtn, &QToolButton::clicked, this, [this] { DownClick(); });
    QObject::connect(Ed, &QLineEdit::textChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
    // Focus given to the spin edit lands in its text part, which reports entering and leaving on
    // its behalf.
    setFocusProxy(Ed);
    setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(Ed), static_cast<QWidget*>(UpBtn), static_cast<QWidget*>(DnBtn)}) w->show();
    Ed->setText("0");
    // The layout in resizeEvent uses the text part and both buttons, so the size is set after they
    // exist.
    SetBounds(0, 0, 121, 22);
}

std::string SpinEdit::Text() const { return StdStr(Ed->text()); }
void SpinEdit::SetText(const std::string& t) { Ed->setText(QStr(t)); }

int SpinEdit::Value() const {
    int v = 0;
    // Empty or unreadable text counts as Min, so an arrow click on it with Min 1 and Inc 1 gives
    // 2.
    return ParseInt(Text(), v) ? v : Min;
}

// Equal limits mean no limits. With 1 and 10 the value 12 becomes 10, with 0 and 0 it stays 12.
// Limits given the wrong way round are put in order first, as std::clamp requires.
int SpinEdit::Checked(int v) const { return Max != Min ? std::clamp(v, std::min(Min, Max), std::max(Min, Max)) : v; }

void SpinEdit::SetValue(int v) { SetText(std::to_string(Checked(v))); }

void SpinEdit::UpClick() {
    if (RO) {
        QApplication::beep();
        return;
    }
    SetValue(Value() + Inc);
}

void SpinEdit::DownClick() {
    if (RO) {
        QApplication::beep();
        return;
    }
    SetValue(Value() - Inc);
}

void SpinEdit::EditorExit() {
    // The handler sees the text as the user left it. Only then is a number outside the limits
    // corrected, with 25 becoming 10 for limits 1 and 10, and that raises OnChange.
    if (OnExit) OnExit(this);
    const int v = Value();
    if (Checked(v) != v) SetValue(v);
}

void SpinEdit::SetEditorEnabled(bool e) {
    EditorOn = e;
    // Typing needs both settings to allow it. The arrows ask only RO, so they still work when just
    // the editor is switched off.
    Ed->setReadOnly(!e || RO);
}
// Zero or less lifts the limit by going back to QLineEdit's own default.
void SpinEdit::SetMaxLength(int n) { Ed->setMaxLength(n > 0 ? n : 32767); }
void SpinEdit::SetReadOnly(bool r) {
    RO = r;
    Ed->setReadOnly(r || !EditorOn);
}
void SpinEdit::SetBounds(int l, int t, int w, int h) { Control::SetBounds(l, t, w, h); }
void SpinEdit::SetColor(TColor c) {
    Clr = c;
    detail::ApplyColor(Ed, c, false);
}

void SpinEdit::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    constexpr int bw = 15;
    // The text part fills the whole control and the buttons lie over its right end, so the margin
    // keeps text from running under them and they are raised last. At 121 by 22 both start at x
    // 105 and are 10 high, at y 1 and y 11.
    Ed->setGeometry(0, 0, width(), height());
    Ed->setTextMargins(0, 0, bw - 2, 0);
    const int half = height() / 2;
    UpBtn->setGeometry(width() - bw - 1, 1, bw, half - 1);
    DnBtn->setGeometry(width() - bw - 1, half, bw, height() - half - 1);
    UpBtn->raise();
    DnBtn->raise();
}

// ---- CheckBox, RadioButton, groups ----

CheckBox::CheckBox(QWidget* parent) : Control(parent) {
    ClickOnRelease = false;
    resize(97, 17);
    // Also raised when code changes the check mark, so OnClick does not prove that the user
    // clicked.
    QObject::connect(this, &QCheckBox::toggled, this, [this] { Click(); });
}

void CheckBox::SetAlignment(TAlignment a) {
    setLayoutDirection(a == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

RadioButton::RadioButton(QWidget* parent) : Control(parent) {
    ClickOnRelease = false;
    resize(113, 17);
    QObject::connect(this, &QRadioButton::toggled, this, [this](bool on) {
        // Choosing one button switches another off, which raises the signal there too; only the
        // one switched on reports a click.
        if (on) Click();
    });
}

void RadioButton::SetChecked(bool c) {
    if (c == isChecked()) return;
    if (c) {
        setChecked(true);
        return;
    }
    // An exclusive group would refuse to have none checked.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
}

namespace {

// The etched frame of a group: a grey line with a white one beside it, which
// shows on the silver of the dialogs (the style's own frame hardly does), and
// the caption over it on the group's background.
void PaintGroupFrame(QGroupBox& g) {
    QPainter p(&g);
    const QFontMetrics fm(g.font());
    const QString title = g.title();
    // The top line runs through the middle of the caption, or along the upper edge when there is
    // none.
    const int top = title.isEmpty() ? 0 : fm.height() / 2;
    const int w = g.width(), h = g.height();
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, top, w - 2, h - top - 2);
    p.setPen(Qt::white);
    p.drawLine(1, top + 1, w - 3, top + 1);
    p.drawLine(1, top + 1, 1, h - 3);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, top, w - 1, h - 1);
    if (title.isEmpty()) return;
    // The width is measured without the '&' markers, which are not drawn. Filling the box wipes
    // out the frame line behind the caption, so the frame has to be painted before it.
    const QRect box(6, 0, fm.horizontalAdvance(QString(title).remove(QLatin1Char('&'))) + 6, fm.height());
    p.fillRect(box, g.palette().brush(QPalette::Window));
    p.setPen(g.palette().color(g.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(box, Qt::AlignCenter | Qt::TextShowMnemonic, title);
}

} // namespace

GroupBox::GroupBox(QWidget* parent) : Control(parent) {
    ClickOnRelease = true;
    resize(185, 105);
}

void GroupBox::paintEvent(QPaintEvent*) { PaintGroupFrame(*this); }

RadioGroup::RadioGroup(QWidget* parent) : Control(parent) { resize(185, 105); }

void RadioGroup::paintEvent(QPaintEvent*) { PaintGroupFrame(*this); }

void RadioGroup::SetItems(const std::vector<std::string>& items) {
    for (QRadioButton* b : Buttons) delete b;
    Buttons.clear();
    ItemTexts = items;
    // New items start with none chosen, and no click is reported for that.
    Index = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(QStr(items[i]), this);
        const int k = int(i);
        QObject::connect(b, &QRadioButton::toggled, this, [this, k](bool on) { ButtonToggled(k, on); });
        b->show();
        Buttons.push_back(b);
    }
    Arrange();
}

void RadioGroup::ButtonToggled(int i, bool on) {
    // Ignores the button being switched off and the changes SetItemIndex makes, since that method
    // reports its click itself.
    if (!on || Updating) return;
    Index = i;
    Click();
}

void RadioGroup::SetItemIndex(int i) {
    // Out-of-range values are pulled in: with three items 7 becomes 2, and anything below -1 means
    // none. With no items the result is -1.
    i = std::clamp(i, -1, int(Buttons.size()) - 1);
    if (i == Index) return;
    Updating = true;
    if (i >= 0) Buttons[size_t(i)]->setChecked(true);
    else
        for (QRadioButton* b : Buttons) {
            // An exclusive button cannot be unchecked while no other takes its place, so this is
            // lifted for the moment of the change.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    Updating = false;
    // Set before Click so that the handler reads the new index.
    Index = i;
    Click();
}

void RadioGroup::SetColumns(int c) {
    Cols = std::max(1, c);
    Arrange();
}

QRadioButton* RadioGroup::ButtonAt(int i) const {
    return i >= 0 && i < int(Buttons.size()) ? Buttons[size_t(i)] : nullptr;
}

void RadioGroup::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    Arrange();
}

void RadioGroup::Arrange() {
    // Without buttons perCol would be 0 and the divisions below would fail.
    if (Buttons.empty()) return;
    const int n = int(Buttons.size());
    // Rounded up, and filled column by column: five buttons in two columns give 3 per column, so
    // button 4 stands in the second column, second row.
    const int perCol = (n + Cols - 1) / Cols;
    const int buttonW = (width() - 10) / Cols;
    // The rows share the inside of the frame: the style puts the caption and the
    // frame's top line above it.
    const QRect inside = contentsRect();
    const int room = std::max(0, inside.height() - 2);
    const int buttonH = room / perCol;
    // Half of the pixels that do not divide evenly go above the rows: 80 pixels for 3 rows give 26
    // each, and 1 of the remaining 2 goes on top.
    const int topMargin = inside.top() + 1 + (room % perCol) / 2;
    for (int i = 0; i < n; ++i)
        Buttons[size_t(i)]->setGeometry((i / perCol) * buttonW + 8, (i % perCol) * buttonH + topMargin, buttonW, buttonH);
}

// ---- ScrollBar ----

ScrollBar::ScrollBar(QWidget* parent, TScrollBarKind kind) : Control(parent) {
    ClickOnRelease = false;
    SetKind(kind);
    resize(kind == sbVertical ? 16 : 121, kind == sbVertical ? 121 : 16);
    setRange(0, 100);
    setPageStep(1);
    QObject::connect(this, &QScrollBar::valueChanged, this, [this] {
        if (OnChange) OnChange(this);
    });
    QObject::connect(this, &QScrollBar::actionTriggered, this, [this](int a) { Action(a); });
    QObject::connect(this, &QScrollBar::sliderReleased, this, [this] {
        if (!OnScroll) return;
        // The handler may change pos, and what it leaves there becomes the slider's position. The
        // end of the scroll is then reported with the value that resulted.
        int pos = sliderPosition();
        OnScroll(this, scPosition, pos);
        setSliderPosition(pos);
        pos = value();
        OnScroll(this, scEndScroll, pos);
    });
}

void ScrollBar::mousePressEvent(QMouseEvent* e) {
    // Marks whether this press moved the bar by a step; Action sets it and the release reads it.
    Stepped = false;
    Control::mousePressEvent(e);
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* e) {
    Control::mouseReleaseEvent(e);
    // A thumb drag ends with its own scPosition and scEndScroll.
    if (!Stepped || isSliderDown() || !OnScroll) return;
    Stepped = false;
    int pos = value();
    OnScroll(this, scEndScroll, pos);
    // The handler may have moved the position for the last time.
    if (pos != value()) setValue(pos);
}

void ScrollBar::EndPress() {
    // Without a press going on the release does nothing.
    const QPointF at = mapFromGlobal(QCursor::pos());
    QMouseEvent release(QEvent::MouseButtonRelease, at, mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Calls the base class directly, so the override above does not report a scEndScroll for the
    // steps of this press.
    QScrollBar::mouseReleaseEvent(&release);
    Stepped = false;
}

void ScrollBar::SetParams(int position, int min, int max) {
    // The range comes first because setValue limits to the current one: going from 0..100 to
    // 0..500, position 300 would otherwise be cut to 100.
    setRange(min, max);
    setValue(position);
}

void ScrollBar::Action(int action) {
    if (!OnScroll) return;
    TScrollCode code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
    case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
    case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
    case QAbstractSlider::SliderToMinimum: code = scTop; break;
    case QAbstractSlider::SliderToMaximum: code = scBottom; break;
    case QAbstractSlider::SliderMove: code = scTrack; break;
    default: return;
    }
    // A thumb drag reports its own end through sliderReleased; the other actions need the release
    // handler to do it.
    if (code != scTrack) Stepped = true;
    // Qt sends the signal when the slider position has moved but the value has not followed yet,
    // so a handler that changes pos decides where the bar ends up.
    int pos = sliderPosition();
    OnScroll(this, code, pos);
    if (pos != sliderPosition()) setSliderPosition(pos);
}

} // namespace tk
