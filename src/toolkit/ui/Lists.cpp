/*
 * Implements list, file list, combo box and string grid controls on top of Qt's widgets. List and
 * combo boxes share OwnerDrawDelegate, which sets the row height and either calls the control's
 * OnDrawItem or paints the text itself; a combo's closed field goes through its own paintEvent.
 * The grid keeps its texts and sizes in vectors and paints the cells itself. Its Top, the first
 * scrolled row, and its scroll bar must agree, so changes to row geometry end in UpdateScroll,
 * while the Scrolling flag keeps the bar's echo from being taken for a user's scroll.
 */
#include "toolkit/ui/Lists.h"

#include "toolkit/core/Paths.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace tk {

namespace {

// QRect's right() and bottom() name the last pixel inside, while Rect's edges lie one past it. A
// QRect at 0 with width 10 has right() 9 and becomes Right = 10, so widths stay the same.
Rect ToRect(const QRect& r) { return Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// The canvas as the original toolkit hands it to a draw handler.
void PrepareCanvas(Canvas& c, const TFont& font, bool selected, TColor back) {
    // The font is copied before the highlight is applied, because the assignment also replaces the
    // text colour.
    c.Font = font;
    c.Brush.Style = bsSolid;
    c.Brush.Color = back;
    if (selected) {
        c.Brush.Color = clHighlight;
        c.Font.Color = clHighlightText;
    }
}

// Combo boxes drop their list below the box, DropDownCount items high, as the
// original ones do; the menu-like pop-up of some styles ignores the count.
class DropBelowStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// One style object serves all combo boxes, as setStyle does not take ownership. It belongs to the
// application object and dies with it; the QPointer then turns null, so a later application object
// gets a fresh style instead of a dangling one.
QStyle* ComboStyle() {
    static QPointer<DropBelowStyle> style;
    if (!style) {
        style = new DropBelowStyle; // follows the application's style
        style->setParent(qApp);
    }
    return style;
}

} // namespace

// Item height and owner drawing for list and combo boxes.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // Exactly one of list and combo is given and the other is null; the methods below choose by
    // testing List.
    OwnerDrawDelegate(QWidget* owner, ListBox* list, ComboBox* combo)
        : QStyledItemDelegate(owner), List(list), Combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool owner = List ? List->Sty == lbOwnerDrawFixed : Combo->Sty == csOwnerDrawFixed;
        const TDrawItemEvent& handler = List ? List->OnDrawItem : Combo->OnDrawItem;
        const bool selected = option.state & QStyle::State_Selected;
        const TFont& font = List ? List->Font() : Combo->Font();
        Canvas c(*painter);
        PrepareCanvas(c, font, selected, clWindow);
        const Rect r = ToRect(option.rect);
        TOwnerDrawState st = 0;
        if (selected) st |= odSelected;
        if (option.state & QStyle::State_HasFocus) st |= odFocused;
        if (!(option.state & QStyle::State_Enabled)) st |= odDisabled;
        // An owner-drawn control without a handler falls through to the plain text below, so its
        // items are still readable.
        if (owner && handler) {
            // Clipped to the item, as the system does: a hover repaints one item
            // only, so a picture taller than the item must not smear its neighbour.
            painter->save();
            painter->setClipRect(option.rect, Qt::IntersectClip);
            handler(List ? static_cast<QWidget*>(List) : Combo, index.row(), r, st, c);
            painter->restore();
            return;
        }
        c.FillRect(r);
        // With a clear brush the text does not paint a background over the fill. It is centred by
        // height: in a row of 20 with text 14 high it starts 3 pixels down.
        c.Brush.Style = bsClear;
        c.TextOut(r.Left + 2, r.Top + (r.Height() - c.TextHeight("Hg")) / 2, StdStr(index.data().toString()));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool owner = List ? List->Sty == lbOwnerDrawFixed : Combo->Sty == csOwnerDrawFixed;
        if (owner) return {1, List ? List->ItemH : Combo->ItemH}; // the view widens it to its own width
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Plain rows are exactly as high as the font, without the padding a style may add. The
        // height set with SetItemHeight counts only for the owner-drawn style.
        s.setHeight(QFontMetrics(List ? List->font() : Combo->font()).height());
        return s;
    }

private:
    ListBox* List;
    ComboBox* Combo;
};

// ---- ListBox ----

ListBox::ListBox(QWidget* parent) : Control(parent) {
    // Clicks are raised by this class's own mouse and key handlers, which know whether an item was
    // hit or the row changed.
    ClickOnRelease = false;
    resize(121, 97);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one item and use that for the rest, which holds because the delegate
    // gives the rows of a list one height.
    setUniformItemSizes(true);
    // Items are as wide as the list; a long text is cut, not scrolled to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    viewport()->setMouseTracking(true);
    setItemDelegate(new OwnerDrawDelegate(this, this, nullptr));
    ItemH = QFontMetrics(font()).height();
}

void ListBox::AddItem(const std::string& s) { addItem(QStr(s)); }
void ListBox::InsertItem(int index, const std::string& s) { insertItem(index, QStr(s)); }
// takeItem hands the item over, so it must be deleted here; for a bad index it returns null and
// the delete does nothing. Quiet marks selection changes made by code, which must not count as the
// user's.
void ListBox::DeleteItem(int index) {
    Quiet = true;
    delete takeItem(index);
    Quiet = false;
}
void ListBox::SetItems(const std::vector<std::string>& items) {
    Clear();
    for (const auto& s : items) AddItem(s);
}
std::vector<std::string> ListBox::Items() const {
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i) out.push_back(StdStr(item(i)->text()));
    return out;
}
std::string ListBox::Item(int i) const { return i >= 0 && i < count() ? StdStr(item(i)->text()) : std::string(); }
void ListBox::SetItem(int i, const std::string& s) {
    if (i >= 0 && i < count()) item(i)->setText(QStr(s));
}
// Compares the whole text with case; of duplicates the first is found, and -1 means none.
int ListBox::IndexOf(const std::string& s) const {
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == QStr(s)) return i;
    return -1;
}
void ListBox::Clear() {
    Quiet = true;
    clear();
    Quiet = false;
}
void ListBox::SetItemIndex(int i) {
    Quiet = true;
    // Any index outside the list means no selection. Current row and selection are separate things
    // in Qt, so both are cleared.
    if (i < 0 || i >= count()) {
        setCurrentRow(-1);
        clearSelection();
    } else {
        setCurrentRow(i);
    }
    Quiet = false;
}
int ListBox::TopIndex() const {
    // The item under a point just inside the corner is the top one even when it is partly scrolled
    // away. An empty list gives 0.
    const QModelIndex idx = indexAt(QPoint(1, 1));
    return idx.isValid() ? idx.row() : 0;
}
void ListBox::SetTopIndex(int i) {
    if (i >= 0 && i < count()) scrollToItem(item(i), QAbstractItemView::PositionAtTop);
}
void ListBox::SetStyle(TListBoxStyle s) {
    Sty = s;
    // The style decides the row height in sizeHint, so the rows must be laid out anew, not just
    // repainted.
    doItemsLayout();
    viewport()->update();
}
void ListBox::SetItemHeight(int h) {
    // A height below 1 would leave rows that can be neither seen nor hit.
    ItemH = std::max(1, h);
    doItemsLayout();
    viewport()->update();
}
Rect ListBox::ItemRect(int i) const {
    if (i < 0 || i >= count()) return {};
    return ToRect(visualItemRect(item(i)));
}
int ListBox::ItemAtPos(int x, int y) const {
    const QModelIndex idx = indexAt(QPoint(x, y));
    return idx.isValid() ? idx.row() : -1;
}

void ListBox::mouseReleaseEvent(QMouseEvent* e) {
    // Pressed is read before the base handler runs, since that may reset it. A release below the
    // last item raises no Click.
    const bool wasPressed = Pressed && e->button() == Qt::LeftButton;
    Control::mouseReleaseEvent(e);
    if (wasPressed && ItemAtPos(int(e->position().x()), int(e->position().y())) >= 0) Click();
}

void ListBox::keyPressEvent(QKeyEvent* e) {
    const int before = currentRow();
    Control::keyPressEvent(e);
    // Only a key that moved the current row counts as a click; Down on the last item does not.
    if (currentRow() != before && !Quiet) Click();
}

// ---- FileListBox ----

FileListBox::FileListBox(QWidget* parent) : ListBox(parent) {}

void FileListBox::SetDirectory(const std::string& dir) {
    Dir = dir;
    Update();
}
void FileListBox::SetMask(const std::string& mask) {
    Msk = mask;
    Update();
}
// Reads the directory afresh, which also drops the selection. With no directory set the list stays
// empty.
void FileListBox::Update() {
    Clear();
    if (Dir.empty()) return;
    for (const std::string& name : FindFiles(Dir, Msk)) AddItem(name);
}
// Joins directory and name with exactly one added slash at most: "/data" and "/data/" both give
// "/data/a.txt". Without a selection the result is empty.
std::string FileListBox::FileName() const {
    if (ItemIndex() < 0) return {};
    std::string d = Dir;
    if (!d.empty() && d.back() != '/') d += '/';
    return d + Item(ItemIndex());
}

// ---- ComboBox ----

ComboBox::ComboBox(QWidget* parent) : Control(parent) {
    ClickOnRelease = false;
    resize(145, 21);
    setStyle(ComboStyle());
    setItemDelegate(new OwnerDrawDelegate(this, nullptr, this));
    ItemH = QFontMetrics(font()).height();
    // A new QComboBox is not editable, so this call really switches the mode and creates the edit
    // field with its settings.
    SetStyle(csDropDown);
    // activated comes only from a choice by the user, not from setCurrentIndex, so SetItemIndex
    // raises neither event. Click runs before OnChange, and both see the new index.
    QObject::connect(this, &QComboBox::activated, this, [this] {
        Click();
        if (OnChange) OnChange(this);
    });
}

void ComboBox::SetStyle(TComboBoxStyle s) {
    Sty = s;
    const bool editable = s == csDropDown || s == csSimple;
    // Going between two editable styles, or two that are not, changes only Sty. Continuing would
    // connect textEdited a second time and raise OnChange twice for each key.
    if (editable == isEditable()) return;
    setEditable(editable);
    if (editable) {
        // Typing neither completes from the list nor adds to it.
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
        // setEditable makes a new line edit, so a limit set earlier, while the box was not
        // editable, has to be applied here.
        if (MaxLen > 0) lineEdit()->setMaxLength(MaxLen);
        QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            if (OnChange) OnChange(this);
        });
    }
}

void ComboBox::AddItem(const std::string& s) { addItem(QStr(s)); }
void ComboBox::SetItems(const std::vector<std::string>& items) {
    Clear();
    for (const auto& s : items) AddItem(s);
}
std::vector<std::string> ComboBox::Items() const {
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i) out.push_back(StdStr(itemText(i)));
    return out;
}
std::string ComboBox::Item(int i) const { return i >= 0 && i < count() ? StdStr(itemText(i)) : std::string(); }
// Unlike findText's default, the match is made with case, as in ListBox.
int ComboBox::IndexOf(const std::string& s) const { return findText(QStr(s), Qt::MatchExactly | Qt::MatchCaseSensitive); }
// Clears the typed text too, as emptying the list of the original combo box does.
void ComboBox::Clear() {
    clear();
    if (isEditable()) setEditText(QString());
}
// An index outside the list clears the selection, as -1 does.
void ComboBox::SetItemIndex(int i) { setCurrentIndex(i >= 0 && i < count() ? i : -1); }

std::string ComboBox::Text() const {
    if (isEditable()) return StdStr(currentText());
    return currentIndex() >= 0 ? StdStr(itemText(currentIndex())) : std::string();
}

void ComboBox::SetText(const std::string& t) {
    if (isEditable()) {
        setEditText(QStr(t));
        return;
    }
    // A box without an edit field can only show one of its items; a text that is not among them
    // leaves nothing selected.
    setCurrentIndex(IndexOf(t));
}

void ComboBox::SetMaxLength(int n) {
    MaxLen = n;
    // Zero or less lifts the limit; 32767 is QLineEdit's own default. The value is kept in MaxLen
    // for a later change to an editable style.
    if (isEditable()) lineEdit()->setMaxLength(n > 0 ? n : 32767);
}

void ComboBox::SetItemHeight(int h) {
    ItemH = std::max(1, h);
    if (view()) view()->doItemsLayout(); // a list shown before keeps its old rows otherwise
    update();
}

bool ComboBox::DroppedDown() const { return view() && view()->isVisible(); }
void ComboBox::SetDroppedDown(bool d) {
    // Asking for the present state does nothing, so OnDropDown is not raised again for an open
    // list.
    if (d == DroppedDown()) return;
    if (d) showPopup();
    else hidePopup();
}

void ComboBox::focusInEvent(QFocusEvent* e) {
    Control::focusInEvent(e);
    // Arriving by keyboard selects the text so that typing replaces it. A mouse click is left out
    // because it places the caret.
    if (lineEdit() && e->reason() != Qt::MouseFocusReason) lineEdit()->selectAll();
}

void ComboBox::showPopup() {
    // Runs before the list opens, so a handler can still fill or change the items.
    if (OnDropDown) OnDropDown(this);
    QComboBox::showPopup();
}

void ComboBox::paintEvent(QPaintEvent* e) {
    if (Sty != csOwnerDrawFixed || !OnDrawItem) {
        QComboBox::paintEvent(e);
        return;
    }
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are taken out of the option so that the style draws just the frame and the
    // arrow; the item itself is left to the handler.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0) return;
    QRect er = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // The handler draws the item as in the list: ItemHeight high, centred in the field.
    if (er.height() > ItemH) er = QRect(er.left(), er.top() + (er.height() - ItemH) / 2, er.width(), ItemH);
    p.setClipRect(er);
    Canvas c(p);
    // The field looks selected while the box has the focus, and odComboBoxEdit tells the handler
    // that it draws the field, not a row of the list.
    const bool sel = hasFocus();
    PrepareCanvas(c, Font(), sel, clWindow);
    const TOwnerDrawState st = odComboBoxEdit | (sel ? odSelected | odFocused : 0) | (isEnabled() ? 0 : odDisabled);
    OnDrawItem(this, currentIndex(), ToRect(er), st, c);
}

// ---- StringGrid ----

StringGrid::StringGrid(QWidget* parent) : Control(parent) {
    ClickOnRelease = true;
    resize(320, 120);
    Clr = clWindow;
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    // Columns come first, because SetRowCount makes each new row as wide as ColW. The UpdateScroll
    // inside this first call returns early, as there are no rows yet.
    SetColCount(5);
    SetRowCount(5);
}

// Keeps at least one column and one free column beside the fixed ones: with n = 2 and three fixed
// columns, FixCols drops to 1. That also keeps the clamp valid, whose lower bound must not exceed
// the upper. Texts in removed columns are lost; remaining widths are kept.
void StringGrid::SetColCount(int n) {
    n = std::max(1, n);
    ColW.resize(size_t(n), DefColW);
    for (auto& row : Cells) row.resize(size_t(n));
    FixCols = std::min(FixCols, n - 1);
    CurCol = std::clamp(CurCol, FixCols, n - 1);
    UpdateScroll();
}

void StringGrid::SetRowCount(int n) {
    n = std::max(1, n);
    RowH.resize(size_t(n), DefRowH);
    Cells.resize(size_t(n), std::vector<std::string>(ColW.size()));
    FixRows = std::min(FixRows, n - 1);
    CurRow = std::clamp(CurRow, FixRows, n - 1);
    // Top never points into the fixed rows, which are drawn apart from the scrolled ones.
    Top = std::clamp(Top, FixRows, n - 1);
    UpdateScroll();
}

void StringGrid::SetFixedCols(int n) {
    FixCols = std::clamp(n, 0, ColCount() - 1);
    CurCol = FixCols; // the current cell moves to the first free one

    viewport()->update();
}

void StringGrid::SetFixedRows(int n) {
    FixRows = std::clamp(n, 0, RowCount() - 1);
    CurRow = FixRows;
    // The old Top could lie inside the new fixed area or skip rows below it, so scrolling starts
    // over.
    Top = FixRows;
    UpdateScroll();
}

void StringGrid::SetDefaultColWidth(int w) {
    DefColW = w;
    // Overwrites widths set one by one, so single columns must be set after this call.
    std::fill(ColW.begin(), ColW.end(), w);
    UpdateScroll();
}
void StringGrid::SetDefaultRowHeight(int h) {
    DefRowH = h;
    std::fill(RowH.begin(), RowH.end(), h);
    UpdateScroll();
}
int StringGrid::ColWidth(int c) const { return c >= 0 && c < ColCount() ? ColW[size_t(c)] : 0; }
void StringGrid::SetColWidth(int c, int w) {
    if (c < 0 || c >= ColCount()) return;
    ColW[size_t(c)] = w;
    // A repaint is enough, because columns do not scroll; a row's height, in contrast, changes the
    // scroll range.
    viewport()->update();
}
int StringGrid::RowHeight(int r) const { return r >= 0 && r < RowCount() ? RowH[size_t(r)] : 0; }
void StringGrid::SetRowHeight(int r, int h) {
    if (r < 0 || r >= RowCount()) return;
    RowH[size_t(r)] = h;
    UpdateScroll();
}
void StringGrid::SetGridLineWidth(int w) {
    LineW = std::max(0, w);
    UpdateScroll();
}
void StringGrid::SetOptions(TGridOptions o) {
    Opts = o;
    viewport()->update();
}
void StringGrid::SetScrollBars(TScrollStyle s) {
    // Only the vertical part of the setting has an effect; the horizontal bar stays off as set in
    // the constructor.
    setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
void StringGrid::SetColor(TColor c) {
    Clr = c;
    viewport()->update();
}

std::string StringGrid::Cell(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return {};
    // Arguments come column first, but the texts are stored by row.
    return Cells[size_t(row)][size_t(col)];
}
void StringGrid::SetCell(int col, int row, const std::string& s) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return;
    Cells[size_t(row)][size_t(col)] = s;
    viewport()->update();
}

int StringGrid::RowTopY(int r) const {
    int y = 0;
    if (r < FixRows) {
        for (int i = 0; i < r; ++i) y += RowH[size_t(i)] + LineW;
        return y;
    }
    if (r < Top) return -1;
    for (int i = 0; i < FixRows; ++i) y += RowH[size_t(i)] + LineW;
    for (int i = Top; i < r; ++i) y += RowH[size_t(i)] + LineW;
    return y;
}

int StringGrid::ColLeftX(int c) const {
    int x = 0;
    for (int i = 0; i < c; ++i) x += ColW[size_t(i)] + LineW;
    return x;
}

// The cell without its grid lines, or an empty rectangle when the row is out of view. A row cut
// off at the bottom is returned in full height.
Rect StringGrid::CellRect(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return {};
    const int y = RowTopY(row);
    if (y < 0 || y >= ClientHeight()) return {};
    const int x = ColLeftX(col);
    return Rect{x, y, x + ColW[size_t(col)], y + RowH[size_t(row)]};
}

// Worked out from the rows instead of the bar's visibility, which Qt updates only when it lays out
// the widget.
bool StringGrid::VertBarNeeded() const {
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return false;
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn || MaxTopRow() > FixRows;
}

int StringGrid::ClientWidth() const {
    return std::max(0, contentsRect().width() - (VertBarNeeded() ? VScrollBarWidth() : 0));
}

int StringGrid::ClientHeight() const { return contentsRect().height(); }

int StringGrid::VisibleRowCount() const {
    int y = RowTopY(Top), n = 0;
    // Counts whole rows only, and the last one need not have room for its line. In a height of 62
    // with rows of 20 and lines of 1 the rows end at 20, 41 and 62, so three are counted.
    for (int r = Top; r < RowCount() && y + RowH[size_t(r)] <= ClientHeight(); ++r) {
        y += RowH[size_t(r)] + LineW;
        ++n;
    }
    return n;
}

bool StringGrid::MouseToCell(int x, int y, int& col, int& row) const {
    col = row = -1;
    for (int r = 0; r < RowCount(); ++r) {
        const int top = RowTopY(r);
        // Hidden rows lie between the fixed rows and Top, so they are passed over; the rows after
        // them may still be hit.
        if (top < 0) continue;
        if (top >= ClientHeight()) break;
        // The line below a row, like the line right of a column, belongs to the cell before it, so
        // there are no dead pixels between cells.
        if (y >= top && y < top + RowH[size_t(r)] + LineW) {
            row = r;
            break;
        }
    }
    for (int c = 0, left = 0; c < ColCount(); left += ColW[size_t(c)] + LineW, ++c)
        if (x >= left && x < left + ColW[size_t(c)] + LineW) {
            col = c;
            break;
        }
    if (row < 0 || col < 0) {
        col = row = -1;
        return false;
    }
    return true;
}

// Fixed cells and those outside the grid are refused before OnSelectCell is asked, and the handler
// can refuse through can. It does not scroll; keyPressEvent calls SetRow for that.
bool StringGrid::Select(int col, int row) {
    if (col < FixCols || row < FixRows || col >= ColCount() || row >= RowCount()) return false;
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, col, row, can);
    if (!can) return false;
    CurCol = col;
    CurRow = row;
    viewport()->update();
    return true;
}

void StringGrid::SetRow(int r) {
    r = std::clamp(r, FixRows, RowCount() - 1);
    CurRow = r;
    // Sets the row without asking OnSelectCell and brings it into view: upwards it becomes the top
    // row, downwards the view moves one row at a time until it fits. The max with 1 covers a grid
    // too low for a whole row. Each step that moves Top raises OnTopLeftChanged.
    if (r < Top) SetTopRow(r);
    else
        while (r >= Top + std::max(1, VisibleRowCount()) && Top < r) SetTopRow(Top + 1);
    viewport()->update();
}

void StringGrid::SetCol(int c) {
    CurCol = std::clamp(c, FixCols, ColCount() - 1);
    viewport()->update();
}

void StringGrid::SetTopRow(int r) {
    r = std::clamp(r, FixRows, std::max(FixRows, MaxTopRow()));
    if (r == Top) return;
    Top = r;
    // The bar counts from 0 at the first free row, so with one fixed row Top = 4 is bar value 3.
    // Scrolling makes scrollContentsBy ignore this change, and the event is raised once, below.
    Scrolling = true;
    verticalScrollBar()->setValue(Top - FixRows);
    Scrolling = false;
    viewport()->update();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

int StringGrid::MaxTopRow() const {
    // The last top row that still fills the client area.
    int room = ClientHeight();
    for (int i = 0; i < FixRows && i < RowCount(); ++i) room -= RowH[size_t(i)] + LineW;
    int maxTop = RowCount() - 1;
    int used = 0;
    // Adds rows from the bottom up while they fit below the fixed ones. With height 100, ten rows
    // of 20, one fixed and lines of 1, room is 79; rows 9, 8 and 7 fit, row 6 would need 83, so
    // the result is 7. When all fit it is FixRows, and when not even the last fits, the last row.
    while (maxTop >= FixRows && used + RowH[size_t(maxTop)] <= room) {
        used += RowH[size_t(maxTop)] + LineW;
        --maxTop;
    }
    return std::min(RowCount() - 1, std::max(FixRows, maxTop + 1));
}

void StringGrid::UpdateScroll() {
    if (RowH.empty() || ColW.empty()) return;
    const int maxTop = MaxTopRow();
    // After rows are removed or the grid grows, Top moves up so that no empty space is left below
    // the last row. OnTopLeftChanged is not raised for this.
    if (Top > maxTop) Top = maxTop;
    // Changing the range can itself move the bar's value, which would reach scrollContentsBy while
    // range and Top do not match yet.
    Scrolling = true;
    verticalScrollBar()->setRange(0, std::max(0, maxTop - FixRows));
    verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
    verticalScrollBar()->setValue(Top - FixRows);
    Scrolling = false;
    viewport()->update();
}

// Reached with Scrolling false when the user moves the bar. Nothing is shifted on screen: Top is
// taken from the bar and the whole viewport is repainted, as the fixed rows must stay in place.
void StringGrid::scrollContentsBy(int, int) {
    if (Scrolling) return;
    const int t = FixRows + verticalScrollBar()->value();
    if (t == Top) return;
    Top = t;
    viewport()->update();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void StringGrid::resizeEvent(QResizeEvent* e) {
    Control::resizeEvent(e);
    UpdateScroll();
}

void StringGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const int vw = viewport()->width(), vh = viewport()->height();
    p.fillRect(0, 0, vw, vh, QColorOf(Clr));
    Canvas c(p);
    const TFont cellFont = Font();
    const QColor fixedLine(0, 0, 0), line(0xC0, 0xC0, 0xC0);
    for (int r = 0; r < RowCount(); ++r) {
        const int y = RowTopY(r);
        if (y < 0) continue;
        if (y >= vh) break;
        const int h = RowH[size_t(r)];
        for (int col = 0, x = 0; col < ColCount() && x < vw; x += ColW[size_t(col)] + LineW, ++col) {
            const int w = ColW[size_t(col)];
            const Rect rc{x, y, x + w, y + h};
            const bool fixed = r < FixRows || col < FixCols;
            TGridDrawState st = 0;
            if (fixed) st |= gdFixed;
            // With goRowSelect the whole current row counts as selected, though only the current
            // cell can have gdFocused.
            const bool isCur = r == CurRow && (col == CurCol || (Opts & goRowSelect));
            if (!fixed && isCur) st |= gdSelected;
            if (!fixed && r == CurRow && col == CurCol && hasFocus()) st |= gdFocused;
            // The focused cell is left without highlight unless goDrawFocusSelected or goRowSelect
            // is set; a grid without the focus shows its current cell highlighted.
            const bool highlight = (st & gdSelected) && (!(st & gdFocused) || (Opts & (goDrawFocusSelected | goRowSelect)));
            PrepareCanvas(c, cellFont, highlight, fixed ? FixColor : Clr);
            // A handler may have changed pen or copy mode for the cell before, so both start fresh
            // here, as font and brush do in PrepareCanvas.
            c.Pen = TPen{};
            c.CopyMode = cmSrcCopy;
            if (DefDraw) {
                c.FillRect(rc);
                c.TextRect(rc, rc.Left + 2, rc.Top + 2, Cells[size_t(r)][size_t(col)]);
            }
            // Called in either case: with DefDraw it draws over the finished cell, without it the
            // cell holds only the grid's background.
            if (OnDrawCell) OnDrawCell(this, col, r, rc, st, c);
            if (LineW > 0) {
                const bool vert = fixed ? (Opts & goFixedVertLine) : (Opts & goVertLine);
                const bool horz = fixed ? (Opts & goFixedHorzLine) : (Opts & goHorzLine);
                const QColor lc = fixed ? fixedLine : line;
                // Lines come after the handler, so they cover what it drew past the cell's edge.
                // The added LineW fills the corner where both lines meet.
                if (vert) p.fillRect(x + w, y, LineW, h + LineW, lc);
                if (horz) p.fillRect(x, y + h, w + LineW, LineW, lc);
            }
        }
    }
}

void StringGrid::mousePressEvent(QMouseEvent* e) {
    int col, row;
    if (e->button() == Qt::LeftButton && MouseToCell(int(e->position().x()), int(e->position().y()), col, row))
        Select(col, row);
    setFocus(Qt::MouseFocusReason);
    Control::mousePressEvent(e);
}

void StringGrid::keyPressEvent(QKeyEvent* e) {
    // The order matters: the preview may take the key first, then OnKeyDown, and only then does
    // the grid move.
    if (detail::PreviewKey(this, e)) return;
    int key = VirtualKeyOf(e);
    if (OnKeyDown && key) {
        OnKeyDown(this, key, ShiftOf(e->modifiers()));
        // The handler can set the key to 0 to swallow it, or to another key, which the switch
        // below then acts on.
        if (key == 0) {
            e->accept();
            detail::EndKey(this, e);
            return;
        }
    }
    int target = CurRow;
    switch (key) {
    case vkUp: target = CurRow - 1; break;
    case vkDown: target = CurRow + 1; break;
    case vkPrior: target = CurRow - std::max(1, VisibleRowCount()); break;
    case vkNext: target = CurRow + std::max(1, VisibleRowCount()); break;
    case vkHome: target = FixRows; break;
    case vkEnd: target = RowCount() - 1; break;
    // Other keys are passed on, so that the parent can still use them.
    default: e->ignore(); return;
    }
    // Paging from row 5 with 4 visible rows aims at 9; in a grid of 8 rows the clamp makes that 7.
    // Up on the first free row stays there.
    target = std::clamp(target, FixRows, RowCount() - 1);
    // Scrolls only when Select went through, so a refused move leaves the view where it was.
    if (Select(CurCol, target)) SetRow(target);
    e->accept();
    detail::EndKey(this, e);
}

} // namespace tk
