#pragma once
// The global user data with a to-do list of our own, the registry cleared and the
// notebook registered, and refreshes counted.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "storage/UserFile.h"
#include "todo/ToDoInstall.h"
#include "todo/ToDoList.h"
#include "todo/ToDoWindow.h"
#include "toolkit/core/Clock.h"
#include "windows/ToolWindows.h"
#include "windows/ToolWins.h"

// One record of a list, written as the test reads it: "1" a main item, "1.2" a
// subitem (its numbers are renumbered by the insert anyway).
struct TRow {
    std::string Text;
    bool Sub = false;
    uint8_t Done = 0;
    TDateStamp Due = 0;
};

// A scripted form gets the keyboard as a shown dialog would.
inline void Activate(QWidget& w) {
    w.activateWindow();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class ToDoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetToolWinRegistry();
        FreeUserData(UserData);
        SetNewUserDefaults(UserData);
        UserData.Prefs.WinPos[twToDo] = {10, 10};
        UserData.ViewsLive = true;
        InstallToDo();
        // The daily view's bit: it stands for every refresh the to-do mask sends.
        SetToolWin(twDaily, this);
        SetRefreshReaction(twDaily, [this] { ++Refreshes; });
    }
    void TearDown() override {
        CloseAllToolWins();
        QApplication::processEvents();
        ResetToolWinRegistry();
        RegisterToolWinClass(twToDo, {});
        FreeUserData(UserData);
    }
    // Appends rows in order; a subitem follows the last main item.
    void Fill(const std::vector<TRow>& rows) {
        TChangeBatch batch(UserData);
        uint16_t item = 0;
        uint8_t sub = 0;
        for (const TRow& r : rows) {
            TToDoRec rec{};
            if (r.Sub) {
                rec.ItemNo = item;
                rec.SubNo = ++sub;
            } else {
                rec.ItemNo = ++item;
                sub = 0;
            }
            rec.Text = r.Text;
            rec.Done = r.Done;
            rec.DueDate = r.Due;
            InsertToDo(UserData, rec);
        }
        batch.End(0);
        Refreshes = 0;
    }
    void FillMain(int n) {
        std::vector<TRow> rows;
        for (int i = 1; i <= n; ++i) rows.push_back({"Item " + std::to_string(i)});
        Fill(rows);
    }
    TToDoWin& Open() {
        ShowToolWin(twToDo, true, true);
        TToDoWin* w = ToDoWin();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    std::string TextAt(uint16_t i) const { return std::string(UserData.ToDos[i]->Text.view()); }
    int Refreshes = 0;
};
