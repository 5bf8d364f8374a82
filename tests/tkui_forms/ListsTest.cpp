// Lists, combo boxes, the string grid, the file list and the main menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <functional>
#include <fstream>

#include <unistd.h>

#include "Helpers.h"
#include "RealInput.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/Menus.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/StdCtrls.h"

namespace {

// The handler records what it is given and paints each item in a known colour, so the test can
// check both the arguments and where the drawing lands.
TEST(ListBox, OwnerDrawnItemsGetTheirRectAndState) {
    tk::Form f;
    auto* l = new tk::ListBox(&f);
    l->SetBounds(0, 0, 120, 100);
    l->SetStyle(tk::lbOwnerDrawFixed);
    l->SetItemHeight(20);
    l->SetItems({"zero", "one", "two"});
    std::vector<std::pair<int, tk::Rect>> drawn;
    bool selectedSeen = false;
    l->OnDrawItem = [&](QWidget*, int index, const tk::Rect& r, tk::TOwnerDrawState st, tk::Canvas& c) {
        drawn.push_back({index, r});
        if (st & tk::odSelected) {
            // The brush must be looked at before the handler changes it below. This is an
            // assignment, so a later selected draw of another item would turn the flag back to
            // false.
            selectedSeen = index == 1 && c.Brush.Color == tk::clHighlight;
        }
        c.Brush.Color = index == 2 ? tk::clLime : tk::clWhite;
        c.FillRect(r);
    };
    l->SetItemIndex(1);
    f.Show();
    // Grabbing the viewport makes the list paint, and gives the image the same origin as ItemRect.
    const QImage img = testutil::Shot(l->viewport());
    // At least three, not exactly three, because showing and grabbing may each paint the items.
    ASSERT_GE(drawn.size(), 3u);
    for (const auto& [i, r] : drawn) EXPECT_EQ(r.Height(), 20) << i;
    EXPECT_TRUE(selectedSeen);
    const tk::Rect r2 = l->ItemRect(2);
    EXPECT_EQ(r2.Top, 40);
    // Item 2 covers rows 40 to 59, so row 45 lies inside it and must be lime.
    EXPECT_EQ(img.pixel(10, 45), qRgb(0, 255, 0));
}

TEST(ListBox, ItemIndexFromCodeIsQuietAUserClickIsNot) {
    tk::Form f;
    auto* l = new tk::ListBox(&f);
    l->SetBounds(0, 0, 120, 100);
    l->SetItems({"a", "b", "c"});
    int clicks = 0, dbl = 0;
    l->OnClick = [&](QWidget*) { ++clicks; };
    l->OnDblClick = [&](QWidget*) { ++dbl; };
    l->SetItemIndex(2);
    EXPECT_EQ(l->ItemIndex(), 2);
    EXPECT_EQ(clicks, 0);
    f.Show();
    const tk::Rect r = l->ItemRect(0);
    // The click goes to the viewport, because ItemRect counts from there and not from the list's
    // frame.
    tk::MouseClick(l->viewport(), r.Left + 5, r.Top + 3);
    EXPECT_EQ(l->ItemIndex(), 0);
    EXPECT_EQ(clicks, 1);
    tk::MouseDoubleClick(l->viewport(), r.Left + 5, r.Top + 3);
    // Only the double-click counter is checked here; how many more clicks the gesture adds is left
    // open.
    EXPECT_EQ(dbl, 1);
    // -1 takes the selection away. IndexOf still finds "c" afterwards, since it looks at the items
    // and not at the selection.
    l->SetItemIndex(-1);
    EXPECT_EQ(l->ItemIndex(), -1);
    EXPECT_EQ(l->IndexOf("c"), 2);
}

TEST(ComboBox, DropDownListChangesOnlyByTheUser) {
    tk::Form f;
    auto* c = new tk::ComboBox(&f);
    c->SetStyle(tk::csDropDownList);
    c->SetItems({"January", "February", "March"});
    int changes = 0;
    c->OnChange = [&](QWidget*) { ++changes; };
    c->SetItemIndex(1);
    EXPECT_EQ(c->Text(), "February");
    // The handler was already in place when the index was set, so a count of 0 means that the call
    // did not run it.
    EXPECT_EQ(changes, 0);
    // Key presses need a form that is really active, so a plain Show would not do here.
    testutil::ShowActive(f);
    tk::KeyPress(c, tk::vkDown);
    EXPECT_EQ(c->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    c->SetText("January");
    // In this style a text set from code picks the item that carries it, so "January" moves the
    // index from 2 to 0.
    EXPECT_EQ(c->ItemIndex(), 0);
}

TEST(ComboBox, EditableWithMaxLengthRunsOnChangeWhileTyping) {
    tk::Form f;
    auto* c = new tk::ComboBox(&f);
    c->SetStyle(tk::csDropDown);
    c->SetMaxLength(8);
    c->SetItems({"ANNA", "BOB"});
    std::vector<std::string> seen;
    c->OnChange = [&](QWidget*) { seen.push_back(c->Text()); };
    c->SetText("");
    testutil::ShowActive(f);
    tk::FocusTo(c);
    // Nine letters against a limit of eight: the last "a" is refused.
    tk::TypeText(c, "Gabriella");
    EXPECT_EQ(c->Text(), "Gabriell");
    // One OnChange for each letter that was accepted, and none for the ninth.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen.back(), "Gabriell");
    c->Clear();
    // Clear empties the list as well as the text, which is why the items are set again below.
    EXPECT_EQ(c->Count(), 0);
    EXPECT_EQ(c->Text(), "");

    // No completion from the list, and Enter does not add the text to it.
    c->SetItems({"ANNA", "BOB"});
    c->SetText("");
    // "AN" is the start of "ANNA", so an inline completion would show up as a longer text. A plain
    // editable QComboBox completes like this and also adds the text to its list on Enter, so the
    // control has to turn both off.
    tk::TypeText(c, "AN");
    EXPECT_EQ(c->Text(), "AN");
    tk::KeyPress(c, tk::vkReturn);
    EXPECT_EQ(c->Count(), 2);
}

TEST(ComboBox, OwnerDrawnFixedDrawsTheChosenItemInTheBox) {
    tk::Form f;
    auto* c = new tk::ComboBox(&f);
    c->SetBounds(0, 0, 153, 26);
    c->SetStyle(tk::csOwnerDrawFixed);
    c->SetItemHeight(20);
    c->SetDropDownCount(60);
    c->SetItems({"(None)", "Anniversary", "Appointment"});
    std::vector<int> boxDraws;
    c->OnDrawItem = [&](QWidget*, int index, const tk::Rect& r, tk::TOwnerDrawState st, tk::Canvas& cv) {
        // The same handler serves the drop-down rows and the closed box. This flag marks the box,
        // so only those draws are kept.
        if (st & tk::odComboBoxEdit) boxDraws.push_back(index);
        cv.Brush.Color = tk::clYellow;
        cv.FillRect(r);
    };
    c->SetItemIndex(2);
    f.Show();
    const QImage img = testutil::Shot(c);
    ASSERT_FALSE(boxDraws.empty());
    EXPECT_EQ(boxDraws.back(), 2);
    // Half way down the 26-pixel control, well inside the item, so the yellow can only come from
    // the handler.
    EXPECT_EQ(img.pixel(20, 13), qRgb(255, 255, 0));
    // The drop-down count is passed on to Qt's own limit on visible rows.
    EXPECT_EQ(c->maxVisibleItems(), 60);
}

// The pop-up list of the calendar views as designed: 3 columns, 8 rows of 20, no
// lines, no options, silver, rows scrolling.
void MakePopUpList(tk::StringGrid* g) {
    g->SetColCount(3);
    g->SetRowCount(8);
    // With nothing fixed and no lines, cell rectangles are plain sums of the sizes: column 1
    // covers 25 to 57, column 2 covers 57 to 83, and row n starts at 20 * n. The expected
    // rectangles in the tests rest on this, so a changed width here has to be carried over to
    // them.
    g->SetFixedCols(0);
    g->SetFixedRows(0);
    g->SetGridLineWidth(0);
    g->SetOptions(0);
    g->SetDefaultRowHeight(20);
    g->SetColWidth(0, 25);
    g->SetColWidth(1, 32);
    g->SetColWidth(2, 26);
    g->SetScrollBars(tk::ssVertical);
    g->SetColor(tk::clSilver);
}

TEST(StringGrid, CellsWidthsAndOwnerDrawing) {
    tk::Form f;
    auto* g = new tk::StringGrid(&f);
    g->SetName("PickUpGrid");
    g->SetBounds(0, 0, 120, 80);
    MakePopUpList(g);
    g->SetCell(1, 0, "10:00");
    g->SetCell(2, 0, "Dentist");
    std::vector<std::pair<int, int>> cells;
    // Notes each cell that is drawn but paints only column 0, row 1, so red in the image shows
    // that the handler got the right rectangle.
    g->OnDrawCell = [&](QWidget*, int col, int row, const tk::Rect& r, tk::TGridDrawState, tk::Canvas& c) {
        cells.push_back({col, row});
        if (col == 0 && row == 1) {
            c.Brush.Color = tk::clRed;
            c.FillRect(r);
        }
    };
    f.Show();
    const QImage img = testutil::Shot(g->viewport());
    EXPECT_EQ(g->Cell(2, 0), "Dentist");
    EXPECT_EQ(g->CellRect(1, 0), (tk::Rect{25, 0, 57, 20}));  // no lines between cells
    EXPECT_EQ(g->CellRect(0, 1), (tk::Rect{0, 20, 25, 40}));
    EXPECT_EQ(img.pixel(10, 30), qRgb(255, 0, 0));
    // Looks for the pair instead of comparing the whole list, as cells may be drawn more than
    // once. It also pins the order of the arguments, column before row.
    EXPECT_NE(std::find(cells.begin(), cells.end(), std::make_pair(2, 0)), cells.end());
    int col, row;
    // x = 30 falls in column 1 (25 to 57) and y = 25 in row 1 (20 to 40).
    ASSERT_TRUE(g->MouseToCell(30, 25, col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 1);
    // The columns end at 83, so 100 hits no cell. The call returns false and also resets the
    // column to -1, so the earlier result does not linger.
    EXPECT_FALSE(g->MouseToCell(100, 5, col, row)); // right of the last column
    EXPECT_EQ(col, -1);

    // Eight rows of 20 in 80 pixels: the rows scroll.
    EXPECT_TRUE(g->verticalScrollBar()->isVisible());
    EXPECT_EQ(g->VisibleRowCount(), g->ClientHeight() / 20); // whole rows inside the border
    g->SetTopRow(3);
    EXPECT_EQ(g->TopRow(), 3);
    EXPECT_EQ(g->CellRect(0, 3).Top, 0);
    // Row 1 is now above the view, and a cell that is scrolled away has an empty rectangle, not
    // one with negative coordinates.
    EXPECT_EQ(g->CellRect(0, 1), (tk::Rect{}));
    // The scroll bar counts rows, not pixels.
    EXPECT_EQ(g->verticalScrollBar()->value(), 3);
    g->SetTopRow(7); // no further than the last full page
    // With three whole rows in view, for example, the top row would stop at 5, which leaves rows 5
    // to 7 showing.
    EXPECT_EQ(g->TopRow(), 8 - g->VisibleRowCount());
    // The other direction: moving the bar has to move the grid.
    g->verticalScrollBar()->setValue(1);
    EXPECT_EQ(g->TopRow(), 1);
}

TEST(StringGrid, ClickSelectsAndKeysMove) {
    tk::Form f;
    auto* g = new tk::StringGrid(&f);
    g->SetBounds(0, 0, 200, 100);
    g->SetColCount(3);
    g->SetRowCount(10);
    g->SetDefaultRowHeight(20);
    g->SetDefaultColWidth(50);
    int clicks = 0;
    g->OnClick = [&](QWidget*) { ++clicks; };
    bool refuse = false;
    // The handler decides through its last argument whether the move may happen. The flag lets the
    // test switch from allowing to refusing half way through.
    g->OnSelectCell = [&](QWidget*, int, int, bool& can) { can = !refuse; };
    testutil::ShowActive(f);
    const tk::Rect r = g->CellRect(2, 2);
    tk::MouseClick(g->viewport(), r.Left + 3, r.Top + 3);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(clicks, 1);
    tk::KeyPress(g, tk::vkDown);
    tk::KeyPress(g, tk::vkDown);
    tk::KeyPress(g, tk::vkDown);
    // The click left row 2 selected, and three presses lead to row 5. Six rows of 20 need at least
    // 120 pixels, more than the grid's 100, so it has to scroll.
    EXPECT_EQ(g->Row(), 5);
    EXPECT_GT(g->TopRow(), 1); // scrolled to keep the row in view
    refuse = true;
    tk::KeyPress(g, tk::vkUp);
    // The handler refuses the move, so the row stays where it was.
    EXPECT_EQ(g->Row(), 5);

    int escapes = 0, exits = 0;
    g->OnKeyUp = [&](QWidget*, int& key, tk::TShiftState) {
        if (key == tk::vkEscape) ++escapes;
    };
    g->OnExit = [&](QWidget*) { ++exits; };
    tk::KeyPress(g, tk::vkEscape); // press and release
    // Counted in OnKeyUp, so this fails if the helper's release does not reach the grid.
    EXPECT_EQ(escapes, 1);
    auto* other = new tk::Edit(&f);
    other->SetTop(120);
    tk::FocusTo(other);
    EXPECT_EQ(exits, 1);

    g->SetTabStop(false); // the pop-up lists: clicks focus them, Tab does not
    EXPECT_FALSE(g->TabStop());
    // Taking the grid out of the tab order must not take away focus by mouse, because the two are
    // separate bits of Qt's focus policy.
    EXPECT_TRUE(g->focusPolicy() & Qt::ClickFocus);
}

// The event-type drop-down: a 22-pixel mark and the text per item, 20 pixels high.
struct TypeDrawing {
    // One call of the handler. The rectangle is stored as a copy, because the handler receives it
    // by reference and the record is read long after the call.
    struct Draw {
        int Index;
        tk::Rect R;
        tk::TOwnerDrawState State;
    };
    // Grows with each paint. The tests empty it before a step so that they see only what that step
    // drew.
    std::vector<Draw> Draws;
    // Items 0, 1 and 2 have three different colours, so a mark that spills into a neighbour shows.
    // Items from 3 on are blue like item 0 and cannot be told from it.
    static tk::TColor MarkOf(int index) { return index == 1 ? tk::clRed : index == 2 ? tk::clLime : tk::clBlue; }
    void operator()(QWidget*, int index, const tk::Rect& r, tk::TOwnerDrawState st, tk::Canvas& c) {
        Draws.push_back({index, r, st});
        c.FillRect(r);
        // The incoming brush is kept and put back before the text, so that the caption stands on
        // the row's own background and not on the mark's colour.
        const tk::TColor back = c.Brush.Color;
        c.Brush.Color = MarkOf(index);
        // For an item at 20 to 40 this asks for 19 to 41, one row into each neighbour. Only
        // clipping by the control keeps it inside.
        c.FillRect({r.Left + 1, r.Top - 1, r.Left + 23, r.Top + 21}); // taller than the item: clipped
        c.Brush.Color = back;
        c.TextOut(r.Left + 26, r.Top + 3, "Type " + std::to_string(index));
    }
    // True returns the draws of the closed box, false those of the rows in the dropped list. The
    // copies stay valid when Draws is emptied.
    std::vector<Draw> Where(bool closedBox) const {
        std::vector<Draw> out;
        for (const Draw& d : Draws)
            if (bool(d.State & tk::odComboBoxEdit) == closedBox) out.push_back(d);
        return out;
    }
};

TEST(ComboBox, OwnerDrawnDropDownThroughTheMouse) {
    tk::Form f;
    f.SetClientSize(300, 260);
    auto* c = new tk::ComboBox(&f);
    c->SetBounds(20, 19, 153, 26);
    c->SetStyle(tk::csOwnerDrawFixed);
    c->SetItemHeight(20);
    // Eight items but room for five, so the height of the list shows whether the count is
    // respected.
    c->SetDropDownCount(5);
    c->SetItems({"(None)", "Anniversary", "Appointment", "Birthday", "Meeting", "Call", "Holiday", "Travel"});
    TypeDrawing drawing;
    // Passed by reference, because std::function would otherwise keep its own copy and the draws
    // would pile up there, unseen by the test.
    c->OnDrawItem = std::ref(drawing);
    int changes = 0, drops = 0;
    c->OnChange = [&](QWidget*) { ++changes; };
    c->OnDropDown = [&](QWidget*) { ++drops; };
    c->SetItemIndex(2);
    testutil::ShowActive(f);

    // Closed: the current item, drawn by the handler, as high as a list item.
    drawing.Draws.clear();
    QImage img = testutil::Shot(c);
    auto closed = drawing.Where(true);
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(closed.back().Index, 2);
    EXPECT_EQ(closed.back().R.Height(), 20);
    // Copied out, since closed is filled again further down while this rectangle still serves the
    // later pixel checks.
    const tk::Rect box = closed.back().R;
    EXPECT_EQ(img.pixel(box.Left + 10, box.Top + 10), qRgb(0, 255, 0));
    // The 22-pixel mark stops at the item's edge.
    EXPECT_NE(img.pixel(box.Left + 10, box.Bottom + 1), qRgb(0, 255, 0));

    // Opened with the mouse: items of ItemHeight, DropDownCount of them shown,
    // the current one drawn selected.
    drawing.Draws.clear();
    realinput::Click(c);
    // The popup opens and paints through queued events, so it is given a few rounds before it is
    // looked at.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(c->DroppedDown());
    EXPECT_EQ(drops, 1);
    QAbstractItemView* view = c->view();
    // Five rows of 20 exactly: the viewport is measured, so the popup's frame does not count.
    EXPECT_EQ(view->viewport()->height(), 5 * 20);
    const auto listed = drawing.Where(false);
    ASSERT_GE(listed.size(), 5u);
    for (const auto& d : listed) {
        EXPECT_EQ(d.R.Height(), 20) << d.Index;
        // Checked for each row that was drawn, so a second row marked as selected would fail as
        // well as a missing one.
        EXPECT_EQ(bool(d.State & tk::odSelected), d.Index == 2) << d.Index;
    }
    const QImage popup = testutil::Shot(view->viewport());
    // Item 1 covers rows 20 to 39. Without clipping, item 0's mark would reach row 20 and item 2's
    // would begin at row 39, so the two edge rows are the ones to look at.
    EXPECT_EQ(popup.pixel(10, 20 + 0), qRgb(255, 0, 0));       // item 1's mark, first row
    EXPECT_EQ(popup.pixel(10, 20 + 19), qRgb(255, 0, 0));      // and last: item 2's does not spill
    EXPECT_EQ(popup.pixel(10, 40 + 1), qRgb(0, 255, 0));       // item 2's mark
    // x = 60 is right of the mark and one row down is above the text, which starts at 3, so this
    // point shows the bare background.
    EXPECT_EQ(popup.pixel(60, 40 + 1), tk::QColorOf(tk::clHighlight).rgb()); // item 2 selected

    // A click on an item chooses it and closes the list; the box shows it.
    realinput::Click(view->viewport(), QPoint(60, 20 + 10));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_FALSE(c->DroppedDown());
    // The click at y = 30 falls in rows 20 to 39, which belong to item 1.
    EXPECT_EQ(c->ItemIndex(), 1);
    // Opening the list and closing it add no change of their own; only the choice counts.
    EXPECT_EQ(changes, 1);
    drawing.Draws.clear();
    img = testutil::Shot(c);
    closed = drawing.Where(true);
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(closed.back().Index, 1);
    EXPECT_EQ(img.pixel(box.Left + 10, box.Top + 10), qRgb(255, 0, 0));
    // The box kept the focus: the item shows selected, in the highlight colours.
    ASSERT_TRUE(c->hasFocus());
    // Compared as a whole, so an extra flag fails too. After disabling, further down, only the one
    // bit is tested.
    EXPECT_EQ(closed.back().State, tk::odComboBoxEdit | tk::odSelected | tk::odFocused);
    EXPECT_EQ(img.pixel(box.Left + 60, box.Top + 1), tk::QColorOf(tk::clHighlight).rgb());
    c->SetEnabled(false);
    drawing.Draws.clear();
    // The picture is not used; grabbing it makes the box paint, which fills Draws again.
    testutil::Shot(c);
    closed = drawing.Where(true);
    ASSERT_FALSE(closed.empty());
    EXPECT_TRUE(closed.back().State & tk::odDisabled);
    c->SetEnabled(true);

    c->SetDroppedDown(true);
    EXPECT_TRUE(c->DroppedDown());
    // OnDropDown also runs when the list is opened from code, so the count goes from 1 to 2.
    EXPECT_EQ(drops, 2);
    c->SetDroppedDown(false);
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->DropDownCount(), 5);
}

// Shows the list once with one height, then changes the height and shows it again. A row size kept
// from the first showing would make the second half fail.
TEST(ComboBox, ItemHeightSetAfterTheListWasShown) {
    tk::Form f;
    auto* c = new tk::ComboBox(&f);
    c->SetBounds(0, 0, 153, 26);
    c->SetStyle(tk::csOwnerDrawFixed);
    c->SetItems({"(None)", "Anniversary", "Appointment"});
    TypeDrawing drawing;
    c->OnDrawItem = std::ref(drawing);
    c->SetItemHeight(14);
    testutil::ShowActive(f);
    c->SetDroppedDown(true);
    QApplication::processEvents();
    // Asks Qt's view for the row's place, so this tests the real layout and not just the value
    // that was set.
    EXPECT_EQ(c->view()->visualRect(c->model()->index(1, 0)).height(), 14);
    c->SetDroppedDown(false);
    c->SetItemHeight(20);
    drawing.Draws.clear();
    c->SetDroppedDown(true);
    QApplication::processEvents();
    EXPECT_EQ(c->view()->visualRect(c->model()->index(1, 0)).height(), 20);
    // Row 2 starts after two rows of 20. With the old height it would start at 28.
    EXPECT_EQ(c->view()->visualRect(c->model()->index(2, 0)).top(), 40);
    // The draws were emptied after the height changed, so none of the 14-pixel ones are left among
    // them.
    for (const auto& d : drawing.Where(false)) EXPECT_EQ(d.R.Height(), 20) << d.Index;
    c->SetDroppedDown(false);
}

TEST(ListBox, OwnerDrawnItemsAreClippedToTheirRectangle) {
    tk::Form f;
    auto* l = new tk::ListBox(&f);
    l->SetBounds(0, 0, 160, 100);
    l->SetStyle(tk::lbOwnerDrawFixed);
    l->SetItemHeight(20);
    l->SetItems({"(None)", "Anniversary", "Appointment", "Birthday", "Meeting", "Call", "Holiday"});
    TypeDrawing drawing;
    l->OnDrawItem = std::ref(drawing);
    l->SetItemIndex(0);
    f.Show();
    // Items fill the width; the rows scroll, the columns never do.
    EXPECT_TRUE(l->verticalScrollBar()->isVisible());
    EXPECT_FALSE(l->horizontalScrollBar()->isVisible());
    EXPECT_EQ(l->ItemRect(0).Width(), l->viewport()->width());
    const QImage img = testutil::Shot(l->viewport());
    EXPECT_EQ(img.pixel(10, 0), qRgb(0, 0, 255));  // item 0's mark from its first row
    // Item 1's mark asks to start one row above its item, at 19, so without clipping this point
    // could turn red.
    EXPECT_EQ(img.pixel(10, 19), qRgb(0, 0, 255)); // to its last: item 1's does not spill
    EXPECT_EQ(img.pixel(10, 20), qRgb(255, 0, 0)); // item 1 begins at 20
    // The same edge one item further down: item 2's lime mark asks for row 39.
    EXPECT_EQ(img.pixel(10, 39), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(60, 10), tk::QColorOf(tk::clHighlight).rgb());
}

// The pop-up list of the calendar views: a grid that is double-clicked, left with
// Esc (down in one view, up in the others) or by a click elsewhere.
TEST(StringGrid, PopUpListEventsThroughRealInput) {
    tk::Form f;
    f.SetClientSize(200, 200);
    auto* g = new tk::StringGrid(&f);
    g->SetBounds(10, 10, 91, 70);
    MakePopUpList(g);
    // The grid stays focusable by click and by SetFocus; only Tab passes it by, which the end of
    // this test relies on.
    g->SetTabStop(false);
    auto* e = new tk::Edit(&f);
    e->SetBounds(10, 150, 100, 21);
    auto* e2 = new tk::Edit(&f);
    e2->SetBounds(10, 175, 100, 21);
    std::vector<std::string> seen;
    // Reads the selected cell when the event runs, so the recorded texts also prove that the
    // selection had moved before the handler was called.
    auto cell = [g] { return std::to_string(g->Col()) + "," + std::to_string(g->Row()); };
    g->OnClick = [&](QWidget*) { seen.push_back("click " + cell()); };
    g->OnDblClick = [&](QWidget*) { seen.push_back("dblclick " + cell()); };
    g->OnKeyDown = [&](QWidget*, int& k, tk::TShiftState) {
        if (k == tk::vkEscape) seen.push_back("esc down");
    };
    g->OnKeyUp = [&](QWidget*, int& k, tk::TShiftState) {
        if (k == tk::vkEscape) seen.push_back("esc up");
    };
    g->OnExit = [&](QWidget*) { seen.push_back("exit"); };
    testutil::ShowActive(f);
    g->SetFocus();
    QApplication::processEvents();
    // The checks for a missing focus rectangle and for the Esc keys mean nothing unless the grid
    // holds the focus, so the test stops here otherwise.
    ASSERT_TRUE(g->hasFocus());

    // Focused, with no options and no lines: nothing but the silver cells and
    // the scroll bar (no focus rectangle, no highlight, no lines).
    const QImage img = testutil::Shot(g->viewport());
    // Covers each pixel of the viewport, including the strip right of the last column. The first
    // one that differs stops the test and is named by its position.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img.pixel(x, y), qRgb(192, 192, 192)) << x << "," << y;
    EXPECT_TRUE(g->verticalScrollBar()->isVisible());
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());

    const tk::Rect r = g->CellRect(1, 2);
    realinput::DoubleClick(g->viewport(), QPoint(r.Left + 3, r.Top + 3));
    // A double-click reports one click first and then the double-click, both with the new cell
    // already selected.
    EXPECT_EQ(seen, (std::vector<std::string>{"click 1,2", "dblclick 1,2"}));
    seen.clear();
    // Sent to the window and not to the grid, so that Qt itself finds the focused control, as it
    // does for a real key.
    QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(seen, (std::vector<std::string>{"esc down", "esc up"}));
    seen.clear();
    realinput::Click(e, QPoint(5, 5));
    EXPECT_TRUE(e->hasFocus());
    // Leaving by mouse gives a single exit and no stray click on the grid.
    EXPECT_EQ(seen, (std::vector<std::string>{"exit"}));
    // Not a tab stop: Tab goes round the edits only.
    QTest::keyClick(f.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(e2->hasFocus());
    QTest::keyClick(f.windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(e->hasFocus());
}

// The views size their pop-up list while it is hidden: the client size must be
// the one it will have when shown.
TEST(StringGrid, ClientSizeIsRightWhileHidden) {
    // Two rows need 40 pixels and fit without a scroll bar; eight need 160 and do not. The client
    // width differs between the two cases, so both are tried.
    for (const int rows : {2, 8}) {
        tk::Form f;
        f.SetClientSize(200, 200);
        f.Show();
        auto* g = new tk::StringGrid(&f);
        // Hidden before it is set up, so the sizes read below cannot come from a layout made while
        // it was visible.
        g->Hide();
        g->SetColCount(3);
        g->SetFixedCols(0);
        g->SetFixedRows(0);
        g->SetGridLineWidth(0);
        g->SetDefaultRowHeight(20);
        g->SetScrollBars(tk::ssVertical);
        g->SetRowCount(rows);
        g->SetBounds(10, 10, 91, 70);
        const int frame = g->frameWidth();
        // The height that counts is the 70 pixels less the frame at top and bottom. A frame of 2,
        // for example, leaves 66.
        const bool scrolls = rows * 20 > 70 - 2 * frame;
        EXPECT_EQ(g->ClientHeight(), 70 - 2 * frame) << rows;
        EXPECT_EQ(g->ClientWidth(), 91 - 2 * frame - (scrolls ? tk::VScrollBarWidth() : 0)) << rows;
        // Kept from the hidden state, to be compared with the same values after showing.
        const int hiddenW = g->ClientWidth(), hiddenVisible = g->VisibleRowCount();
        g->Show();
        QApplication::processEvents();
        EXPECT_EQ(g->verticalScrollBar()->isVisible(), scrolls) << rows;
        // Once the grid is shown, Qt's viewport is the measure that the computed client size has
        // to match.
        EXPECT_EQ(g->ClientWidth(), g->viewport()->width()) << rows;
        EXPECT_EQ(g->ClientHeight(), g->viewport()->height()) << rows;
        EXPECT_EQ(hiddenW, g->ClientWidth()) << rows;
        EXPECT_EQ(hiddenVisible, g->VisibleRowCount()) << rows;
    }
}

TEST(FileListBox, DirectoryAndMaskCaseBlind) {
    // The process id keeps test runs that go on at the same time out of each other's files, and
    // the removal below clears what an earlier run may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("tkforms-files-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* n : {"img02.bmp", "IMG01.BMP", "zelta.bmp", "img3.bmp", "notes.txt"}) std::ofstream(dir / n) << "x";
    tk::Form f;
    auto* l = new tk::FileListBox(&f);
    l->SetMask("IMG??.BMP");
    l->SetDirectory(dir.string());
    // Each "?" stands for exactly one character, so img3.bmp is left out. Names match in either
    // case but are listed as they are spelled on disk.
    EXPECT_EQ(l->Items(), (std::vector<std::string>{"IMG01.BMP", "img02.bmp"}));
    std::ofstream(dir / "Img05.Bmp") << "x";
    // The file was made after the list was read, so the list has to be read again to show it.
    l->Update();
    EXPECT_EQ(l->Count(), 3);
    l->SetItemIndex(1);
    // Also pins the sorting: compared byte by byte, "Img05.Bmp" would come before "img02.bmp" and
    // stand at index 1.
    EXPECT_EQ(l->FileName(), (dir / "img02.bmp").string());
    l->SetMask("*.ZEL");
    // The new mask takes effect without a call to Update.
    EXPECT_EQ(l->Count(), 0);
    // The checks above are all EXPECTs, which do not end the test, so the directory is removed
    // even after a failure.
    std::filesystem::remove_all(dir);
}

TEST(MainMenu, CaptionsShortcutsSeparatorsChecksAndEnabling) {
    tk::Form f;
    auto* menu = new tk::MainMenu(&f);
    int opened = 0, printed = 0, found = 0;
    tk::MenuItem* file = menu->Add("File1", "&File");
    tk::MenuItem* print = file->Add("Print1", "&Print...", "Ctrl+P", [&](QWidget*) { ++printed; });
    file->AddSeparator();
    file->Add("Exit1", "E&xit", "Ctrl+Q");
    tk::MenuItem* edit = menu->Add("Edit1", "&Edit");
    edit->OnClick = [&](QWidget*) { ++opened; };
    tk::MenuItem* findNext = edit->Add("FindNext1", "Find &Next", "Ctrl+L", [&](QWidget*) { ++found; });
    tk::MenuItem* help = menu->Add("Help1", "&Help");
    tk::MenuItem* contents = help->Add("Contents1", "&Contents", "F1");

    EXPECT_EQ(print->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(contents->Action()->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(print->Action()->text(), "&Print...");
    // The separator counts as an item of its own, and so stands at index 1 between the other two.
    EXPECT_EQ(file->Count(), 3);
    EXPECT_TRUE(file->Items(1)->IsSeparator());
    EXPECT_TRUE(file->Items(1)->Action()->isSeparator());
    // The search starts at the main menu and goes down into the submenus; an unknown name gives
    // null.
    EXPECT_EQ(menu->Find("FindNext1"), findNext);
    EXPECT_EQ(menu->Find("Nope"), nullptr);

    print->Action()->trigger();
    EXPECT_EQ(printed, 1);
    findNext->SetEnabled(false);
    findNext->Click();
    // Both ways of choosing the item are tried, as Click does not have to go through the action.
    // Neither may run the handler while the item is disabled.
    findNext->Action()->trigger();
    EXPECT_EQ(found, 0);
    findNext->SetEnabled(true);
    findNext->Click();
    EXPECT_EQ(found, 1);

    // The signal that Qt sends just before a menu opens is raised by hand, so nothing has to
    // appear on the screen.
    emit edit->SubMenu()->aboutToShow(); // a menu's handler runs as it opens
    EXPECT_EQ(opened, 1);

    print->SetChecked(true);
    print->Action()->trigger(); // choosing a checked item does not uncheck it
    // Qt switches a checkable action over each time it is triggered, so the item has to keep its
    // own state and put the action back.
    EXPECT_TRUE(print->Checked());
    EXPECT_TRUE(print->Action()->isChecked());
    print->SetChecked(false);
    EXPECT_FALSE(print->Action()->isChecked());

    // Shortcuts work while the menus are closed; not for a disabled item.
    testutil::ShowActive(f);
    tk::KeyPress(f.Client(), 'P', Qt::ControlModifier);
    // The third print: the first trigger, the one on the checked item, and now the shortcut.
    EXPECT_EQ(printed, 3);
    findNext->SetEnabled(false);
    tk::KeyPress(f.Client(), 'L', Qt::ControlModifier);
    // Still 1 from the earlier Click, so the shortcut of the disabled item did nothing.
    EXPECT_EQ(found, 1);
    findNext->SetEnabled(true);
    tk::KeyPress(f.Client(), 'L', Qt::ControlModifier);
    EXPECT_EQ(found, 2);
}

} // namespace
