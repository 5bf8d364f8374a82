#pragma once
// Labels, buttons, edits, check boxes, radio buttons, groups and scroll bars.
// Texts are UTF-8 (see Controls.h). Captions use '&' for the underlined key
// ("&&" is a plain '&').
#include "toolkit/ui/Controls.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <string>
#include <vector>

class QShortcut;
class QToolButton;

namespace tk {

// Transparent unless told otherwise; AutoSize makes it as wide as its text by
// the font metrics (and as high as its lines). AutoSize is off by default: the
// windows give their labels places and sizes.
class Label : public Control<QWidget> {
public:
    explicit Label(QWidget* parent);
    std::string Caption() const { return Text; }
    void SetCaption(const std::string& c);
    bool AutoSize() const { return Auto; }
    void SetAutoSize(bool a);
    bool WordWrap() const { return Wrap; }
    void SetWordWrap(bool w);
    TAlignment Alignment() const { return Alig; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return Lay; }
    void SetLayout(TTextLayout l);
    bool Transparent() const { return Transp; }
    void SetTransparent(bool t);
    void SetColor(TColor c) override; // also makes the label opaque
    void SetFont(const TFont& f) override;
    void SetBounds(int l, int t, int w, int h) override;
    // The caption as shown (without the '&' markers).
    std::string ShownText() const;
    // The control that Alt and the underlined letter of the caption focus.
    void SetFocusControl(QWidget* w);
    // Off: '&' is a plain character (names, addresses).
    bool ShowAccelChar() const { return Accel; }
    void SetShowAccelChar(bool a);

protected:
    bool FillsBackground() const override { return false; }
    void paintEvent(QPaintEvent*) override;

private:
    void AdjustSize();
    void UpdateShortcut();
    std::string Text;
    QPointer<QWidget> Focus;
    QShortcut* Key = nullptr;
    bool Auto = false, Wrap = false, Transp = true, Accel = true;
    TAlignment Alig = taLeftJustify;
    TTextLayout Lay = tlTop;
};

// A push button. Its ModalResult goes to the form before OnClick runs, so a
// handler that sets the form's result back to 0 keeps the dialog open.
class Button : public Control<QPushButton> {
public:
    explicit Button(QWidget* parent);
    std::string Caption() const { return StdStr(text()); }
    void SetCaption(const std::string& c) { setText(QStr(c)); }
    int ModalResult() const { return Result; }
    void SetModalResult(int r) { Result = r; }
    // Enter clicks the default button, Esc the cancel button (see Form).
    bool Default() const { return Def; }
    void SetDefault(bool d);
    bool Cancel() const { return Canc; }
    void SetCancel(bool c) { Canc = c; }
    void Click() override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    int Result = 0;
    bool Def = false, Canc = false;
};

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A button with a picture. The kinds set result, caption and picture:
// OK 1, Cancel 2, All 8 (Yes 6, No 7, Abort 3, Retry 4, Ignore 5).
class BitBtn : public Button {
public:
    explicit BitBtn(QWidget* parent);
    TBitBtnKind Kind() const { return Knd; }
    void SetKind(TBitBtnKind k);
    // The bottom-left pixel's colour is transparent. With NumGlyphs 2 the second
    // half of the picture is the disabled look.
    void SetGlyph(const Bitmap& glyph);
    const Bitmap& Glyph() const { return Gly; }
    void SetNumGlyphs(int n);
    void SetLayout(TButtonLayout l);

private:
    void UpdateIcon();
    TBitBtnKind Knd = bkCustom;
    Bitmap Gly;
    int NumGly = 1;
};

// A flat picture button. With GroupIndex 0 it springs back; otherwise it stays
// down when clicked and the others of its group (same parent, same index) come
// up; a down button comes up on a click only when AllowAllUp. Setting Down from
// code does not run OnClick. Flat: no frame until the mouse is over it (then a
// thin raised one) or it is pressed or down.
class SpeedButton : public Control<QWidget> {
public:
    explicit SpeedButton(QWidget* parent);
    int GroupIndex() const { return Group; }
    void SetGroupIndex(int g);
    bool AllowAllUp() const { return AllUp; }
    void SetAllowAllUp(bool a);
    bool Down() const { return IsDown; }
    void SetDown(bool d);
    // The pictures side by side: up, disabled, clicked, down (NumGlyphs of them).
    void SetGlyph(const Bitmap& glyph);
    const Bitmap& Glyph() const { return Gly; }
    void SetNumGlyphs(int n);
    int NumGlyphs() const { return NumGly; }
    std::string Caption() const { return Text; }
    void SetCaption(const std::string& c);
    bool Flat() const { return IsFlat; }
    void SetFlat(bool f);
    // The mouse is over the button.
    bool MouseInControl() const { return Hot; }
    void Click() override;

protected:
    bool FillsBackground() const override { return false; }
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QImage GlyphPart(int index) const;
    int Group = 0;
    bool AllUp = false, IsDown = false, Held = false, IsFlat = false, Hot = false;
    Bitmap Gly;
    int NumGly = 1;
    std::string Text;
};

// Setting Text from code runs OnChange, as typing does. Edits and memos hold
// record texts (Windows-1252): a character that code page cannot hold is
// refused as it comes in, with a beep.
class Edit : public Control<QLineEdit> {
public:
    explicit Edit(QWidget* parent);
    virtual std::string Text() const { return StdStr(text()); }
    virtual void SetText(const std::string& t) { setText(QStr(t)); }
    int MaxLength() const { return maxLength(); }
    void SetMaxLength(int n) { setMaxLength(n > 0 ? n : 32767); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool r) { setReadOnly(r); }
    void SetBorderStyle(bool single) { setFrame(single); }
    // Shows each character as a dot (a password); 0 shows the text.
    void SetPasswordChar(char c) { setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal); }
    void SelectAll() { selectAll(); }
    void Clear() { SetText(""); }
    void SetColor(TColor c) override;
    TNotifyEvent OnChange;
};

// Edits with a mask of the original form "mask;keep-literals;blank", e.g.
// "!99:99;1;_" or "!99/99/99;1; ". '9' is an optional digit, '0' a digit, other
// characters are kept literals. Text keeps the literals and gives blanks as
// spaces: the empty time field is "  :  ", the empty date "  /  /  ". Text set
// from code while the field has the focus keeps the cursor where it was.
// Typing starts at the first input place whenever the field is shown, reached
// by the keyboard or clicked while blank, so no digit typed lands past its end.
class MaskEdit : public Edit {
public:
    explicit MaskEdit(QWidget* parent);
    std::string EditMask() const { return Mask; }
    void SetEditMask(const std::string& mask);
    std::string Text() const override;
    void SetText(const std::string& t) override;
    // The text as shown, blanks as the mask's blank character.
    std::string EditText() const { return StdStr(displayText()); }

protected:
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void ToFirstPlace();
    bool Blank() const;
    std::string Mask;
    std::string Literals; // per position: the literal, or '\0' for an input place
    char BlankChar = '_';
};

// Multi-line text. Lines are joined with "\r\n" in Text.
class Memo : public Control<QPlainTextEdit> {
public:
    explicit Memo(QWidget* parent);
    std::string Text() const;
    void SetText(const std::string& t);
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    void AddLine(const std::string& line);
    int LineCount() const;
    std::string Line(int i) const;
    void Clear();
    int MaxLength() const { return MaxLen; }
    void SetMaxLength(int n) { MaxLen = n; }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool r) { setReadOnly(r); }
    void SetScrollBars(TScrollStyle s);
    void SetWordWrap(bool w);
    void SetBorderStyle(bool single);
    void SetColor(TColor c) override;
    TNotifyEvent OnChange;

private:
    void TakeOutUnholdable();
    int MaxLen = 0;
    bool Cutting = false;
};

// A number field with arrow buttons. The text may be typed freely (empty, not a
// number, out of range): OnChange sees the raw text and Value reads it as it is
// (MinValue when it is not a number). When the field loses the focus, OnExit runs
// and then a number outside the range is clamped into it; a text that is not a
// number stays as typed. Arrows and SetValue always give a number in the range.
class SpinEdit : public Control<QWidget> {
public:
    explicit SpinEdit(QWidget* parent);
    std::string Text() const;
    void SetText(const std::string& t);
    int Value() const;
    void SetValue(int v);
    int MinValue() const { return Min; }
    int MaxValue() const { return Max; }
    void SetMinValue(int v) { Min = v; }
    void SetMaxValue(int v) { Max = v; }
    int Increment() const { return Inc; }
    void SetIncrement(int i) { Inc = i; }
    // Off: only the arrows change the value.
    bool EditorEnabled() const { return EditorOn; }
    void SetEditorEnabled(bool e);
    void SetMaxLength(int n);
    void SetReadOnly(bool r);
    void SetBounds(int l, int t, int w, int h) override;
    void SetColor(TColor c) override;
    void UpClick();
    void DownClick();
    QLineEdit* Editor() const { return Ed; }
    TNotifyEvent OnChange;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Keys come from the text part, which has run the handlers already.
    void keyPressEvent(QKeyEvent* e) override { e->ignore(); }

private:
    friend class SpinEditor;
    int Checked(int v) const;
    void EditorExit();
    QLineEdit* Ed;
    QToolButton* UpBtn;
    QToolButton* DnBtn;
    int Min = 0, Max = 100, Inc = 1;
    bool EditorOn = true, RO = false;
};

// Setting Checked from code runs OnClick when the state changes, as a click does.
class CheckBox : public Control<QCheckBox> {
public:
    explicit CheckBox(QWidget* parent);
    std::string Caption() const { return StdStr(text()); }
    void SetCaption(const std::string& c) { setText(QStr(c)); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool c) { setChecked(c); }
    // taLeftJustify puts the text left of the box.
    void SetAlignment(TAlignment a);
};

// Grouped by parent. Becoming checked (by a click or from code) runs OnClick;
// the sibling that goes off does not.
class RadioButton : public Control<QRadioButton> {
public:
    explicit RadioButton(QWidget* parent);
    std::string Caption() const { return StdStr(text()); }
    void SetCaption(const std::string& c) { setText(QStr(c)); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool c);
};

class GroupBox : public Control<QGroupBox> {
public:
    explicit GroupBox(QWidget* parent);
    std::string Caption() const { return StdStr(title()); }
    void SetCaption(const std::string& c) { setTitle(QStr(c)); }

protected:
    void paintEvent(QPaintEvent*) override;
};

// A group box of radio buttons made from Items. ItemIndex -1: none checked.
// A change of ItemIndex (by a click or from code) runs OnClick.
class RadioGroup : public Control<QGroupBox> {
public:
    explicit RadioGroup(QWidget* parent);
    std::string Caption() const { return StdStr(title()); }
    void SetCaption(const std::string& c) { setTitle(QStr(c)); }
    void SetItems(const std::vector<std::string>& items);
    const std::vector<std::string>& Items() const { return ItemTexts; }
    int ItemIndex() const { return Index; }
    void SetItemIndex(int i);
    int Columns() const { return Cols; }
    void SetColumns(int c);
    QRadioButton* ButtonAt(int i) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void Arrange();
    void ButtonToggled(int i, bool on);
    std::vector<std::string> ItemTexts;
    std::vector<QRadioButton*> Buttons;
    int Index = -1, Cols = 1;
    bool Updating = false;
};

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

// OnScroll sees each scroll step with the new position (and may change it);
// while it runs, Position is still the old one. A press on an arrow or the
// track gives its steps (scLineUp/Down, scPageUp/Down by LargeChange) and, when
// the button is released, scEndScroll; dragging the thumb gives scTrack steps,
// then scPosition and scEndScroll. OnChange runs when Position changes, also
// from code (which runs no OnScroll).
class ScrollBar : public Control<QScrollBar> {
public:
    explicit ScrollBar(QWidget* parent, TScrollBarKind kind = sbHorizontal);
    TScrollBarKind Kind() const { return orientation() == Qt::Vertical ? sbVertical : sbHorizontal; }
    void SetKind(TScrollBarKind k) { setOrientation(k == sbVertical ? Qt::Vertical : Qt::Horizontal); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    int Position() const { return value(); }
    void SetMin(int v) { setMinimum(v); }
    void SetMax(int v) { setMaximum(v); }
    void SetPosition(int v) { setValue(v); }
    void SetParams(int position, int min, int max);
    void SetSmallChange(int v) { setSingleStep(v); }
    void SetLargeChange(int v) { setPageStep(v); }
    int SmallChange() const { return singleStep(); }
    int LargeChange() const { return pageStep(); }
    TNotifyEvent OnChange;
    std::function<void(QWidget* sender, TScrollCode code, int& pos)> OnScroll;
    // Ends a press on an arrow, the track or the thumb as its release would: no
    // more repeated steps. For a handler that opens a modal window while the
    // button is down; that window takes the release, and the repeat would step
    // the bar again under it.
    void EndPress();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Action(int action);
    bool Stepped = false; // arrow or track steps since the button went down
};

} // namespace tk
