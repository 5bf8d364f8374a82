#pragma once
// List boxes, combo boxes, the string grid and the file list.
//
// Owner drawing: OnDrawItem / OnDrawCell get a canvas on the control, the index
// (or cell) and its rectangle. The canvas comes prepared: the control's font, and
// the highlight colours for a selected item; the handler paints the whole rectangle.
// List and combo items are clipped to their rectangle, which is ItemHeight high in
// the list, in the drop-down and in the closed combo box (centred in its field);
// grid cells are not clipped (a later cell paints over what spilled).
// Setting ItemIndex from code runs no event; a user's choice runs OnClick (lists)
// or OnChange (combo boxes).
#include "toolkit/ui/Controls.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QListWidget>

#include <string>
#include <vector>

namespace tk {

using TOwnerDrawState = unsigned;
constexpr TOwnerDrawState odSelected = 1, odFocused = 2, odDisabled = 4, odComboBoxEdit = 8;
using TDrawItemEvent = std::function<void(QWidget* sender, int index, const Rect& rect, TOwnerDrawState state, Canvas& canvas)>;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

class ListBox : public Control<QListWidget> {
public:
    explicit ListBox(QWidget* parent);
    int Count() const { return count(); }
    void AddItem(const std::string& s);
    void InsertItem(int index, const std::string& s);
    void DeleteItem(int index);
    void SetItems(const std::vector<std::string>& items);
    std::vector<std::string> Items() const;
    std::string Item(int i) const;
    void SetItem(int i, const std::string& s);
    int IndexOf(const std::string& s) const;
    void Clear();
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int i);
    int TopIndex() const;
    void SetTopIndex(int i);
    TListBoxStyle Style() const { return Sty; }
    void SetStyle(TListBoxStyle s);
    int ItemHeight() const { return ItemH; }
    void SetItemHeight(int h);
    Rect ItemRect(int i) const;
    // Index of the item at a point of the control, -1 when none.
    int ItemAtPos(int x, int y) const;
    TDrawItemEvent OnDrawItem;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class OwnerDrawDelegate;
    TListBoxStyle Sty = lbStandard;
    int ItemH = 16;
    bool Quiet = false;
};

// Names of the files in Directory that match Mask (case-blind, sorted case-blind).
class FileListBox : public ListBox {
public:
    explicit FileListBox(QWidget* parent);
    std::string Directory() const { return Dir; }
    void SetDirectory(const std::string& dir);
    std::string Mask() const { return Msk; }
    void SetMask(const std::string& mask);
    // Reads the folder again.
    void Update();
    // The folder and name of the selected file, empty when none.
    std::string FileName() const;

private:
    std::string Dir, Msk = "*.*";
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed };

// csDropDown: the text can be typed (OnChange on each change typed);
// csDropDownList and csOwnerDrawFixed: a choice from the list.
class ComboBox : public Control<QComboBox> {
public:
    explicit ComboBox(QWidget* parent);
    TComboBoxStyle Style() const { return Sty; }
    void SetStyle(TComboBoxStyle s);
    int Count() const { return count(); }
    void AddItem(const std::string& s);
    void SetItems(const std::vector<std::string>& items);
    std::vector<std::string> Items() const;
    std::string Item(int i) const;
    int IndexOf(const std::string& s) const;
    void Clear();
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int i);
    std::string Text() const;
    void SetText(const std::string& t);
    void SetMaxLength(int n);
    void SetDropDownCount(int n) { setMaxVisibleItems(n); }
    int DropDownCount() const { return maxVisibleItems(); }
    // Whether the list is open; setting it opens (running OnDropDown) or closes it.
    bool DroppedDown() const;
    void SetDroppedDown(bool d);
    int ItemHeight() const { return ItemH; }
    void SetItemHeight(int h);
    TDrawItemEvent OnDrawItem;
    TNotifyEvent OnChange, OnDropDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showPopup() override;
    // A typed box selects its whole text when it gets the focus (not by a click
    // into it), so what the user types replaces the text shown.
    void focusInEvent(QFocusEvent* e) override;

private:
    friend class OwnerDrawDelegate;
    TComboBoxStyle Sty = csDropDown;
    int ItemH = 16;
    int MaxLen = 0;
};

using TGridDrawState = unsigned;
constexpr TGridDrawState gdSelected = 1, gdFocused = 2, gdFixed = 4;
using TGridOptions = unsigned;
constexpr TGridOptions goFixedVertLine = 1, goFixedHorzLine = 2, goVertLine = 4, goHorzLine = 8, goRangeSelect = 16,
                       goDrawFocusSelected = 32, goRowSelect = 64;
using TDrawCellEvent = std::function<void(QWidget* sender, int col, int row, const Rect& rect, TGridDrawState state, Canvas& canvas)>;

// A grid of texts. Columns have their own widths, rows one default height (or
// their own); GridLineWidth pixels of line between cells. Only the rows scroll
// (vertical scroll bar); columns all show from the first.
class StringGrid : public Control<QAbstractScrollArea> {
public:
    explicit StringGrid(QWidget* parent);
    int ColCount() const { return int(ColW.size()); }
    int RowCount() const { return int(RowH.size()); }
    void SetColCount(int n);
    void SetRowCount(int n);
    int FixedCols() const { return FixCols; }
    int FixedRows() const { return FixRows; }
    void SetFixedCols(int n);
    void SetFixedRows(int n);
    int DefaultColWidth() const { return DefColW; }
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return DefRowH; }
    void SetDefaultRowHeight(int h);
    int ColWidth(int c) const;
    void SetColWidth(int c, int w);
    int RowHeight(int r) const;
    void SetRowHeight(int r, int h);
    int GridLineWidth() const { return LineW; }
    void SetGridLineWidth(int w);
    TGridOptions Options() const { return Opts; }
    void SetOptions(TGridOptions o);
    bool DefaultDrawing() const { return DefDraw; }
    void SetDefaultDrawing(bool d) { DefDraw = d; viewport()->update(); }
    void SetScrollBars(TScrollStyle s);
    void SetBorderStyle(bool single) { setFrameShape(single ? QFrame::StyledPanel : QFrame::NoFrame); }
    void SetColor(TColor c) override;
    TColor FixedColor() const { return FixColor; }
    void SetFixedColor(TColor c) { FixColor = c; viewport()->update(); }

    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& s);

    int Row() const { return CurRow; }
    int Col() const { return CurCol; }
    void SetRow(int r);
    void SetCol(int c);
    int TopRow() const { return Top; }
    void SetTopRow(int r);
    // Rows wholly visible below the fixed rows.
    int VisibleRowCount() const;
    // The cell under a point of the client area; false (and -1, -1) when none.
    bool MouseToCell(int x, int y, int& col, int& row) const;
    // In client coordinates; empty when the cell is not shown.
    Rect CellRect(int col, int row) const;
    // Inside the border, less the vertical scroll bar when the rows need it; right
    // also while the grid is hidden (the pop-up lists are sized before they show).
    int ClientWidth() const;
    int ClientHeight() const;

    TDrawCellEvent OnDrawCell;
    std::function<void(QWidget* sender, int col, int row, bool& canSelect)> OnSelectCell;
    TNotifyEvent OnTopLeftChanged;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool FillsBackground() const override { return false; }

private:
    int RowTopY(int r) const; // -1 when not shown
    bool VertBarNeeded() const;
    int MaxTopRow() const;
    int ColLeftX(int c) const;
    bool Select(int col, int row);
    void UpdateScroll();
    std::vector<int> ColW, RowH;
    std::vector<std::vector<std::string>> Cells; // [row][col]
    int FixCols = 1, FixRows = 1, DefColW = 64, DefRowH = 24, LineW = 1;
    TGridOptions Opts = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    bool DefDraw = true;
    TColor FixColor = clBtnFace;
    int CurRow = 1, CurCol = 1, Top = 1;
    bool Scrolling = false;
};

} // namespace tk
