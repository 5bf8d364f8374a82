// The To Do notebook: its page of 20 rows, paging, the selection, ticking and
// deleting with their questions, and the keyboard.
#include "ToDoFixture.h"

#include <QTest>

#include "toolkit/ui/ScriptedUi.h"

namespace {

// The tests compare a question's whole text with these strings, so the \r breaks and the seven
// spaces that indent the second line of DeleteItemQ must match the program's wording character for
// character.
const char* const ItemDoneQ = "This To Do item is completed.\r\rDo you want to delete it?";
const char* const AllSubsDoneQ =
    "All subitems of this To Do item are completed.\r\rDo you want to delete this item and all its subitems?";
const char* const DeleteSubQ = "Do you want to delete selected To Do subitem?";
const char* const DeleteItemQ = "Do you want to delete selected To Do item\r       and all its subitems?";

} // namespace

TEST_F(ToDoTest, WindowTakesItsPicturesSize) {
    TToDoWin& w = Open();
    EXPECT_EQ(w.ClientWidth(), 280);
    EXPECT_EQ(w.ClientHeight(), 430);
    EXPECT_EQ(w.Image1->Width(), 280);
    // Opening the notebook also records it as open in the preferences; closing it clears the same
    // flag.
    EXPECT_TRUE(UserData.Prefs.WinOpen[twToDo]);
    EXPECT_EQ(w.Label11->Hint(), "Click here & drag to move To Do List");
    EXPECT_EQ(w.CloseLabel->Hint(), "Close To Do List");
    // A new notebook has no records, so there is nothing to scroll and the arrow stays hidden.
    EXPECT_FALSE(w.UpArrow->Visible());
}

// Row r shows record Top + r - 1, so the furthest useful Top is the count less 19. With 25 records
// that is 6, which puts record 25 in row 20 and leaves no empty row below it.
TEST_F(ToDoTest, PagingWith25RecordsStopsAtTop6) {
    FillMain(25);
    TToDoWin& w = Open();
    TToDoBox& box = *w.Box;
    EXPECT_TRUE(w.UpArrow->Visible());
    EXPECT_TRUE(w.DnArrow->Visible());
    EXPECT_EQ(box.Top, 1);
    // Ten clicks are more than the five steps available from 1 to 6; without the stop Top would
    // reach 11.
    for (int click = 0; click < 10; ++click) tk::MouseClick(w.DnArrow);
    EXPECT_EQ(box.Top, 6) << "record 25 in row 20";
    EXPECT_EQ(box.ToDoLabels[20]->Caption(), "Item 25");
    EXPECT_EQ(box.NumberLabels[1]->Caption(), "6.");
    tk::MouseClick(w.UpArrow);
    EXPECT_EQ(box.Top, 5);
    // From 5 only four steps are left to the top, so the other six clicks must do nothing.
    for (int click = 0; click < 10; ++click) tk::MouseClick(w.UpArrow);
    EXPECT_EQ(box.Top, 1);
}

// Two quick clicks on an arrow come as a click and a double click: each scrolls a row.
TEST_F(ToDoTest, QuickClicksOnTheArrowsScrollARowEach) {
    FillMain(25);
    TToDoWin& w = Open();
    TToDoBox& box = *w.Box;
    auto doubleClick = [&w](tk::Image* arrow) {
        // The event goes to the native window, so Qt itself picks the widget under the point and
        // turns the presses into a click and a double click. The point is in window coordinates,
        // which needs the arrow to be placed directly in the window.
        QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, arrow->geometry().center());
    };
    // Two pairs are four steps, from 1 to 5; the pair on the up arrow then takes two back, to 3.
    // If the double click were dropped, the first check would find 3.
    for (int pair = 0; pair < 2; ++pair) doubleClick(w.DnArrow);
    EXPECT_EQ(box.Top, 5);
    EXPECT_EQ(box.NumberLabels[1]->Caption(), "5.");
    doubleClick(w.UpArrow);
    EXPECT_EQ(box.Top, 3);
}

TEST_F(ToDoTest, ArrowsOnlyAbove20Records) {
    FillMain(20);
    TToDoWin& w = Open();
    EXPECT_FALSE(w.UpArrow->Visible());
    TToDoRec rec{};
    // Number 21 puts the record after the 20 existing ones, which makes it the first that does not
    // fit on the page.
    rec.ItemNo = 21;
    rec.Text = "one more";
    InsertToDo(UserData, rec);
    RefreshViews(rmToDos, UserData);
    EXPECT_TRUE(w.UpArrow->Visible()) << "a refresh sets the arrows";
    EXPECT_TRUE(w.DnArrow->Visible());
}

TEST_F(ToDoTest, PageKeptFullAfterDeletes) {
    FillMain(25);
    TToDoWin& w = Open();
    TToDoBox& box = *w.Box;
    // Selecting record 25 scrolls just far enough to show it in row 20, so Top becomes 6 before
    // anything is deleted.
    box.SelectItem(25);
    EXPECT_EQ(box.Top, 6);
    tk::ScriptedUi ui;
    for (int k = 0; k < 3; ++k) {
        // The answer is queued before the key, because the question is asked and answered while
        // the key press is being handled.
        ui.Messages.Answer(tk::mrYes);
        tk::KeyPress(&w, tk::vkDelete);
    }
    EXPECT_EQ(UserData.ToDoCount, 22);
    // With 22 records the last full page starts at 22 - 19 = 3. A Top left at 6 would leave three
    // empty rows at the bottom.
    EXPECT_EQ(box.Top, 3) << "the last record stays in row 20";
    EXPECT_EQ(box.ToDoLabels[20]->Caption(), "Item 22");
    EXPECT_EQ(box.Selected, 22) << "the selection moved to the new last record";
    for (int k = 0; k < 3; ++k) {
        ui.Messages.Answer(tk::mrYes);
        tk::KeyPress(&w, tk::vkDelete);
    }
    // 19 records are fewer than the rows, so Top stops at 1 rather than going to 0, and the unused
    // row 20 hides its number, text and check.
    EXPECT_EQ(box.Top, 1);
    EXPECT_FALSE(box.ToDoLabels[20]->Visible());
    EXPECT_FALSE(box.NumberLabels[20]->Visible());
    EXPECT_FALSE(box.CheckImages[20]->Visible());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(ToDoTest, RowsOfMainItemsSubitemsAndDates) {
    // Each entry gives the text, whether it is a subitem, its done state and its due date; those
    // left out mean an open main item without a date.
    Fill({{"Garden", false, 0, MakeDate(2027, 1, 15)}, {"Seeds", true, 1}, {"Spade", true, 0, MakeDate(2027, 2, 3)},
          {"Call Ann"}});
    TToDoWin& w = Open();
    TToDoBox& box = *w.Box;
    // A main item with subitems: no check, its text starts where the check would.
    EXPECT_TRUE(box.NumberLabels[1]->Visible());
    EXPECT_EQ(box.NumberLabels[1]->Caption(), "1.");
    EXPECT_FALSE(box.CheckImages[1]->Visible());
    EXPECT_EQ(box.ToDoLabels[1]->Left(), box.CheckImages[1]->Left());
    EXPECT_EQ(box.ToDoLabels[1]->Width(), 18 + 154);
    EXPECT_EQ(box.DateLabels[1]->Caption(), "01/15/27");
    // Subitems: no number, a check, the text beside it.
    EXPECT_FALSE(box.NumberLabels[2]->Visible());
    EXPECT_TRUE(box.CheckImages[2]->Visible());
    EXPECT_EQ(box.ToDoLabels[2]->Left(), 35 + 18 + 2);
    EXPECT_FALSE(box.DateLabels[2]->Visible()) << "no due date";
    EXPECT_EQ(box.DateLabels[3]->Caption(), "02/03/27");
    // A main item without subitems has its number and its check.
    EXPECT_EQ(box.NumberLabels[4]->Caption(), "2.");
    EXPECT_TRUE(box.CheckImages[4]->Visible());
    // The rows show the window's own two check pictures, Seeds being done and Spade open.
    EXPECT_EQ(box.CheckImages[2]->Picture().Image(), w.CheckedImage->Picture().Image());
    EXPECT_EQ(box.CheckImages[3]->Picture().Image(), w.UncheckedImage->Picture().Image());
    EXPECT_FALSE(box.ToDoLabels[5]->Visible());
}

TEST_F(ToDoTest, SelectionIsBlueBoldAndFollowsUpDown) {
    FillMain(30);
    TToDoWin& w = Open();
    TToDoBox& box = *w.Box;
    box.SelectItem(3);
    EXPECT_EQ(box.ToDoLabels[3]->Font().Color, tk::clBlue);
    EXPECT_TRUE(box.ToDoLabels[3]->Font().Bold);
    EXPECT_TRUE(box.DateLabels[3]->Font().Bold);
    tk::KeyPress(&w, tk::vkDown);
    EXPECT_EQ(box.Selected, 4);
    EXPECT_EQ(box.ToDoLabels[3]->Font().Color, tk::clBlack);
    EXPECT_FALSE(box.ToDoLabels[3]->Font().Bold);
    EXPECT_EQ(box.ToDoLabels[4]->Font().Color, tk::clBlue);
    // The selection scrolls the page.
    box.SelectItem(28);
    // A record below the page comes into row 20, 28 - 19 = 9, and one above it into row 1, so
    // selecting 2 next gives Top 2.
    EXPECT_EQ(box.Top, 9);
    EXPECT_EQ(box.ToDoLabels[20]->Font().Color, tk::clBlue);
    box.SelectItem(2);
    EXPECT_EQ(box.Top, 2);
    tk::KeyPress(&w, tk::vkUp);
    EXPECT_EQ(box.Selected, 1);
    EXPECT_EQ(box.Top, 1);
    tk::KeyPress(&w, tk::vkUp);
    EXPECT_EQ(box.Selected, 1) << "Up at the first record does nothing";
    box.SelectItem(31);
    EXPECT_EQ(box.Selected, 0) << "past the end selects nothing";
    tk::KeyPress(&w, tk::vkDown);
    EXPECT_EQ(box.Selected, 0) << "Down without a selection does nothing";
    box.SelectItem(30);
    tk::KeyPress(&w, tk::vkDown);
    EXPECT_EQ(box.Selected, 30);
    // A click on a row's text selects it.
    tk::MouseClick(box.ToDoLabels[5]);
    // Row 5 shows record Top + 4; a page that is scrolled at this point tells a record number from
    // a row number.
    EXPECT_EQ(box.Selected, box.Top + 4);
}

TEST_F(ToDoTest, TickingTheLastOpenSubitemAsksAndNoKeepsEverything) {
    Fill({{"Garden"}, {"Seeds", true, 1}, {"Spade", true, 0}, {"Call Ann"}});
    TToDoWin& w = Open();
    TToDoBox& box = *w.Box;
    tk::ScriptedUi ui;
    // Spade is the last open subitem, so ticking it completes Garden and brings up the question.
    ui.Messages.Answer(tk::mrNo);
    tk::MouseClick(box.CheckImages[3]);
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, AllSubsDoneQ);
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtConfirmation);
    EXPECT_EQ(ui.Messages.Calls[0].Buttons, tk::mbYesNo);
    EXPECT_EQ(UserData.ToDoCount, 4);
    // The parent's state is already worked out from its subitems when the question comes, and No
    // does not undo it: only the deletion is refused.
    EXPECT_EQ(UserData.ToDos[1]->Done, 1) << "all subitems done";
    EXPECT_EQ(UserData.ToDos[3]->Done, 1);
    EXPECT_EQ(box.Selected, 3);
    EXPECT_EQ(box.CheckImages[3]->Picture().Image(), w.CheckedImage->Picture().Image());
    // Unticking never asks.
    tk::MouseClick(box.CheckImages[3]);
    // A parent's Done is 0 with no subitem done, 1 with all of them and 2 with some; here Seeds is
    // still done and Spade is open again.
    EXPECT_EQ(UserData.ToDos[1]->Done, 2);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(ToDoTest, TickingAndYesDeletesTheWholeItem) {
    Fill({{"Garden"}, {"Seeds", true, 1}, {"Spade", true, 0}, {"Call Ann"}, {"Post"}});
    TToDoWin& w = Open();
    TToDoBox& box = *w.Box;
    tk::ScriptedUi ui;
    ui.Messages.Answer(tk::mrYes);
    tk::MouseClick(box.CheckImages[3]);
    // Garden goes with both its subitems, three records of five, and Call Ann is renumbered as the
    // first item.
    EXPECT_EQ(UserData.ToDoCount, 2);
    EXPECT_EQ(TextAt(1), "Call Ann");
    EXPECT_EQ(UserData.ToDos[1]->ItemNo, 1);
    EXPECT_EQ(box.Selected, 0);
    EXPECT_EQ(box.ToDoLabels[1]->Caption(), "Call Ann");
    EXPECT_EQ(Refreshes, 2) << "the tick's own refresh, then one for the deletion";
    // A main item without subitems asks the item question.
    Refreshes = 0;
    ui.Messages.Answer(tk::mrYes);
    // Row 2 now holds Post. The recorded calls add up, so its question is the second one, at index
    // 1.
    tk::MouseClick(box.CheckImages[2]);
    ASSERT_EQ(ui.Messages.Calls.size(), 2u);
    EXPECT_EQ(ui.Messages.Calls[1].Text, ItemDoneQ);
    EXPECT_EQ(UserData.ToDoCount, 1);
    EXPECT_EQ(TextAt(1), "Call Ann");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// The row of such an item has no check to click, but Space still reaches it. Its state is then
// worked out again from the subitems, so the item does not stay done, and no question follows.
TEST_F(ToDoTest, SpaceOnAMainItemWithSubitemsIsSetBackByItsSubitems) {
    Fill({{"Garden"}, {"Seeds", true, 0}, {"Spade", true, 0}});
    TToDoWin& w = Open();
    w.Box->SelectItem(1);
    tk::ScriptedUi ui;
    tk::KeyPress(&w, tk::vkSpace);
    EXPECT_EQ(UserData.ToDos[1]->Done, 0) << "none of its subitems is done";
    EXPECT_EQ(Refreshes, 1);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

TEST_F(ToDoTest, DeleteAndCtrlXAskTheSameAndDeleteAlike) {
    struct Case {
        const char* comment;
        int key;
        Qt::KeyboardModifiers mods;
        uint16_t select;
        const char* question;
        int answer;
        std::vector<std::string> left;
    } cases[] = {
        {"Delete on a subitem", tk::vkDelete, Qt::NoModifier, 2, DeleteSubQ, tk::mrYes, {"Garden", "Spade", "Post"}},
        {"Ctrl+X on a subitem", 'X', Qt::ControlModifier, 2, DeleteSubQ, tk::mrYes, {"Garden", "Spade", "Post"}},
        {"Delete on a main item", tk::vkDelete, Qt::NoModifier, 1, DeleteItemQ, tk::mrYes, {"Post"}},
        {"Ctrl+X on a main item", 'X', Qt::ControlModifier, 1, DeleteItemQ, tk::mrYes, {"Post"}},
        {"No keeps it", 'X', Qt::ControlModifier, 1, DeleteItemQ, tk::mrNo, {"Garden", "Seeds", "Spade", "Post"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        // Each case starts from fresh data, as the one before may have deleted records. ViewsLive
        // is set again after the defaults are put back.
        FreeUserData(UserData);
        SetNewUserDefaults(UserData);
        UserData.ViewsLive = true;
        Fill({{"Garden"}, {"Seeds", true}, {"Spade", true}, {"Post"}});
        TToDoWin& w = Open();
        w.Box->SelectItem(c.select);
        {
            tk::ScriptedUi ui;
            ui.Messages.Answer(c.answer);
            tk::KeyPress(&w, c.key, c.mods);
            ASSERT_EQ(ui.Messages.Calls.size(), 1u);
            EXPECT_EQ(ui.Messages.Calls[0].Text, c.question);
            EXPECT_TRUE(ui.Clean()) << ui.Problems();
        }
        std::vector<std::string> left;
        for (size_t i = 1; i <= UserData.ToDoCount; ++i) left.push_back(TextAt(i));
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(Refreshes, c.answer == tk::mrYes ? 1 : 0);
        // After a deletion the selection keeps its number unless the list has become shorter.
        // Deleting record 2 of 4 leaves 2 selected, now Spade; deleting Garden with its subitems
        // leaves 1, now Post.
        EXPECT_EQ(w.Box->Selected, c.answer == tk::mrYes ? std::min<int>(c.select, UserData.ToDoCount) : c.select);
        // The notebook is closed before the next round frees the data it shows, and the count of
        // refreshes is cleared last, so that nothing from this round is counted in the next.
        ShowToolWin(twToDo, false, false);
        QApplication::processEvents();
        Refreshes = 0;
    }
}

TEST_F(ToDoTest, KeysThatDoNotApplyDoNothing) {
    FillMain(3);
    TToDoWin& w = Open();
    tk::ScriptedUi ui;
    // The casts give the braced list one element type, which the range loop needs. No answer is
    // queued, as none of these keys may ask anything without a selection.
    for (int key : {int(tk::vkReturn), int('E'), int(tk::vkSpace), int(tk::vkDelete)}) tk::KeyPress(&w, key);
    EXPECT_TRUE(ui.Clean()) << "nothing selected: no dialog, no question. " << ui.Problems();
}

TEST_F(ToDoTest, ShowToDoItemOpensAndSelects) {
    FillMain(30);
    // The notebook is not open yet, so this call has to create it, scroll and select: 27 - 19 = 8
    // puts the record in row 20.
    ShowToDoItem(27);
    TToDoWin* w = ToDoWin();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Box->Selected, 27);
    EXPECT_EQ(w->Box->Top, 8);
    ShowToDoItem(3);
    EXPECT_EQ(ToDoWin(), w) << "the open notebook is used";
    EXPECT_EQ(w->Box->Selected, 3);
    // Record 3 lies above the page that starts at 8, so it becomes the first row.
    EXPECT_EQ(w->Box->Top, 3);
    // Zero clears the selection and leaves the notebook open.
    ShowToDoItem(0);
    EXPECT_EQ(w->Box->Selected, 0);
}

TEST_F(ToDoTest, InstalledAsTheToDoKindsRecordShower) {
    FillMain(30);
    // The call goes by the window kind alone, without opening the notebook first, so it passes
    // only if the To Do window has registered its handler for that kind.
    EXPECT_TRUE(ShowRecord(twToDo, 12)); // Find's match, a to-do row of the weekly view
    ASSERT_NE(ToDoWin(), nullptr);
    EXPECT_EQ(ToDoWin()->Box->Selected, 12);
}

TEST_F(ToDoTest, CloseLabelClosesAndReopensAtItsPlace) {
    TToDoWin& w = Open();
    // The place is one the window would hardly take by itself, so finding it again after reopening
    // shows that it was kept.
    w.move(40, 50);
    QApplication::processEvents();
    tk::MouseClick(w.CloseLabel);
    QApplication::processEvents();
    EXPECT_EQ(ToDoWin(), nullptr);
    EXPECT_FALSE(UserData.Prefs.WinOpen[twToDo]);
    TToDoWin& again = Open();
    EXPECT_EQ(again.pos(), QPoint(40, 50));
}

TEST_F(ToDoTest, PictureOfANotebookPage) {
    // The page mixes the kinds of row: an item with some subitems done, a done item without
    // subitems, an open one, and Garden with all its subitems done. Record 4 is selected to show
    // the bold blue row.
    Fill({{"Buy birthday present for Ann", false, 0, MakeDate(2027, 1, 15)},
          {"Wrapping paper", true, 1},
          {"Card & ribbon", true, 0, MakeDate(2027, 1, 14)},
          {"Renew the car insurance", false, 1, MakeDate(2027, 2, 1)},
          {"Call the plumber"},
          {"Garden", false},
          {"Seeds", true, 1},
          {"Spade", true, 1}});
    TToDoWin& w = Open();
    w.Box->SelectItem(4);
    QApplication::processEvents();
    const std::string path = tk::GrabToPng(&w, "todo_notebook");
    // Only the saving is checked; how the page looks is left to whoever opens the picture.
    EXPECT_FALSE(path.empty());
    // Above 20 records, with the arrows.
    ShowToolWin(twToDo, false, false);
    QApplication::processEvents();
    FreeUserData(UserData);
    SetNewUserDefaults(UserData);
    UserData.ViewsLive = true;
    FillMain(24);
    TToDoWin& w2 = Open();
    // Selecting the last of 24 records scrolls the page to Top 5.
    w2.Box->SelectItem(24);
    QApplication::processEvents();
    EXPECT_FALSE(tk::GrabToPng(&w2, "todo_notebook_scrolled").empty());
}
