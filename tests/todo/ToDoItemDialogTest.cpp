// The to-do item dialog with the scripted user: the priority's maximum and
// read-only cases, saving by delete and reinsert, subitems renumbered, the scroll
// position it opens on, the rows' keys, the date settings while it is open, and
// the invalid date that keeps it open.
#include "ToDoFixture.h"

#include "todo/ToDoItemDialog.h"
#include "toolkit/core/FormatSettings.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// Compared as a whole with the message shown, so its leading spaces and the carriage return count
// too.
const char* const InvalidDate = "  Invalid date !\rPlease correct it!";

// Gives the whole list as text, "2 B" for a main item and "2.1 A1" for a subitem, so that one
// comparison covers order, numbering and wording. Records count from 1, and a SubNo of 0 marks a
// main item.
std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (size_t i = 1; i <= UserData.ToDoCount; ++i) {
        const TToDoRec& r = *UserData.ToDos[i];
        out.push_back((r.SubNo ? std::to_string(r.ItemNo) + "." + std::to_string(r.SubNo) : std::to_string(r.ItemNo)) +
                      " " + std::string(r.Text.view()));
    }
    return out;
}

// Runs the dialog on index with one script; returns its result code.
int RunDialog(TToDoItemDlg& dlg, uint16_t index, tk::ScriptedUi::Script script) {
    // The script must be registered before ShowModal, which runs it and returns only when the form
    // has closed. The dialog belongs to the caller, so its fields and result can still be read
    // afterwards.
    tk::ScriptedUi ui;
    ui.ExpectModal([script = std::move(script)](tk::Form& f) {
        Activate(f);
        return script(f);
    });
    // Index 0 asks for a new item; any other is a record's position in the list, counted from 1,
    // main items and subitems alike.
    dlg.EditIndex = index;
    dlg.ShowModal();
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    return dlg.ResultCode;
}

// Returns the form's modal result after the click. A script passes it on to close the dialog; 0
// means that the click left it open.
int Press(tk::Form& f, tk::Button* b) {
    b->Click();
    return f.ModalResult();
}

} // namespace

TEST_F(ToDoTest, DialogPriorityCases) {
    TToDoItemDlg dlg;
    // The first item: only 1 is possible.
    RunDialog(dlg, 0, [&](tk::Form& f) {
        EXPECT_EQ(f.Caption(), "Add To Do Item");
        EXPECT_EQ(dlg.PrioritySpinEdit->Value(), 1);
        EXPECT_EQ(dlg.PrioritySpinEdit->MaxValue(), 1);
        EXPECT_TRUE(dlg.PrioritySpinEdit->Editor()->isReadOnly());
        EXPECT_EQ(dlg.OKBtn->Caption(), "&Add");
        EXPECT_EQ(dlg.RemoveBtn->Caption(), "Add Anothe&r");
        EXPECT_FALSE(dlg.OKBtn->Enabled());
        EXPECT_FALSE(dlg.RemoveBtn->Enabled());
        return Press(f, dlg.CancelBtn);
    });
    // Set by the dialog even though nothing was saved, so a caller can tell a cancel from a save.
    EXPECT_EQ(dlg.ResultCode, TToDoItemDlg::rcCancelled);

    // Priority 1 into a list of three puts it on top.
    Fill({{"A"}, {"A1", true}, {"B"}, {"C"}});
    int code = RunDialog(dlg, 0, [&](tk::Form& f) {
        // Three main items and the new one make 4. The subitem A1 takes no priority of its own.
        EXPECT_EQ(dlg.PrioritySpinEdit->MaxValue(), 4);
        EXPECT_FALSE(dlg.PrioritySpinEdit->Editor()->isReadOnly());
        dlg.ItemEdit->SetText("New");
        EXPECT_TRUE(dlg.OKBtn->Enabled());
        EXPECT_TRUE(dlg.RemoveBtn->Enabled()) << "Add Another follows Add";
        return Press(f, dlg.OKBtn);
    });
    EXPECT_EQ(code, TToDoItemDlg::rcSaved);
    // The new item went in at 1 and pushed the others down by one, the subitem following its item
    // from 1.1 to 2.1.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1 New", "2 A", "2.1 A1", "3 B", "4 C"}));

    // Editing item 2 of 4 and giving it priority 4 moves it to the end, with its subitem.
    code = RunDialog(dlg, 3, [&](tk::Form& f) {
        // Index 3 is the subitem A1, yet the dialog edits the item it belongs to, A with priority
        // 2.
        EXPECT_EQ(f.Caption(), "Edit To Do Item");
        EXPECT_EQ(dlg.OKBtn->Caption(), "&Update");
        EXPECT_EQ(dlg.RemoveBtn->Caption(), "&Remove");
        // An edited item is already among the four, so the maximum is 4 and not 5 as it would be
        // for a new one.
        EXPECT_EQ(dlg.PrioritySpinEdit->MaxValue(), 4);
        EXPECT_EQ(dlg.PrioritySpinEdit->Value(), 2);
        EXPECT_EQ(dlg.ItemEdit->Text(), "A");
        EXPECT_EQ(dlg.SubitemsEdits[1]->Text(), "A1");
        dlg.PrioritySpinEdit->SetValue(4);
        return Press(f, dlg.OKBtn);
    });
    EXPECT_EQ(code, TToDoItemDlg::rcSaved);
    // Taking A out first moves B to 2 and C to 3. A then goes in as 4, and its subitem is numbered
    // 4.1.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1 New", "2 B", "3 C", "4 A", "4.1 A1"}));
}

TEST_F(ToDoTest, DialogPriorityReadOnlyWhenOnlyOneItem) {
    Fill({{"Only"}, {"sub", true}});
    TToDoItemDlg dlg;
    RunDialog(dlg, 2, [&](tk::Form& f) {
        // The only item has nowhere to move to, and its subitem does not raise the maximum.
        EXPECT_EQ(dlg.PrioritySpinEdit->MaxValue(), 1);
        EXPECT_TRUE(dlg.PrioritySpinEdit->Editor()->isReadOnly());
        return Press(f, dlg.CancelBtn);
    });
    // A priority typed past the maximum (Enter leaves no field, so nothing clamped it) ends last.
    Fill({{"Two"}, {"Three"}, {"Four"}});
    // Fill numbers its rows from 1 again, so the three went in before "Only", which is now item 4.
    RunDialog(dlg, 0, [&](tk::Form& f) {
        dlg.ItemEdit->SetText("Typed 99");
        dlg.PrioritySpinEdit->SetText("99");
        return Press(f, dlg.OKBtn);
    });
    // 99 is cut to the end of the list: four items are there, so the new one becomes 5.
    EXPECT_EQ(Texts().back(), "5 Typed 99") << "after the four items";
    // Not a number: the item keeps its place.
    RunDialog(dlg, 2, [&](tk::Form& f) {
        // Record 2 is "Three", since no subitem stands before it.
        EXPECT_EQ(dlg.ItemEdit->Text(), "Three");
        dlg.PrioritySpinEdit->SetText("abc");
        return Press(f, dlg.OKBtn);
    });
    EXPECT_EQ(Texts()[1], "2 Three");
}

TEST_F(ToDoTest, DialogSubitemsSavedWithoutGaps) {
    TToDoItemDlg dlg;
    RunDialog(dlg, 0, [&](tk::Form& f) {
        dlg.ItemEdit->SetText("Trip");
        // Subitem 2 is left empty on purpose, to make a gap that saving has to close.
        dlg.SubitemsEdits[1]->SetText("one");
        dlg.SubitemsEdits[3]->SetText("three");
        dlg.CheckBoxes[3]->SetChecked(true);
        dlg.SDateMaskEdits[3]->SetText("03/04/27");
        // Row 4 shows subitem 5 after one step down.
        dlg.ScrollBar->SetPosition(1);
        // A row shows the subitem at scroll position plus row number: at position 1, row 2 shows
        // subitem 3, and row 4 shows subitem 5.
        EXPECT_EQ(dlg.SubitemsEdits[2]->Text(), "three") << "the rows moved up by one";
        dlg.SubitemsEdits[4]->SetText("five");
        return Press(f, dlg.OKBtn);
    });
    // Subitems 1, 3 and 5 were filled. The empty ones between them are dropped and the rest
    // numbered 1 to 3.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1 Trip", "1.1 one", "1.2 three", "1.3 five"}));
    // Record 3 is "1.2 three", after the item and "1.1 one". Its tick and date were entered in row
    // 3 and must move with the text when the gap closes.
    EXPECT_EQ(UserData.ToDos[3]->Done, 1);
    EXPECT_EQ(+UserData.ToDos[3]->DueDate, MakeDate(2027, 3, 4));
    // The main item's box was never touched: 2 stands for partly done, worked out from its
    // subitems.
    EXPECT_EQ(UserData.ToDos[1]->Done, 2) << "derived: one of three done";

    // Emptying every text of an edited item removes it.
    RunDialog(dlg, 1, [&](tk::Form& f) {
        dlg.ItemEdit->SetText("");
        // Update follows the main text alone here, as the subitems still have theirs.
        EXPECT_FALSE(dlg.OKBtn->Enabled()) << "no Update without a text";
        dlg.ItemEdit->SetText("x");
        EXPECT_TRUE(dlg.OKBtn->Enabled());
        dlg.ItemEdit->SetText("");
        for (int r = 1; r <= 3; ++r) dlg.SubitemsEdits[r]->SetText("");
        dlg.OKBtn->SetEnabled(true); // as Enter would not find it disabled... press it from code
        return Press(f, dlg.OKBtn);
    });
    // The item was deleted for the update and, with no text left in it, not put back.
    EXPECT_EQ(UserData.ToDoCount, 0);
}

TEST_F(ToDoTest, DialogOpensOnTheSubitemGiven) {
    std::vector<TRow> rows{{"Big"}};
    for (int k = 1; k <= 25; ++k) rows.push_back({"s" + std::to_string(k), true});
    Fill(rows);
    // For subitem s, which is record s + 1, the position is s - 1 but at most 21, the last one
    // that fills four rows from 25 subitems. The row is s less the position: record 11 is s10, at
    // position 9 in row 1, and record 24 is s23, at position 21 in row 2.
    struct Case {
        uint16_t index;
        int position;
        int row; // 0 the item field
    } cases[] = {{1, 0, 0}, {2, 0, 1}, {11, 9, 1}, {23, 21, 1}, {24, 21, 2}, {25, 21, 3}, {26, 21, 4}};
    TToDoItemDlg dlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RunDialog(dlg, c.index, [&](tk::Form& f) {
            EXPECT_EQ(dlg.ScrollBar->Position(), c.position);
            QWidget* want = c.row ? static_cast<QWidget*>(dlg.SubitemsEdits[c.row]) : dlg.ItemEdit;
            EXPECT_EQ(f.ActiveControl(), want);
            // The item itself is record 1, so record 24 holds "s23".
            if (c.row) EXPECT_EQ(dlg.SubitemsEdits[c.row]->Text(), "s" + std::to_string(c.index - 1));
            return Press(f, dlg.CancelBtn);
        });
    }
}

TEST_F(ToDoTest, DialogKeysMoveAlongTheColumns) {
    std::vector<TRow> rows{{"Big"}};
    for (int k = 1; k <= 25; ++k) rows.push_back({"s" + std::to_string(k), true});
    Fill(rows);
    TToDoItemDlg dlg;
    RunDialog(dlg, 1, [&](tk::Form& f) {
        tk::KeyPress(dlg.ItemEdit, tk::vkDown);
        EXPECT_EQ(f.ActiveControl(), dlg.SubitemsEdits[1]);
        tk::KeyPress(dlg.SubitemsEdits[1], tk::vkUp);
        EXPECT_EQ(f.ActiveControl(), dlg.ItemEdit) << "up from row 1 at the top";
        // The date column moves on its own: down from the item's date leads to the first subitem's
        // date, not to its text.
        tk::KeyPress(dlg.DateMaskEdit, tk::vkDown);
        EXPECT_EQ(f.ActiveControl(), dlg.SDateMaskEdits[1]);
        tk::KeyPress(dlg.SDateMaskEdits[1], tk::vkDown);
        EXPECT_EQ(f.ActiveControl(), dlg.SDateMaskEdits[2]);
        // Down from row 4 scrolls, the focus stays in row 4.
        tk::FocusTo(dlg.SubitemsEdits[4]);
        // At position 0 row 4 is subitem 4. The step down moves it to row 3, so the typed text
        // must be stored before the rows are filled again.
        dlg.SubitemsEdits[4]->SetText("s4 changed");
        tk::KeyPress(dlg.SubitemsEdits[4], tk::vkDown);
        EXPECT_EQ(dlg.ScrollBar->Position(), 1);
        EXPECT_EQ(dlg.SubitemsEdits[4]->Text(), "s5");
        EXPECT_EQ(dlg.SubitemsEdits[3]->Text(), "s4 changed") << "stored before scrolling";
        // The last position: row 4 shows subitem 21 + 4 = 25, and there is nothing below it.
        dlg.ScrollBar->SetPosition(21);
        tk::KeyPress(dlg.SubitemsEdits[4], tk::vkDown);
        EXPECT_EQ(dlg.ScrollBar->Position(), 21) << "down in row 4 at the end does nothing";
        EXPECT_EQ(dlg.SubitemsEdits[4]->Text(), "s25");
        tk::FocusTo(dlg.SubitemsEdits[1]);
        tk::KeyPress(dlg.SubitemsEdits[1], tk::vkUp);
        // With the rows scrolled, up in row 1 goes back one subitem. Only at position 0 does it
        // lead to the item field.
        EXPECT_EQ(dlg.ScrollBar->Position(), 20) << "up in row 1 scrolls back";
        EXPECT_EQ(f.ActiveControl(), dlg.SubitemsEdits[1]);
        return Press(f, dlg.OKBtn);
    });
    // Subitem 4 is record 5, because the main item is record 1. The count of 26 shows that
    // scrolling neither lost nor added a subitem.
    EXPECT_EQ(std::string(UserData.ToDos[5]->Text.view()), "s4 changed");
    EXPECT_EQ(UserData.ToDoCount, 26);
}

TEST_F(ToDoTest, DialogSwitchesTheDateSettingsWhileOpen) {
    // Puts the process-wide formats back at the end of the test, even when it ends early.
    tk::FormatSettingsScope keep;
    // The program's own format has to differ from the dialog's, or the switch and the return could
    // not be seen.
    tk::Formats().DateSeparator = '.';
    tk::Formats().ShortDateFormat = "dd.mm.yyyy";
    Fill({{"Due", false, 0, MakeDate(2027, 1, 15)}});
    TToDoItemDlg dlg;
    // The ways out take different paths through the dialog, and each of them must restore the
    // formats. Closing by the system menu presses no button at all.
    struct Close {
        const char* how;
        std::function<int(TToDoItemDlg&)> act;
    } closes[] = {
        {"Update", [](TToDoItemDlg& d) { return Press(d, d.OKBtn); }},
        {"Cancel", [](TToDoItemDlg& d) { return Press(d, d.CancelBtn); }},
        {"system menu", [](TToDoItemDlg& d) {
             d.Close();
             return d.ModalResult();
         }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        RunDialog(dlg, 1, [&](tk::Form&) {
            EXPECT_EQ(tk::Formats().DateSeparator, '/');
            EXPECT_EQ(tk::Formats().ShortDateFormat, "mm/dd/yy");
            EXPECT_EQ(dlg.DateMaskEdit->Text(), "01/15/27");
            return c.act(dlg);
        });
        // Checked after the dialog has closed but while the object still lives, so the restoring
        // can't be left to its destructor.
        EXPECT_EQ(tk::Formats().DateSeparator, '.');
        EXPECT_EQ(tk::Formats().ShortDateFormat, "dd.mm.yyyy");
    }
    // The same dialog served all three rounds, so the result is that of the last, not the rcSaved
    // of the first.
    EXPECT_EQ(dlg.ResultCode, TToDoItemDlg::rcCancelled) << "closed by its system menu";
    // The update read "01/15/27" while the dialog's format was in force. Read as dd.mm.yyyy it
    // would not have given this day.
    EXPECT_EQ(+UserData.ToDos[1]->DueDate, MakeDate(2027, 1, 15));
}

TEST_F(ToDoTest, DialogInvalidDatesKeepItOpenAndSaveNothing) {
    Fill({{"Keep", false, 0, MakeDate(2027, 1, 15)}, {"sub", true}});
    const std::vector<std::string> before = Texts();
    // In turn: a month and day out of range, a day that February lacks, all zeros, and a date only
    // partly filled in. All zeros is an error, unlike an empty field, which means no date.
    for (const char* bad : {"13/45/96", "02/30/27", "00/00/00", "12/  /27"}) {
        for (bool inSubitem : {false, true}) {
            SCOPED_TRACE(std::string(bad) + (inSubitem ? " in a subitem" : " as the due date"));
            TToDoItemDlg dlg;
            tk::ScriptedUi ui;
            tk::MaskEdit* field = nullptr;
            ui.ExpectModal([&](tk::Form& f) {
                Activate(f);
                field = inSubitem ? dlg.SDateMaskEdits[1] : dlg.DateMaskEdit;
                dlg.ItemEdit->SetText("Changed");
                dlg.SubitemsEdits[2]->SetText("typed too");
                field->SetText(bad);
                // The answer has to wait in the queue, since the message is shown within the click
                // on OK.
                ui.Messages.Answer(tk::mrOk);
                dlg.OKBtn->Click();
                EXPECT_EQ(f.ModalResult(), 0) << "the dialog stays open";
                EXPECT_EQ(f.ActiveControl(), field) << "the focus is back in the field";
                EXPECT_EQ(dlg.ItemEdit->Text(), "Changed") << "nothing typed is lost";
                EXPECT_EQ(dlg.SubitemsEdits[2]->Text(), "typed too");
                // A result of 0 leaves the dialog running, and the script registered next takes
                // over the same dialog and cancels it.
                return 0;
            });
            ui.ExpectModal([&](tk::Form& f) { return Press(f, dlg.CancelBtn); });
            dlg.EditIndex = 1;
            dlg.ShowModal();
            ASSERT_EQ(ui.Messages.Calls.size(), 1u);
            EXPECT_EQ(ui.Messages.Calls[0].Text, InvalidDate);
            EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtError);
            EXPECT_EQ(ui.Messages.Calls[0].Buttons, tk::mbOK);
            EXPECT_TRUE(ui.Clean()) << ui.Problems();
            // The item's text and a second subitem were changed too. One bad date must hold back
            // the whole update, so none of it may have reached the list.
            EXPECT_EQ(Texts(), before) << "nothing saved";
        }
    }
}

// The fields show two-digit years, read back within this century's window; a due
// date from outside it (an import brings 2090 or 1950) keeps its year while its
// field is left as shown, and a date typed anew is read as ever.
TEST_F(ToDoTest, DialogKeepsFarYearsOfDatesLeftAsShown) {
    // Two digits lose the century: "90" typed is read as 1990 and "50" as 2050, so both dates
    // would change their year if the field were simply read back on saving.
    const TDateStamp far2090 = MakeDate(2090, 1, 15), far1950 = MakeDate(1950, 1, 15);
    struct Case {
        const char* what;
        const char* typedMain; // nullptr: left as shown
        const char* typedSub;
        TDateStamp main, sub;
    } cases[] = {
        {"both left as shown", nullptr, nullptr, far2090, far1950},
        {"the main date typed anew", "02/01/90", nullptr, MakeDate(1990, 2, 1), far1950},
        {"the subitem's date typed anew", nullptr, "02/15/50", far2090, MakeDate(2050, 2, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fill adds to what is there, so each round must start with an empty list, and the loop at
        // its end deletes the items again.
        Fill({{"Trip", false, 0, far2090}, {"Visa", true, 0, far1950}});
        TToDoItemDlg dlg;
        RunDialog(dlg, 1, [&](tk::Form& f) {
            EXPECT_EQ(dlg.DateMaskEdit->Text(), "01/15/90");
            EXPECT_EQ(dlg.SDateMaskEdits[1]->Text(), "01/15/50");
            // The text is changed so that the save is a real one: the dates must survive the item
            // being deleted and inserted anew.
            dlg.ItemEdit->SetText("Trip to the moon");
            if (c.typedMain) dlg.DateMaskEdit->SetText(c.typedMain);
            if (c.typedSub) dlg.SDateMaskEdits[1]->SetText(c.typedSub);
            return Press(f, dlg.OKBtn);
        });
        ASSERT_EQ(UserData.ToDoCount, 2);
        EXPECT_EQ(TextAt(1), "Trip to the moon");
        // A date typed in one field must not touch the other, which keeps its far year in the same
        // save.
        EXPECT_EQ(+UserData.ToDos[1]->DueDate, c.main);
        EXPECT_EQ(+UserData.ToDos[2]->DueDate, c.sub);
        while (UserData.ToDoCount > 0) DeleteToDo(UserData, 1);
    }
}

TEST_F(ToDoTest, DialogRemoveAsksFirst) {
    Fill({{"A"}, {"A1", true}, {"B"}});
    TToDoItemDlg dlg;
    const char* question = "Do you want to delete this To Do item\r      and all its subitems?";
    {
        tk::ScriptedUi ui;
        ui.ExpectModal([&](tk::Form& f) {
            // Each answer is queued just before its click. One script can hold both, as No leaves
            // the dialog open for the second try.
            ui.Messages.Answer(tk::mrNo);
            dlg.RemoveBtn->Click();
            EXPECT_EQ(f.ModalResult(), 0) << "No stays";
            ui.Messages.Answer(tk::mrYes);
            dlg.RemoveBtn->Click();
            return f.ModalResult();
        });
        // Record 2 is the subitem A1. Removing from there still takes the whole item A, which is
        // why the question speaks of all its subitems.
        dlg.EditIndex = 2;
        dlg.ShowModal();
        ASSERT_EQ(ui.Messages.Calls.size(), 2u);
        EXPECT_EQ(ui.Messages.Calls[0].Text, question);
        EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtConfirmation);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    EXPECT_EQ(dlg.ResultCode, TToDoItemDlg::rcRemoved);
    // B moves up from 2 to 1 to close the gap.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1 B"}));
}

TEST_F(ToDoTest, NewItemsWithAddAnotherFromTheNotebook) {
    TToDoWin& w = Open();
    tk::ScriptedUi ui;
    int shows = 0;
    ui.ExpectModal([&](tk::Form& f) {
        // The notebook makes the dialog itself, so the script reaches its fields through the form
        // it is handed.
        auto& dlg = static_cast<TToDoItemDlg&>(f);
        ++shows;
        dlg.ItemEdit->SetText("first");
        dlg.SubitemsEdits[1]->SetText("its part");
        return Press(f, dlg.RemoveBtn); // Add Another
    });
    // Each opening needs a script of its own, registered before the key press: the notebook shows
    // the dialog again after Add Another within the same call.
    ui.ExpectModal([&](tk::Form& f) {
        auto& dlg = static_cast<TToDoItemDlg&>(f);
        ++shows;
        EXPECT_EQ(dlg.ItemEdit->Text(), "") << "a fresh item";
        EXPECT_EQ(dlg.SubitemsEdits[1]->Text(), "");
        // The first item is already saved when the dialog comes back, so the new one can be 1 or
        // 2.
        EXPECT_EQ(dlg.PrioritySpinEdit->MaxValue(), 2);
        dlg.ItemEdit->SetText("second");
        dlg.PrioritySpinEdit->SetValue(2);
        return Press(f, dlg.OKBtn);
    });
    tk::KeyPress(&w, 'N', Qt::ShiftModifier);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1 first", "1.1 its part", "2 second"}));
    // Two dialogs and three records inserted, but the views are told only once for each save.
    EXPECT_EQ(Refreshes, 2) << "one refresh per saving";
    // Row 3 of the box, after "first" and its subitem.
    EXPECT_EQ(w.Box->ToDoLabels[3]->Caption(), "second");
    EXPECT_EQ(ui.ModalForms, (std::vector<std::string>{"Add To Do Item", "Add To Do Item"}));
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    // Saving must leave the live state on, or later changes would no longer be announced to the
    // views.
    EXPECT_TRUE(UserData.ViewsLive);
}

TEST_F(ToDoTest, EditFromTheNotebookKeepsTheSelection) {
    Fill({{"A"}, {"B"}, {"C"}});
    TToDoWin& w = Open();
    w.Box->SelectItem(2);
    // Enter and Ctrl+E both open the selected item. Each round has its own scripted user, so a key
    // that opens nothing is caught in its own round.
    for (auto [key, mods] : {std::pair{int(tk::vkReturn), Qt::NoModifier}, std::pair{int('E'), Qt::ControlModifier}}) {
        tk::ScriptedUi ui;
        ui.ExpectModal([&](tk::Form& f) {
            auto& dlg = static_cast<TToDoItemDlg&>(f);
            EXPECT_EQ(dlg.ItemEdit->Text(), "B");
            return Press(f, dlg.CancelBtn);
        });
        tk::KeyPress(&w, key, mods);
        EXPECT_TRUE(ui.Clean()) << ui.Problems();
    }
    // Fill set the count back to 0, so what is counted here comes from the two cancelled dialogs.
    EXPECT_EQ(Refreshes, 0) << "cancelled: nothing to announce";
    EXPECT_EQ(w.Box->Selected, 2);
    // A double click on a row edits that row.
    tk::ScriptedUi ui;
    // The selection is still on B, so finding C in the dialog shows that the double click's row
    // decides.
    ui.ExpectModal([&](tk::Form& f) {
        auto& dlg = static_cast<TToDoItemDlg&>(f);
        EXPECT_EQ(dlg.ItemEdit->Text(), "C");
        dlg.ItemEdit->SetText("C changed");
        return Press(f, dlg.OKBtn);
    });
    tk::MouseDoubleClick(w.Box->ToDoLabels[3]);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_EQ(Texts().back(), "3 C changed");
}

TEST_F(ToDoTest, DialogDateFieldsTakeOnlyDigits) {
    TToDoItemDlg dlg;
    RunDialog(dlg, 0, [&](tk::Form& f) {
        tk::FocusTo(dlg.DateMaskEdit);
        tk::TypeText(dlg.DateMaskEdit, "ab/cd/ef");
        // The slashes belong to the mask and stay, with blanks where digits are missing.
        EXPECT_EQ(dlg.DateMaskEdit->Text(), "  /  /  ") << "letters are not taken";
        dlg.ItemEdit->SetText("No date");
        return Press(f, dlg.OKBtn);
    });
    ASSERT_EQ(UserData.ToDoCount, 1);
    // An untouched date field is valid and saved as 0, which stands for no date.
    EXPECT_EQ(+UserData.ToDos[1]->DueDate, 0.0);
}

TEST_F(ToDoTest, PictureOfTheDialog) {
    Fill({{"Buy birthday present for Ann", false, 0, MakeDate(2027, 1, 15)},
          {"Wrapping paper", true, 1},
          {"Card & ribbon", true, 0, MakeDate(2027, 1, 14)},
          {"Renew the car insurance"}});
    TToDoItemDlg dlg;
    // Record 3 is "Card & ribbon", so the first picture shows its item being edited with both
    // subitems filled in. The second shows the empty dialog for a new item.
    RunDialog(dlg, 3, [&](tk::Form& f) {
        EXPECT_FALSE(tk::GrabToPng(&f, "todo_item_dialog").empty());
        return Press(f, dlg.CancelBtn);
    });
    TToDoItemDlg add;
    RunDialog(add, 0, [&](tk::Form& f) {
        EXPECT_FALSE(tk::GrabToPng(&f, "todo_item_dialog_add").empty());
        return Press(f, add.CancelBtn);
    });
}
