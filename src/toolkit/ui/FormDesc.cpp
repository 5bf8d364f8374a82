/*
 * Turns lists of control descriptions into live Qt widgets on a form. A Ctl method either hands
 * Add a named function, which runs when BuildControls applies the settings to a freshly made
 * control, or keeps a value that is used once the whole list is built. A setting's function goes
 * through Visit to the control's real class and answers false when that class lacks the setting,
 * which BuildControls turns into an EFormDesc naming control and property. BuildForm sets up the
 * window itself first, then has BuildControls fill it, and last looks up the control that gets the
 * focus. The Built it returns finds the widgets by name.
 */
#include "toolkit/ui/FormDesc.h"

#include <algorithm>
#include <set>

namespace tk {

// The enumerator's number is the index into the table, so the names must stand in the order of
// Kind, and a new kind needs its name at the same place. The text ends up in error messages such
// as "a Bevel has no such property".
const char* KindName(Kind k) {
    static const char* const names[] = {"Label",      "Image",       "Panel",    "Bevel",       "Shape",
                                        "Button",     "BitBtn",      "SpeedButton", "Edit",     "MaskEdit",
                                        "Memo",       "SpinEdit",    "CheckBox", "RadioButton", "GroupBox",
                                        "RadioGroup", "ListBox",     "FileListBox", "ComboBox", "StringGrid",
                                        "ScrollBar",  "Gauge",       "ScrollBox"};
    return names[int(k)];
}

namespace {

// Calls f with the control as its own class; f tells whether the class has the
// setting (if constexpr + requires), so one lambda serves every kind.
template <class F>
bool Visit(Kind k, QWidget* w, F&& f) {
    // The casts are unchecked: k must be the kind that Make was given for this widget. f is
    // compiled once for each class listed here, so a call in f without a requires test must exist
    // in all of them.
    switch (k) {
    case Kind::Label: return f(*static_cast<tk::Label*>(w));
    case Kind::Image: return f(*static_cast<tk::Image*>(w));
    case Kind::Panel: return f(*static_cast<tk::Panel*>(w));
    case Kind::Bevel: return f(*static_cast<tk::Bevel*>(w));
    case Kind::Shape: return f(*static_cast<tk::Shape*>(w));
    case Kind::Button: return f(*static_cast<tk::Button*>(w));
    case Kind::BitBtn: return f(*static_cast<tk::BitBtn*>(w));
    case Kind::SpeedButton: return f(*static_cast<tk::SpeedButton*>(w));
    case Kind::Edit: return f(*static_cast<tk::Edit*>(w));
    case Kind::MaskEdit: return f(*static_cast<tk::MaskEdit*>(w));
    case Kind::Memo: return f(*static_cast<tk::Memo*>(w));
    case Kind::SpinEdit: return f(*static_cast<tk::SpinEdit*>(w));
    case Kind::CheckBox: return f(*static_cast<tk::CheckBox*>(w));
    case Kind::RadioButton: return f(*static_cast<tk::RadioButton*>(w));
    case Kind::GroupBox: return f(*static_cast<tk::GroupBox*>(w));
    case Kind::RadioGroup: return f(*static_cast<tk::RadioGroup*>(w));
    case Kind::ListBox: return f(*static_cast<tk::ListBox*>(w));
    case Kind::FileListBox: return f(*static_cast<tk::FileListBox*>(w));
    case Kind::ComboBox: return f(*static_cast<tk::ComboBox*>(w));
    case Kind::StringGrid: return f(*static_cast<tk::StringGrid*>(w));
    case Kind::ScrollBar: return f(*static_cast<tk::ScrollBar*>(w));
    case Kind::Gauge: return f(*static_cast<tk::Gauge*>(w));
    case Kind::ScrollBox: return f(*static_cast<tk::ScrollBox*>(w));
    }
    return false;
}

// Must agree with Visit case by case, since Visit casts to the class created here. A new kind
// therefore needs a line in both switches and a name in KindName. The widget is handed its parent
// at construction and no other owner is kept.
QWidget* Make(Kind k, QWidget* parent) {
    switch (k) {
    case Kind::Label: return new tk::Label(parent);
    case Kind::Image: return new tk::Image(parent);
    case Kind::Panel: return new tk::Panel(parent);
    case Kind::Bevel: return new tk::Bevel(parent);
    case Kind::Shape: return new tk::Shape(parent);
    case Kind::Button: return new tk::Button(parent);
    case Kind::BitBtn: return new tk::BitBtn(parent);
    case Kind::SpeedButton: return new tk::SpeedButton(parent);
    case Kind::Edit: return new tk::Edit(parent);
    case Kind::MaskEdit: return new tk::MaskEdit(parent);
    case Kind::Memo: return new tk::Memo(parent);
    case Kind::SpinEdit: return new tk::SpinEdit(parent);
    case Kind::CheckBox: return new tk::CheckBox(parent);
    case Kind::RadioButton: return new tk::RadioButton(parent);
    case Kind::GroupBox: return new tk::GroupBox(parent);
    case Kind::RadioGroup: return new tk::RadioGroup(parent);
    case Kind::ListBox: return new tk::ListBox(parent);
    case Kind::FileListBox: return new tk::FileListBox(parent);
    case Kind::ComboBox: return new tk::ComboBox(parent);
    case Kind::StringGrid: return new tk::StringGrid(parent);
    case Kind::ScrollBar: return new tk::ScrollBar(parent);
    case Kind::Gauge: return new tk::Gauge(parent);
    case Kind::ScrollBox: return new tk::ScrollBox(parent);
    }
    return nullptr;
}

} // namespace

// A setting is a generic statement on the control `c`; it applies to every kind
// whose class can compile it.
#define TK_SETTING(PROPERTY, ...)                                                                \
    Add(PROPERTY, [=](Kind kind_, QWidget* widget_) {                                                    \
        return Visit(kind_, widget_, [&](auto& c) {                                                   \
            if constexpr (requires { __VA_ARGS__; }) {                                           \
                __VA_ARGS__;                                                                     \
                return true;                                                                     \
            } else {                                                                             \
                return false;                                                                    \
            }                                                                                    \
        });                                                                                      \
    })

Ctl& Ctl::Text(std::string s) {
    // The string is copied into the function, because it is applied after this call has returned.
    // The caption is tried first: a class with both SetCaption and SetText gets its caption set
    // and its text left alone.
    return Add("Text", [=](Kind k, QWidget* w) {
        return Visit(k, w, [&](auto& c) {
            if constexpr (requires { c.SetCaption(s); }) {
                c.SetCaption(s);
                return true;
            } else if constexpr (requires { c.SetText(s); }) {
                c.SetText(s);
                return true;
            } else {
                return false;
            }
        });
    });
}
// As with the other TK_SETTING lines, the name given here is what an error message shows, and the
// argument is copied into the stored function. Whether a kind has the setting is decided at
// compile time by whether the statement compiles for its class.
Ctl& Ctl::Font(const TFont& f) { return TK_SETTING("Font", c.SetFont(f)); }
namespace {
// The inherited font with one part changed.
template <class F>
std::function<bool(Kind, QWidget*)> ChangeFont(F change) {
    return [change](Kind k, QWidget* w) {
        return Visit(k, w, [&](auto& c) {
            // The font is read when the setting is applied, not when the description is written,
            // so the parts that are not changed come from whatever applies to the control at that
            // moment. A whole Font setting applied after such a change replaces it again.
            TFont f = detail::FontOf(&c);
            change(f);
            // There is no requires test here, so this compiles only as long as each class in Visit
            // has a SetFont.
            c.SetFont(f);
            return true;
        });
    };
}
} // namespace
Ctl& Ctl::FontColor(TColor col) { return Add("FontColor", ChangeFont([col](TFont& f) { f.Color = col; })); }
Ctl& Ctl::FontHeight(int h) { return Add("FontHeight", ChangeFont([h](TFont& f) { f.Height = h; })); }
Ctl& Ctl::Bold(bool b) { return Add("Bold", ChangeFont([b](TFont& f) { f.Bold = b; })); }
Ctl& Ctl::Color(TColor col) { return TK_SETTING("Color", c.SetColor(col)); }
Ctl& Ctl::Hint(std::string h) { return TK_SETTING("Hint", c.SetHint(h)); }
Ctl& Ctl::Hidden() { return TK_SETTING("Hidden", c.Hide()); }
Ctl& Ctl::Disabled() { return TK_SETTING("Disabled", c.SetEnabled(false)); }
Ctl& Ctl::Align(TAlign a) { return TK_SETTING("Align", c.SetAlign(a)); }
Ctl& Ctl::Alignment(TAlignment a) { return TK_SETTING("Alignment", c.SetAlignment(a)); }
Ctl& Ctl::Layout(TTextLayout l) { return TK_SETTING("Layout", c.SetLayout(l)); }
Ctl& Ctl::AutoSize(bool a) { return TK_SETTING("AutoSize", c.SetAutoSize(a)); }
Ctl& Ctl::WordWrap(bool v) { return TK_SETTING("WordWrap", c.SetWordWrap(v)); }
Ctl& Ctl::Transparent(bool t) { return TK_SETTING("Transparent", c.SetTransparent(t)); }
Ctl& Ctl::NoAccelChar() { return TK_SETTING("ShowAccelChar", c.SetShowAccelChar(false)); }
Ctl& Ctl::FocusControl(std::string name) {
    // Only the name is kept, since the target may come later in the list than its label.
    // BuildControls looks it up after all controls exist.
    Focus = std::move(name);
    return *this;
}
Ctl& Ctl::Tag(int t) { return TK_SETTING("Tag", c.Tag = t); }
Ctl& Ctl::Cursor(Qt::CursorShape shape) { return TK_SETTING("Cursor", c.setCursor(shape)); }
Ctl& Ctl::NoTabStop() { return TK_SETTING("TabStop", c.SetTabStop(false)); }
Ctl& Ctl::TabOrder(int n) {
    // The number is relative to the other controls with the same parent widget. A negative one
    // leaves the control out of the explicit tab chain.
    Tab = n;
    return *this;
}

Ctl& Ctl::Default() { return TK_SETTING("Default", c.SetDefault(true)); }
Ctl& Ctl::Cancel() { return TK_SETTING("Cancel", c.SetCancel(true)); }
Ctl& Ctl::Result(int r) { return TK_SETTING("ModalResult", c.SetModalResult(r)); }
// Vertical also reports itself as "Kind". The two do not mix, because the type of the argument
// decides for which classes SetKind compiles.
Ctl& Ctl::ButtonKind(TBitBtnKind kind) { return TK_SETTING("Kind", c.SetKind(kind)); }
Ctl& Ctl::GroupIndex(int g) { return TK_SETTING("GroupIndex", c.SetGroupIndex(g)); }
Ctl& Ctl::AllowAllUp() { return TK_SETTING("AllowAllUp", c.SetAllowAllUp(true)); }
Ctl& Ctl::Down() { return TK_SETTING("Down", c.SetDown(true)); }
Ctl& Ctl::Flat() { return TK_SETTING("Flat", c.SetFlat(true)); }
Ctl& Ctl::Picture(std::function<Bitmap()> make, int numGlyphs) {
    // The picture is made when the setting is applied, so each build calls make again, and a kind
    // without a picture never calls it.
    return Add("Picture", [=](Kind k, QWidget* w) {
        switch (k) {
        case Kind::Image:
            static_cast<tk::Image*>(w)->SetPicture(make());
            // An Image has no glyph count to set. Any number other than 1 answers false, and
            // BuildControls reports the setting as one the Image does not have.
            return numGlyphs == 1;
        case Kind::BitBtn:
            static_cast<tk::BitBtn*>(w)->SetNumGlyphs(numGlyphs);
            static_cast<tk::BitBtn*>(w)->SetGlyph(make());
            return true;
        case Kind::SpeedButton:
            static_cast<tk::SpeedButton*>(w)->SetNumGlyphs(numGlyphs);
            static_cast<tk::SpeedButton*>(w)->SetGlyph(make());
            return true;
        default: return false;
        }
    });
}
Ctl& Ctl::Stretch() { return TK_SETTING("Stretch", c.SetStretch(true)); }
Ctl& Ctl::Center() { return TK_SETTING("Center", c.SetCenter(true)); }

Ctl& Ctl::MaxLength(int n) { return TK_SETTING("MaxLength", c.SetMaxLength(n)); }
Ctl& Ctl::Mask(std::string m) {
    return Add("Mask", [=](Kind k, QWidget* w) {
        return Visit(k, w, [&](auto& c) {
            // Two classes of setter share this one setting: SetEditMask is preferred, and SetMask
            // is used only where the first does not compile.
            if constexpr (requires { c.SetEditMask(m); }) {
                c.SetEditMask(m);
                return true;
            } else if constexpr (requires { c.SetMask(m); }) {
                c.SetMask(m);
                return true;
            } else {
                return false;
            }
        });
    });
}
Ctl& Ctl::ReadOnly() { return TK_SETTING("ReadOnly", c.SetReadOnly(true)); }
Ctl& Ctl::Border(bool single) { return TK_SETTING("BorderStyle", c.SetBorderStyle(single)); }
Ctl& Ctl::ScrollBars(TScrollStyle s) { return TK_SETTING("ScrollBars", c.SetScrollBars(s)); }
Ctl& Ctl::Range(int min, int max) {
    return Add("Range", [=](Kind k, QWidget* w) {
        return Visit(k, w, [&](auto& c) {
            // Both setters of a pair must exist, otherwise the next pair is tried; the lower limit
            // is set before the upper one.
            if constexpr (requires { c.SetMinValue(min); c.SetMaxValue(max); }) {
                c.SetMinValue(min);
                c.SetMaxValue(max);
                return true;
            } else if constexpr (requires { c.SetMin(min); c.SetMax(max); }) {
                c.SetMin(min);
                c.SetMax(max);
                return true;
            } else {
                return false;
            }
        });
    });
}
Ctl& Ctl::Value(int v) {
    return Add("Value", [=](Kind k, QWidget* w) {
        return Visit(k, w, [&](auto& c) {
            // The first setter that compiles wins, in the order value, position, progress. Limits
            // set by Range are in place here only if that setting is applied earlier.
            if constexpr (requires { c.SetValue(v); }) {
                c.SetValue(v);
                return true;
            } else if constexpr (requires { c.SetPosition(v); }) {
                c.SetPosition(v);
                return true;
            } else if constexpr (requires { c.SetProgress(v); }) {
                c.SetProgress(v);
                return true;
            } else {
                return false;
            }
        });
    });
}
Ctl& Ctl::Increment(int i) { return TK_SETTING("Increment", c.SetIncrement(i)); }
Ctl& Ctl::LargeChange(int n) { return TK_SETTING("LargeChange", c.SetLargeChange(n)); }
Ctl& Ctl::Vertical() { return TK_SETTING("Kind", c.SetKind(sbVertical)); }
Ctl& Ctl::ForeColor(TColor col) { return TK_SETTING("ForeColor", c.SetForeColor(col)); }
Ctl& Ctl::NoEditor() { return TK_SETTING("EditorEnabled", c.SetEditorEnabled(false)); }
Ctl& Ctl::Items(std::vector<std::string> items) { return TK_SETTING("Items", c.SetItems(items)); }
Ctl& Ctl::ItemIndex(int i) { return TK_SETTING("ItemIndex", c.SetItemIndex(i)); }
// The two overloads differ only in the type of the style, and that type decides which class's
// SetStyle accepts it. A list box style on a combo box is thus reported as a missing property.
Ctl& Ctl::Style(TComboBoxStyle s) { return TK_SETTING("Style", c.SetStyle(s)); }
Ctl& Ctl::Style(TListBoxStyle s) { return TK_SETTING("Style", c.SetStyle(s)); }
Ctl& Ctl::ItemHeight(int h) { return TK_SETTING("ItemHeight", c.SetItemHeight(h)); }
Ctl& Ctl::DropDownCount(int n) { return TK_SETTING("DropDownCount", c.SetDropDownCount(n)); }
Ctl& Ctl::Columns(int n) { return TK_SETTING("Columns", c.SetColumns(n)); }
Ctl& Ctl::Checked(bool v) { return TK_SETTING("Checked", c.SetChecked(v)); }

Ctl& Ctl::Bevel(TPanelBevel outer, TPanelBevel inner) {
    // The comma makes both calls one expression, so a class must have both setters to qualify, and
    // the outer bevel is set first.
    return TK_SETTING("Bevel", c.SetBevelOuter(outer), c.SetBevelInner(inner));
}
Ctl& Ctl::BevelShape(TBevelShape shape, TBevelStyle style) {
    return TK_SETTING("Shape", c.SetShape(shape), c.SetStyle(style));
}
Ctl& Ctl::Figure(TShapeType s) { return TK_SETTING("Shape", c.SetShape(s)); }
Ctl& Ctl::Pen(const TPen& p) { return TK_SETTING("Pen", c.SetPen(p)); }
Ctl& Ctl::Brush(const TBrush& b) { return TK_SETTING("Brush", c.SetBrush(b)); }

Ctl& Ctl::Grid(int cols, int rows, int fixedCols, int fixedRows) {
    // One comma expression again: all four setters must exist, and they run from left to right, so
    // the total counts are set before the fixed ones.
    return TK_SETTING("ColCount", c.SetColCount(cols), c.SetRowCount(rows), c.SetFixedCols(fixedCols),
                      c.SetFixedRows(fixedRows));
}
Ctl& Ctl::DefaultRowHeight(int h) { return TK_SETTING("DefaultRowHeight", c.SetDefaultRowHeight(h)); }
Ctl& Ctl::ColWidths(std::vector<int> widths) {
    return Add("ColWidths", [=](Kind k, QWidget* w) {
        return Visit(k, w, [&](auto& c) {
            if constexpr (requires { c.SetColWidth(0, 0); }) {
                // Widths go to the columns from the left: {40, 60} gives column 0 the width 40 and
                // column 1 the width 60. Columns beyond the list are not touched.
                for (size_t i = 0; i < widths.size(); ++i) c.SetColWidth(int(i), widths[i]);
                return true;
            } else {
                return false;
            }
        });
    });
}
Ctl& Ctl::GridLineWidth(int w) { return TK_SETTING("GridLineWidth", c.SetGridLineWidth(w)); }
Ctl& Ctl::Options(TGridOptions o) { return TK_SETTING("Options", c.SetOptions(o)); }

Ctl& Ctl::Custom(const char* property, std::function<void(QWidget*)> f) {
    // Always answers true, so the check for a missing property cannot catch a wrong kind; f must
    // know what class it casts the widget to. An exception derived from std::exception thrown by f
    // is still reported under the property name.
    return Add(property, [f](Kind, QWidget* w) {
        f(w);
        return true;
    });
}
#undef TK_SETTING

// Controls are made in list order. Any mistake in the description ends in an EFormDesc, and the
// controls made up to then are not removed here. Names in outer, when given, can serve as parents
// and focus targets.
Built BuildControls(QWidget* on, const std::string& formName, const std::vector<Ctl>& controls,
                    const Built* outer) {
    Built built(formName);
    // Never returns, so the code after each call may rely on the condition that was checked.
    auto fail = [&](const std::string& control, const std::string& what) {
        throw EFormDesc(built.Where(control) + ": " + what);
    };
    std::map<QWidget*, std::vector<std::pair<int, QWidget*>>> tabs;
    for (const Ctl& c : controls) {
        if (c.Name().empty()) fail(c.Name(), "a control needs a name");
        // Names of outer count as taken too, so a name given as parent or focus target can mean
        // only one control.
        if (built.Find(c.Name()) || (outer && outer->Find(c.Name()))) fail(c.Name(), "the name is used twice");
        QWidget* parent = on;
        if (!c.Parent().empty()) {
            // Only controls already registered can be found, so a parent must precede its children
            // in the list. The own controls are searched before those of outer.
            parent = built.Find(c.Parent());
            if (!parent && outer) parent = outer->Find(c.Parent());
            if (!parent) fail(c.Name(), "parent \"" + c.Parent() + "\" is not built before it");
        }
        QWidget* w = Make(c.GetKind(), parent);
        w->setObjectName(QStr(c.Name()));
        // A negative width or height means it was not given. Unless both are there, the size is
        // settled after the settings have run.
        const bool sized = c.Width() >= 0 && c.Height() >= 0;
        if (c.Placed()) {
            Visit(c.GetKind(), w, [&](auto& ctl) {
                if (sized) ctl.SetBounds(c.Left(), c.Top(), c.Width(), c.Height());
                else ctl.SetBounds(c.Left(), c.Top(), ctl.Width(), ctl.Height());
                return true;
            });
            // Comes before the settings, so that an explicit AutoSize(false) in the description
            // still has the last word.
            if (!sized && c.GetKind() == Kind::Label) static_cast<tk::Label*>(w)->SetAutoSize(true);
        }
        for (const Ctl::Setting& s : c.Settings()) {
            bool applied = false;
            try {
                applied = s.Apply(c.GetKind(), w);
            } catch (const std::exception& e) {
                // Adds the control and the property to the message, which the setter that threw
                // cannot know. The check for a missing property stands outside the try so that its
                // own exception is not wrapped a second time.
                fail(c.Name(), std::string("property ") + s.Property + ": " + e.what());
            }
            if (!applied)
                fail(c.Name(), std::string("property ") + s.Property + ": a " + KindName(c.GetKind()) +
                                   " has no such property");
        }
        // Done after the settings because the size hint may depend on them, for instance on text
        // and font. A given dimension is kept and the other comes from the hint, at least 1: width
        // 120 without a height and a hint of 80 x 25 give 120 x 25. Labels are left to their
        // automatic size.
        if (c.Placed() && !sized && c.GetKind() != Kind::Label) {
            const QSize hint = w->sizeHint().expandedTo(QSize(1, 1));
            Visit(c.GetKind(), w, [&](auto& ctl) {
                ctl.SetBounds(c.Left(), c.Top(), c.Width() >= 0 ? c.Width() : hint.width(),
                              c.Height() >= 0 ? c.Height() : hint.height());
                return true;
            });
        }
        // Grouped by the widget's actual parent, which can differ from the one passed to Make: a
        // control made on a form sits in the form's client.
        if (c.TabIndex() >= 0) tabs[w->parentWidget()].push_back({c.TabIndex(), w});
        // Registered only when complete, so a control that names itself as its parent is rejected
        // as not built yet.
        built.ByName[c.Name()] = w;
        built.Order.push_back(w);
    }
    // A second pass, because a label usually stands before the field it belongs to.
    for (const Ctl& c : controls) {
        if (c.FocusName().empty()) continue;
        auto* label = dynamic_cast<tk::Label*>(built.Find(c.Name()));
        if (!label) fail(c.Name(), "property FocusControl: only a Label has one");
        QWidget* target = built.Find(c.FocusName());
        if (!target && outer) target = outer->Find(c.FocusName());
        if (!target) fail(c.Name(), "property FocusControl: no control \"" + c.FocusName() + "\"");
        label->SetFocusControl(target);
    }
    for (auto& [parent, list] : tabs) {
        // Equal numbers keep their order in the list. With A=2, B=0 and C=1 the sorted list is B,
        // C, A, and the loop links B to C and then C to A. A parent with a single numbered control
        // needs no link.
        std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (size_t i = 1; i < list.size(); ++i) QWidget::setTabOrder(list[i - 1].second, list[i].second);
    }
    return built;
}

Built BuildForm(Form& form, const FormDesc& d) {
    if (d.Name.empty()) throw EFormDesc("a form description needs a name");
    form.SetName(d.Name);
    form.SetCaption(d.Caption);
    form.SetBorderStyle(d.BorderStyle);
    // An optional field that is not set leaves the form's own value as it is; the same goes for
    // font, color and position below.
    if (d.BorderIcons) form.SetBorderIcons(*d.BorderIcons);
    form.SetFormStyle(d.FormStyle);
    form.SetPosition(d.Position);
    // Set before the controls are built, since settings such as Bold start from the inherited font
    // at the time they are applied.
    if (d.Font) form.SetFont(*d.Font);
    if (d.Color) form.SetColor(*d.Color);
    form.SetKeyPreview(d.KeyPreview);
    // Both dimensions must be positive; if only one is given, the form keeps its present size.
    if (d.ClientWidth > 0 && d.ClientHeight > 0) form.SetClientSize(d.ClientWidth, d.ClientHeight);
    // Tests whether a value is present, not whether it is non-zero, so a Left of 0 does move the
    // form to the screen edge. With only Left given, the current y is kept.
    if (d.Left || d.Top) form.move(d.Left.value_or(form.x()), d.Top.value_or(form.y()));
    Built built = BuildControls(&form, d.Name, d.Controls);
    // Possible only now that the controls exist. An empty name means no choice was made, while an
    // unknown one is an error.
    if (!d.ActiveControl.empty()) {
        QWidget* w = built.Find(d.ActiveControl);
        if (!w) throw EFormDesc("form \"" + d.Name + "\": the active control \"" + d.ActiveControl + "\" is not there");
        form.SetActiveControl(w);
    }
    return built;
}

} // namespace tk
