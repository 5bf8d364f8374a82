// The address book window on the scripted UI: pages and tabs, arrows, line
// clicks, the details, deletion after the question, and the search's opener.
#include <gtest/gtest.h>

#include <QApplication>

#include "address/AddressList.h"
#include "address/AddressWindow.h"
#include "data/UserFile.h"
#include "main/ToolWindows.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

class AddressBook : public ::testing::Test {
protected:
    void SetUp() override {
        ResetToolWinRegistry();
        SetNewUserDefaults(UserData);
        UserData.DataValid = true;
        UserData.ViewsLive = true;
        InstallAddressBook();
    }
    void TearDown() override {
        CloseAllToolWins();
        QApplication::processEvents();
        RegisterToolWinClass(twAddress, {});
        SetNewUserDefaults(UserData);
    }
    static void Add(const std::string& first, const std::string& last = "", const std::string& org = "") {
        TAddressRec r{};
        r.FirstName = first;
        r.LastName = last;
        r.Organization = org;
        AddAddress(UserData, r);
    }
    TAddressWin* Open() {
        ShowToolWin(twAddress, true, true);
        return dynamic_cast<TAddressWin*>(ToolWinWidget(twAddress));
    }
};

} // namespace

TEST_F(AddressBook, SearchOpenerShowsTheEntry) {
    for (const char* n : {"Al", "Bob", "Dan", "Eve"}) Add(n);
    ShowAddressEntry(3);
    auto* w = dynamic_cast<TAddressWin*>(ToolWinWidget(twAddress));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(UserData.AddrCurrent, 3);
    EXPECT_EQ(w->Tab(), 2);
    EXPECT_EQ(w->EdName->Caption(), "Dan ");
    EXPECT_EQ(w->Lines[0]->Caption(), "Dan");
    EXPECT_TRUE(w->Lines[0]->Font().Bold);
    ShowAddressEntry(1);
    EXPECT_EQ(ToolWinWidget(twAddress), w) << "an open book is reused";
    EXPECT_EQ(w->Tab(), 1);
    EXPECT_EQ(w->Lines[1]->Caption(), "Bob");
}
