/*
 * Every test starts from reset global user data and a freshly installed address book, and ends
 * with the windows closed and that state put back. A test fills the list with Add, then calls
 * Open, which creates the window through the tool window layer. Arrow sounds land in Sounds as
 * file paths.
 */
#pragma once
// The address book tests: the global user data emptied, the real window
// registered as the address tool window, the arrow sound recorded.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "address/AddressList.h"
#include "address/AddressWindow.h"
#include "storage/UserFile.h"
#include "toolkit/ui/Controls.h"
#include "windows/ToolWindows.h"

class AddressFixture : public ::testing::Test {
public:
    void SetUp() override {
        ResetToolWinRegistry();
        SetNewUserDefaults(UserData);
        UserData.DataValid = true;
        UserData.ViewsLive = true;
        tk::SetScreenSizeForTests(1024, 768);
        InstallAddressBook();
        SetArrowSoundPlayer([this](const std::string& path) { Sounds.push_back(path); });
    }
    void TearDown() override {
        // The windows go first, while their user data is still filled; the sound player is
        // replaced because it captures this fixture.
        CloseAllToolWins();
        QApplication::processEvents();
        RegisterToolWinClass(twAddress, {});
        SetArrowSoundPlayer({});
        SetNewUserDefaults(UserData);
        tk::SetScreenSizeForTests(0, 0);
    }
    static void Add(const std::string& first, const std::string& last = "", const std::string& org = "") {
        TAddressRec r{};
        r.FirstName = first;
        r.LastName = last;
        r.Organization = org;
        AddAddress(UserData, r);
    }
    static TAddressWin* Open() {
        ShowToolWin(twAddress, true, true);
        return dynamic_cast<TAddressWin*>(ToolWinWidget(twAddress));
    }
    std::vector<std::string> Sounds;
};
