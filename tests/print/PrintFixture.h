/*
 * Puts the process-wide state that printing reads into a known start before a test and resets it
 * afterwards. That state is shared (UserData, tk::Printer, the clock, ViewPictureSource), so a
 * derived fixture calls the base SetUp first and the base TearDown last. Tests fill UserData
 * through AddToDo and AddAddress, run the printing code, then read the recorded output through
 * Jobs and Texts, while requests for calendar pictures collect in Asked.
 */
#pragma once
// Printing tests: the global user data emptied, the clock fixed, the printer
// recording, and a stand-in picture for every calendar view.
#include <gtest/gtest.h>

#include <string>

#include "storage/UserFile.h"
#include "print/PrintPages.h"
#include "toolkit/core/Clock.h"
#include "toolkit/ui/Printer.h"

class PrintFixture : public ::testing::Test {
public:
    void SetUp() override {
        SetNewUserDefaults(UserData);
        UserData.DataValid = true;
        tk::FixClock({2026, 12, 24, 10, 0, 0, 0});
        tk::Printer& p = tk::Printer::Instance();
        p.SetRecording(true);
        p.ClearJobs();
        p.SetFailJobs(false);
        p.SetOrientation(tk::poPortrait);
        Pictures = ViewPictureSource();
        // The lambda holds this, so TearDown must put the saved source back before the fixture is
        // destroyed. A day picture is upright (285 x 436), the others lie on their side (477 x
        // 326).
        ViewPictureSource() = [this](TToolWinKind kind, TDateStamp date) {
            Asked.push_back({kind, date});
            tk::Bitmap b(kind == twDaily ? 285 : 477, kind == twDaily ? 436 : 326);
            b.Canvas().Brush.Color = tk::clBlack;
            b.Canvas().Rectangle(10, 10, 60, 40);
            return b;
        };
    }
    void TearDown() override {
        ViewPictureSource() = Pictures;
        tk::Printer& p = tk::Printer::Instance();
        p.SetFailJobs(false);
        p.ClearJobs();
        p.SetRecording(false);
        SetNewUserDefaults(UserData);
        tk::ReleaseClock();
    }
    static const std::vector<tk::PrintJob>& Jobs() { return tk::Printer::Instance().Jobs(); }
    static void AddToDo(const std::string& text, uint8_t sub = 0, TDateStamp due = 0) {
        TToDoRec r{};
        r.ItemNo = 1;
        r.SubNo = sub;
        r.Text = text;
        r.DueDate = due;
        // Positions count from 1, so Size() + 1 appends. The separate counter in UserData has to
        // be kept equal to the list size by hand.
        UserData.ToDos.InsertCopy(UserData.ToDos.Size() + 1, r);
        UserData.ToDoCount = uint16_t(UserData.ToDos.Size());
    }
    static void AddAddress(const std::string& first, const std::string& last) {
        TAddressRec a{};
        a.FirstName = first;
        a.LastName = last;
        a.Organization = "Org of " + first;
        a.PostalAddress = "1 Main St\r\nSpringfield";
        a.HomePhone = "555-0100";
        a.Fax = "555-0199";
        a.EMail = first + "@example.org";
        a.Notes = "note\r\nline";
        UserData.Addresses.InsertCopy(UserData.Addresses.Size() + 1, a);
        UserData.AddrCount = uint16_t(UserData.Addresses.Size());
    }
    // Erases from the end, where Size() is the position of the last record, until both lists are
    // empty, then sets the counters to match.
    static void ClearRecords() {
        while (UserData.ToDos.Size()) UserData.ToDos.Erase(UserData.ToDos.Size());
        while (UserData.Addresses.Size()) UserData.Addresses.Erase(UserData.Addresses.Size());
        UserData.ToDoCount = UserData.AddrCount = 0;
    }
    // The texts written on a page, in order.
    static std::vector<std::string> Texts(const tk::PrintPage& page) {
        std::vector<std::string> t;
        for (const auto& c : page.Calls)
            if (c.Kind == "TextOut") t.push_back(c.Text);
        return t;
    }
    struct Ask {
        TToolWinKind Kind;
        TDateStamp Date;
    };
    std::vector<Ask> Asked;
    TViewPictureSource Pictures;
};
