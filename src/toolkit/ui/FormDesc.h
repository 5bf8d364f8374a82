#pragma once
// Forms as data: a window's controls are stated once, one entry per control, and
// built into the live form by BuildForm.
//
// How this works: an entry names its kind and its name, then chains the settings
// it needs, in any order, each applied to the new control in the order written:
//
//     namespace d = tk::desc;
//     d::ComboBox("Month").In("zPanel1").At(10, 22, 82, 20).Style(tk::csDropDownList).Items(MonthNames)
//
// A setting that the control's kind does not have (Items on a label, a mask on a
// button), a parent that is not built yet, a name used twice or a lookup of a
// control that is not there throws EFormDesc naming the form, the control and the
// property. At(x, y) without a size gives the control its natural size (a label
// becomes AutoSize). Regular runs of controls are made by a loop that pushes
// entries into FormDesc::Controls.
//
// The form class then takes its controls from the result (Built::Get) and binds
// its handlers, in one place.
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/StdCtrls.h"
#include "toolkit/ui/ExtCtrls.h"

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace tk {

class EFormDesc : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

enum class Kind {
    Label, Image, Panel, Bevel, Shape, Button, BitBtn, SpeedButton, Edit, MaskEdit, Memo, SpinEdit, CheckBox,
    RadioButton, GroupBox, RadioGroup, ListBox, FileListBox, ComboBox, StringGrid, ScrollBar, Gauge, ScrollBox
};
const char* KindName(Kind k);

// One control of a form description.
class Ctl {
public:
    Ctl(Kind kind, std::string name) : K(kind), N(std::move(name)) {}

    Kind GetKind() const { return K; }
    const std::string& Name() const { return N; }
    const std::string& Parent() const { return P; }

    // The parent control (default: the form's client area).
    Ctl& In(std::string parent) {
        P = std::move(parent);
        return *this;
    }
    // Place and size in the parent's client coordinates; without a size the
    // control takes its natural size.
    Ctl& At(int left, int top, int width = -1, int height = -1) {
        X = left, Y = top, W = width, H = height;
        return *this;
    }

    // Caption or text, whichever the kind has.
    Ctl& Text(std::string s);
    Ctl& Font(const TFont& f);
    // Keep the inherited font and change one part of it.
    Ctl& FontColor(TColor c);
    Ctl& FontHeight(int h);
    Ctl& Bold(bool b = true);
    Ctl& Color(TColor c);
    Ctl& Hint(std::string h);
    Ctl& Hidden();
    Ctl& Disabled();
    Ctl& Align(TAlign a);
    Ctl& Alignment(TAlignment a);
    Ctl& Layout(TTextLayout l);
    Ctl& AutoSize(bool a = true);
    Ctl& WordWrap(bool w = true);
    Ctl& Transparent(bool t = true);
    Ctl& NoAccelChar();
    // Alt and the underlined letter of a label's caption focus this control.
    Ctl& FocusControl(std::string name);
    Ctl& Tag(int t);
    Ctl& Cursor(Qt::CursorShape shape);
    Ctl& NoTabStop();
    // Controls of one parent with a tab order are chained in that order.
    Ctl& TabOrder(int n);

    // Buttons.
    Ctl& Default();
    Ctl& Cancel();
    Ctl& Result(int modalResult);
    Ctl& ButtonKind(TBitBtnKind k);
    Ctl& GroupIndex(int g);
    Ctl& AllowAllUp();
    Ctl& Down();
    Ctl& Flat();
    // Image: the picture; bit and speed buttons: the glyph (numGlyphs side by side).
    Ctl& Picture(std::function<Bitmap()> make, int numGlyphs = 1);
    Ctl& Stretch();
    Ctl& Center();

    // Edits, memos, spins, lists.
    Ctl& MaxLength(int n);
    // A mask edit's edit mask, or a file list's file name pattern.
    Ctl& Mask(std::string m);
    Ctl& ReadOnly();
    Ctl& Border(bool single);
    Ctl& ScrollBars(TScrollStyle s);
    // Spin edit, scroll bar, gauge.
    Ctl& Range(int min, int max);
    Ctl& Value(int v);
    Ctl& Increment(int i);
    Ctl& LargeChange(int n);
    Ctl& Vertical();
    // A gauge's bar colour.
    Ctl& ForeColor(TColor c);
    Ctl& NoEditor();
    Ctl& Items(std::vector<std::string> items);
    Ctl& ItemIndex(int i);
    Ctl& Style(TComboBoxStyle s);
    Ctl& Style(TListBoxStyle s);
    Ctl& ItemHeight(int h);
    Ctl& DropDownCount(int n);
    Ctl& Columns(int n);
    Ctl& Checked(bool c = true);

    // Panel and bevel.
    Ctl& Bevel(TPanelBevel outer, TPanelBevel inner = bvNone);
    Ctl& BevelShape(TBevelShape shape, TBevelStyle style = bsLowered);
    // Shape.
    Ctl& Figure(TShapeType s);
    Ctl& Pen(const TPen& p);
    Ctl& Brush(const TBrush& b);

    // String grid.
    Ctl& Grid(int cols, int rows, int fixedCols = 0, int fixedRows = 0);
    Ctl& DefaultRowHeight(int h);
    Ctl& ColWidths(std::vector<int> widths);
    Ctl& GridLineWidth(int w);
    Ctl& Options(TGridOptions o);

    // Anything else, as code (keep it rare).
    Ctl& Custom(const char* property, std::function<void(QWidget*)> f);

    // Used by BuildForm.
    struct Setting {
        const char* Property;
        std::function<bool(Kind, QWidget*)> Apply;
    };
    const std::vector<Setting>& Settings() const { return S; }
    int Left() const { return X; }
    int Top() const { return Y; }
    int Width() const { return W; }
    int Height() const { return H; }
    bool Placed() const { return X != NoPlace; }
    int TabIndex() const { return Tab; }
    const std::string& FocusName() const { return Focus; }

private:
    Ctl& Add(const char* property, std::function<bool(Kind, QWidget*)> f) {
        S.push_back({property, std::move(f)});
        return *this;
    }
    static constexpr int NoPlace = -32768;
    Kind K;
    std::string N, P, Focus;
    int X = NoPlace, Y = 0, W = -1, H = -1, Tab = -1;
    std::vector<Setting> S;
};

// One entry per kind: d::Label("Name"), d::Edit("Name"), ...
namespace desc {
#define TK_DESC_KIND(K) \
    inline Ctl K(std::string name) { return Ctl(Kind::K, std::move(name)); }
TK_DESC_KIND(Label) TK_DESC_KIND(Image) TK_DESC_KIND(Panel) TK_DESC_KIND(Bevel) TK_DESC_KIND(Shape)
TK_DESC_KIND(Button) TK_DESC_KIND(BitBtn) TK_DESC_KIND(SpeedButton) TK_DESC_KIND(Edit) TK_DESC_KIND(MaskEdit)
TK_DESC_KIND(Memo) TK_DESC_KIND(SpinEdit) TK_DESC_KIND(CheckBox) TK_DESC_KIND(RadioButton) TK_DESC_KIND(GroupBox)
TK_DESC_KIND(RadioGroup) TK_DESC_KIND(ListBox) TK_DESC_KIND(FileListBox) TK_DESC_KIND(ComboBox)
TK_DESC_KIND(StringGrid) TK_DESC_KIND(ScrollBar) TK_DESC_KIND(Gauge) TK_DESC_KIND(ScrollBox)
#undef TK_DESC_KIND
} // namespace desc

// The form itself and its controls, in creation order (parents before children).
struct FormDesc {
    std::string Name;
    std::string Caption;
    int ClientWidth = 0, ClientHeight = 0;
    TFormBorderStyle BorderStyle = bsDialog;
    std::optional<TBorderIcons> BorderIcons;
    TFormStyle FormStyle = fsNormal;
    TPosition Position = poDesigned;
    std::optional<TFont> Font;
    std::optional<TColor> Color;
    bool KeyPreview = false;
    std::optional<int> Left, Top;
    // The control that has the focus when the form opens.
    std::string ActiveControl;
    std::vector<Ctl> Controls;
};

// The controls BuildForm made, by name.
class Built {
public:
    explicit Built(std::string form) : FormName(std::move(form)) {}
    // The control of that name and class; throws EFormDesc when there is none.
    template <class T>
    T* Get(const std::string& name) const {
        QWidget* w = Find(name);
        if (!w) throw EFormDesc(Where(name) + ": no such control");
        T* t = dynamic_cast<T*>(w);
        if (!t) throw EFormDesc(Where(name) + ": not a " + typeid(T).name());
        return t;
    }
    QWidget* Find(const std::string& name) const {
        auto it = ByName.find(name);
        return it == ByName.end() ? nullptr : it->second;
    }
    const std::vector<QWidget*>& InOrder() const { return Order; }
    std::string Where(const std::string& control) const {
        return "form \"" + FormName + "\", control \"" + control + "\"";
    }

private:
    friend Built BuildControls(QWidget*, const std::string&, const std::vector<Ctl>&, const Built*);
    std::string FormName;
    std::map<std::string, QWidget*> ByName;
    std::vector<QWidget*> Order;
};

// Sets the form's own properties and builds every control of desc on it.
Built BuildForm(Form& form, const FormDesc& desc);
// Builds controls on any widget (a panel made at run time, a test); parents are
// looked up among these controls, then among `outer` when given.
Built BuildControls(QWidget* on, const std::string& formName, const std::vector<Ctl>& controls,
                    const Built* outer = nullptr);

} // namespace tk
