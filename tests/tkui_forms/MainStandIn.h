#pragma once
// The main window of the toolkit tests: the program's main form with some of
// its menu items and their keys, counting how often each ran.
#include <QTest>

#include "toolkit/ui/Form.h"
#include "toolkit/ui/Menus.h"

struct MainWindowStandIn {
    MainWindowStandIn() {
        Main.SetCaption("Main");
        Main.SetBounds(0, 0, 640, 480);
        auto* menu = new tk::MainMenu(&Main);
        tk::MenuItem* file = menu->Add("File1", "&File");
        file->Add("Exit1", "E&xit", "Ctrl+Q", [this](QWidget*) { ++Quits; });
        tk::MenuItem* image = menu->Add("Image2", "&Image");
        image->Add("NextImage1", "&Next Image...", "", [this](QWidget*) { ++NextImages; });
        tk::MenuItem* help = menu->Add("Help1", "&Help");
        help->Add("Contents1", "&Contents", "F1", [this](QWidget*) { ++Helps; });
        tk::MenuItem* view = menu->Add("View1", "&View");
        view->Add("AddressBook1", "&Address Book...", "Ctrl+A", [this](QWidget*) { ++Books; });
        view->Add("Daily1", "&Daily...", "Ctrl+D", [this](QWidget*) { ++Dailies; });
        tk::SetMainForm(&Main);
        Main.Show();
        QTest::qWaitForWindowActive(&Main);
    }
    ~MainWindowStandIn() { tk::SetMainForm(nullptr); }
    tk::Form Main;
    int Quits = 0, Helps = 0, Books = 0, NextImages = 0, Dailies = 0;
};
