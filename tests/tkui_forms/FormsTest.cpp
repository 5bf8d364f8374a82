// Forms: modal results, the scripted UI, closing, keys, placement, child lookup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "Helpers.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/Menus.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/StdCtrls.h"

namespace {

// Runs forms through their life: showing, answering, closing, key and mouse handling, placement,
// painting and child lookup. A modal form is driven in one of two ways: with a ScriptedUi alive,
// ShowModal takes the queued scripts in order instead of waiting for a user; without one it runs a
// real event loop that a timer set beforehand has to end. Most dialog tests share the small Dialog
// below, whose buttons are found by name or through its pointers. Tests that look at focus,
// deletion or painting let Qt deliver its events before they check.
struct Dialog : tk::Form {
    Dialog() {
        SetCaption("Test Dialog");
        SetClientSize(200, 120);
        Ok = new tk::Button(this);
        Ok->SetName("OkBtn");
        Ok->SetCaption("OK");
        Ok->SetModalResult(tk::mrOk);
        Ok->SetBounds(10, 80, 75, 25);
        Cancel = new tk::Button(this);
        Cancel->SetName("CancelBtn");
        Cancel->SetCaption("&Cancel");
        Cancel->SetModalResult(tk::mrCancel);
        Cancel->SetCancel(true);
        Cancel->SetBounds(100, 80, 75, 25);
        Text = new tk::Edit(this);
        Text->SetName("Text");
        Text->SetBounds(10, 10, 150, 21);
    }
    tk::Button* Ok;
    tk::Button* Cancel;
    tk::Edit* Text;
};

TEST(Form, ButtonGivesItsModalResultBeforeItsClickHandlerRuns) {
    Dialog d;
    // Starts at -1, which no button gives, so a handler that never ran is not taken for a result
    // of 0.
    int seen = -1;
    d.Ok->OnClick = [&](QWidget*) { seen = d.ModalResult(); };
    tk::ScriptedUi ui;
    ui.ExpectModal([&](tk::Form&) {
        d.Ok->Click();
        // A script that returns 0 chooses nothing itself; the result set by the click stands.
        return 0;
    });
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_EQ(seen, tk::mrOk);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// One ShowModal call uses up both scripts: after the first click the result is 0 again, so the
// form stays open and asks for the next script.
TEST(Form, HandlerThatSetsTheResultBackToZeroKeepsTheDialogOpen) {
    Dialog d;
    int clicks = 0;
    // The first OK is refused (as a failed validation does), the second accepted.
    d.Ok->OnClick = [&](QWidget*) {
        if (++clicks == 1) d.SetModalResult(0);
    };
    tk::ScriptedUi ui;
    // Three outcomes can be told apart: -1 when the second script never ran, 0 for a hidden form
    // and 1 for a visible one.
    int visibleAtSecond = -1;
    ui.ExpectModal([&](tk::Form& f) {
        tk::FindChild<tk::Button>(&f, "OkBtn")->Click();
        return 0;
    });
    ui.ExpectModal([&](tk::Form& f) {
        visibleAtSecond = f.isVisible();
        tk::FindChild<tk::Button>(&f, "OkBtn")->Click();
        return 0;
    });
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(visibleAtSecond, 1);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
}

// SetKind alone must supply both caption and result, since nothing else is set on the button.
TEST(Form, BitButtonKindsGiveTheirResults) {
    struct Case {
        tk::TBitBtnKind Kind;
        int Result;
        const char* Caption;
    };
    const Case cases[] = {{tk::bkOK, 1, "OK"}, {tk::bkCancel, 2, "Cancel"}, {tk::bkAll, 8, "&All"},
                          {tk::bkYes, 6, "&Yes"}, {tk::bkNo, 7, "&No"}};
    for (const auto& c : cases) {
        // A fresh form for each kind, so no result or button is carried over from the case before.
        tk::Form f;
        auto* b = new tk::BitBtn(&f);
        b->SetKind(c.Kind);
        EXPECT_EQ(b->Caption(), c.Caption);
        tk::ScriptedUi ui;
        ui.ExpectModal([b](tk::Form&) {
            b->Click();
            return 0;
        });
        EXPECT_EQ(f.ShowModal(), c.Result) << c.Caption;
    }
}

// The text is set only in OnShow, so the script can read it only if the handler ran first.
TEST(Form, ScriptGetsTheFormAfterItsShowHandlerRan) {
    Dialog d;
    d.OnShow = [&](QWidget*) { d.Text->SetText("from OnShow"); };
    tk::ScriptedUi ui;
    std::string seen;
    ui.ExpectModal([&](tk::Form& f) {
        seen = tk::FindChild<tk::Edit>(&f, "Text")->Text();
        return tk::mrCancel;
    });
    EXPECT_EQ(d.ShowModal(), tk::mrCancel);
    EXPECT_EQ(seen, "from OnShow");
    ASSERT_EQ(ui.ModalForms.size(), 1u);
    EXPECT_EQ(ui.ModalForms[0], "Test Dialog");
}

// With no script queued the form must not wait for a user: it answers Cancel, and its caption is
// noted.
TEST(Form, UnexpectedModalFormIsRecordedAndCancelled) {
    Dialog d;
    tk::ScriptedUi ui;
    EXPECT_EQ(d.ShowModal(), tk::mrCancel);
    EXPECT_FALSE(ui.Clean());
    ASSERT_EQ(ui.UnexpectedForms.size(), 1u);
    EXPECT_EQ(ui.UnexpectedForms[0], "Test Dialog");
}

// A script still in the queue means that an expected form never came up, so the run counts as
// unclean although nothing went wrong while it ran.
TEST(Form, UnusedScriptsAndAnswersMakeTheRunUnclean) {
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form&) { return 1; });
    EXPECT_FALSE(ui.Clean());
    EXPECT_NE(ui.Problems().find("1 form scripts not used"), std::string::npos);
}

TEST(Form, CloseQueryAndCloseActionCanRefuseTheResult) {
    Dialog d;
    bool allow = false;
    // The handler reads allow at each attempt, so the second script can change the answer from
    // within.
    d.OnCloseQuery = [&](QWidget*, bool& can) { can = allow; };
    tk::ScriptedUi ui;
    ui.ExpectModal([](tk::Form&) { return tk::mrOk; });  // refused
    ui.ExpectModal([&](tk::Form&) {
        allow = true;
        return tk::mrOk;
    });
    // The first mrOk is turned down and the form stays open; the second script then switches allow
    // on and its mrOk goes through.
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_TRUE(ui.Clean()) << ui.Problems();

    // Starts as caFree so that the caHide found later must have come from the form, as its default
    // action for a modal close.
    tk::TCloseAction seen = tk::caFree;
    d.OnCloseQuery = nullptr;
    d.OnClose = [&](QWidget*, tk::TCloseAction& a) { seen = a; };
    ui.ExpectModal([](tk::Form& f) {
        f.Close(); // the close box of a modal form answers Cancel
        return 0;
    });
    EXPECT_EQ(d.ShowModal(), tk::mrCancel);
    EXPECT_EQ(seen, tk::caHide);
}

TEST(Form, RealModalLoopEndsWhenAButtonSetsTheResult) {
    Dialog d;
    // The timer has to be set before ShowModal, which does not return until the form is answered;
    // the click then arrives from inside the loop.
    QTimer::singleShot(20, &d, [&] { d.Ok->click(); });
    EXPECT_EQ(d.ShowModal(), tk::mrOk);
    EXPECT_FALSE(d.isVisible());
}

TEST(Form, RealModalLoopEndsWithCancelOnTheCloseBoxAndSurvivesRelease) {
    Dialog d;
    QTimer::singleShot(10, &d, [&] { d.close(); });
    EXPECT_EQ(d.ShowModal(), tk::mrCancel);

    // Made with new because Release deletes the form; a form on the stack would be destroyed a
    // second time at the end of the test.
    auto* gone = new Dialog;
    QPointer<tk::Form> p(gone);
    QTimer::singleShot(10, gone, [gone] { gone->Release(); });
    EXPECT_EQ(gone->ShowModal(), tk::mrCancel); // freed while shown: nothing chosen
    // Qt holds a deleteLater back until control returns to an event loop, and none runs in the
    // test body, so the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

// The handler writes to a local, so the deletion has to be delivered before the test returns, as
// it is below.
TEST(Form, ReleaseFreesTheFormLaterAndRunsOnDestroy) {
    auto* f = new Dialog;
    bool destroyed = false;
    f->OnDestroy = [&](QWidget*) { destroyed = true; };
    // QPointer turns null when the object is deleted, so it can be asked without touching freed
    // memory.
    QPointer<tk::Form> p(f);
    f->Release();
    EXPECT_FALSE(p.isNull()); // still there while the current events run
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
    EXPECT_TRUE(destroyed);
}

TEST(Form, CloseActionFreeReleasesANonModalForm) {
    auto* f = new Dialog;
    QPointer<tk::Form> p(f);
    // caFree asks for the same late deletion as Release, so the form still has to wait for the
    // posted event below.
    f->OnClose = [](QWidget*, tk::TCloseAction& a) { a = tk::caFree; };
    f->Show();
    f->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

// Both keys go to the edit field and not to a button, so the clicks must come from the form's
// handling of Enter and Esc.
TEST(Form, EnterClicksTheDefaultButtonAndEscTheCancelButton) {
    Dialog d;
    d.Ok->SetDefault(true);
    int ok = 0, cancel = 0;
    d.Ok->OnClick = [&](QWidget*) { ++ok; };
    d.Cancel->OnClick = [&](QWidget*) { ++cancel; };
    // Shown without ShowModal, so the OK result does not end anything and the same form can take
    // Esc next.
    testutil::ShowActive(d);
    tk::KeyPress(d.Text, tk::vkReturn);
    EXPECT_EQ(ok, 1);
    tk::KeyPress(d.Text, tk::vkEscape);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(d.ModalResult(), tk::mrCancel);
}

TEST(Form, KeyPreviewLetsTheFormSeeAndConsumeKeysFirst) {
    Dialog d;
    std::vector<std::string> order;
    // The key comes by reference: setting it to 0 consumes it, and nothing further along sees it.
    // Only Down is consumed here, so Up and A go on to the edit.
    d.OnKeyDown = [&](QWidget*, int& key, tk::TShiftState) {
        order.push_back("form");
        if (key == tk::vkDown) key = 0;
    };
    d.Text->OnKeyDown = [&](QWidget*, int&, tk::TShiftState) { order.push_back("edit"); };
    testutil::ShowActive(d);

    tk::KeyPress(d.Text, tk::vkUp); // without preview the form only sees keys nobody took
    EXPECT_EQ(order, (std::vector<std::string>{"edit", "form"}));
    order.clear();

    d.SetKeyPreview(true);
    tk::KeyPress(d.Text, tk::vkUp);
    EXPECT_EQ(order, (std::vector<std::string>{"form", "edit"}));
    order.clear();
    tk::KeyPress(d.Text, tk::vkDown); // consumed by the form
    EXPECT_EQ(order, (std::vector<std::string>{"form"}));
    order.clear();
    tk::KeyPress(d.Text, 'A');
    EXPECT_EQ(order, (std::vector<std::string>{"form", "edit"}));
    // The earlier keys typed nothing, and A without Shift gives a small letter.
    EXPECT_EQ(d.Text->Text(), "a");
}

// The client size is set before the menu exists; adding the menu must make the window taller and
// not take the room from the client.
TEST(Form, ClientAreaExcludesTheMenuBar) {
    tk::Form f;
    f.SetClientSize(300, 200);
    auto* label = new tk::Label(&f);
    label->SetBounds(0, 0, 10, 10);
    auto* menu = new tk::MainMenu(&f);
    menu->Add("File1", "&File")->Add("Exit1", "E&xit", "Ctrl+Q");
    EXPECT_EQ(f.ClientWidth(), 300);
    EXPECT_EQ(f.ClientHeight(), 200);
    EXPECT_GT(menu->Bar()->height(), 0);
    EXPECT_EQ(f.height(), 200 + menu->Bar()->height());
    EXPECT_EQ(label->parentWidget(), f.Client());
    // The label is at 0, 0 of the client, which begins right below the menu bar.
    EXPECT_EQ(label->mapTo(&f, QPoint(0, 0)).y(), menu->Bar()->height());
}

TEST(Form, BorderStylesStayOnTopAndScreenCentre) {
    // A fixed screen size makes the centred position the same on every machine. It is put back to
    // 0, 0 at the end so that it does not carry over into later tests.
    tk::SetScreenSizeForTests(640, 480);
    tk::Form f;
    f.SetBorderStyle(tk::bsNone);
    f.SetFormStyle(tk::fsStayOnTop);
    f.SetPosition(tk::poScreenCenter);
    f.SetClientSize(200, 100);
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    f.Show();
    // Centred: (640 - 200) / 2 = 220 and (480 - 100) / 2 = 190.
    EXPECT_EQ(f.pos(), QPoint(220, 190));
    tk::Form dlg;
    dlg.SetBorderStyle(tk::bsDialog);
    dlg.SetClientSize(150, 90);
    // Equal minimum and maximum sizes are how Qt is told that a window cannot be resized.
    EXPECT_EQ(dlg.minimumSize(), QSize(150, 90)); // a dialog border cannot be sized
    EXPECT_EQ(dlg.maximumSize(), QSize(150, 90));
    EXPECT_FALSE(dlg.windowFlags() & Qt::FramelessWindowHint);
    tk::SetScreenSizeForTests(0, 0);
}

TEST(Form, HandlersForCreateResizeMoveAndActivate) {
    struct W : tk::Form {
        bool Made = false;
        W() {
            OnCreate = [this](QWidget*) { Made = true; };
            // Created has to come after OnCreate is set; called earlier, it would find no handler
            // to run.
            Created();
        }
    } w;
    EXPECT_TRUE(w.Made);
    int resized = 0;
    QPoint moved;
    w.OnResize = [&](QWidget*) { ++resized; };
    w.OnMove = [&](QWidget*, int x, int y) { moved = {x, y}; };
    // Without a frame the window's position and its contents' position are the same, so the move
    // handler gets exactly 30, 40.
    w.SetBorderStyle(tk::bsNone);
    w.Show();
    w.SetClientSize(222, 111);
    w.move(30, 40);
    QApplication::processEvents();
    // Showing the form may bring a resize of its own, so only a lower bound is checked.
    EXPECT_GE(resized, 1);
    EXPECT_EQ(moved, QPoint(30, 40));
}

// The events go to the client widget, but handlers are called with the form as the sender and with
// client coordinates.
TEST(Form, PaintHandlerDrawsTheClientAndMouseEventsComeFromIt) {
    tk::Form f;
    f.SetBorderStyle(tk::bsNone);
    f.SetClientSize(100, 60);
    f.SetColor(tk::clWhite);
    f.OnPaint = [](tk::Canvas& c, const tk::Rect&) {
        c.Brush.Color = tk::clRed;
        c.FillRect({10, 10, 30, 30});
    };
    std::vector<std::string> log;
    f.OnMouseDown = [&](QWidget* s, tk::TMouseButton, tk::TShiftState, int x, int y) {
        EXPECT_EQ(s, &f);
        log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    };
    f.OnMouseMove = [&](QWidget*, tk::TShiftState sh, int, int) { log.push_back(sh & tk::ssLeft ? "drag" : "move"); };
    f.OnMouseUp = [&](QWidget*, tk::TMouseButton, tk::TShiftState, int, int) { log.push_back("up"); };
    f.Show();
    const QImage img = testutil::Shot(&f);
    // 20, 20 lies inside the red square from 10 to 30; 50, 50 lies outside it and shows the form's
    // colour.
    EXPECT_EQ(img.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(50, 50), qRgb(255, 255, 255));
    tk::MouseMove(f.Client(), 5, 5);
    tk::MouseDown(f.Client(), 40, 20);
    // The held button is passed along with the move; without it the handler would log "move" and
    // not "drag".
    tk::MouseMove(f.Client(), 45, 25, Qt::LeftButton);
    tk::MouseUp(f.Client(), 45, 25);
    EXPECT_EQ(log, (std::vector<std::string>{"move", "down 40,20", "drag", "up"}));
}

TEST(FindChildByName, FindsControlsInsideContainersDepthFirst) {
    tk::Form f;
    auto* panel = new tk::Panel(&f);
    panel->SetName("Panel1");
    // Panel1 is searched through before the next child of the form, so the label inside it is
    // found ahead of the later one on the form.
    auto* inner = new tk::Label(panel);
    inner->SetName("Hour7");
    auto* later = new tk::Label(&f);
    later->SetName("Hour7"); // a later sibling with the same name loses
    auto* other = new tk::Label(&f);
    other->SetName("hour8");
    EXPECT_EQ(tk::FindChildByName(&f, "Hour7"), inner);
    EXPECT_EQ(tk::FindChildByName(&f, "Panel1"), panel);
    EXPECT_EQ(tk::FindChildByName(&f, "Hour8"), nullptr); // names compare exactly
    EXPECT_EQ(tk::FindChild<tk::Label>(&f, "hour8"), other);
    // The name fits, but the control is a Label, so the typed lookup gives null.
    EXPECT_EQ(tk::FindChild<tk::Panel>(&f, "hour8"), nullptr);
    EXPECT_EQ(tk::FindChildByName(&f, "Nothing"), nullptr);
}

TEST(KeepOnScreen, MovesWindowsInsideTheScreen) {
    tk::SetScreenSizeForTests(640, 480);
    struct Case {
        QRect From;
        QPoint To;
    };
    // Start rectangle and expected corner on a 640 by 480 screen. A window past the right and
    // bottom edges is pulled back: 640 - 200 = 440 and 480 - 100 = 380. With 800 by 600 the same
    // sum gives -160 and -120, and the corner is not moved to 0.
    const Case cases[] = {
        {{-20, 10, 200, 100}, {0, 10}},
        {{600, 400, 200, 100}, {440, 380}},
        {{100, 100, 200, 100}, {100, 100}},
        {{-50, -50, 800, 600}, {-160, -120}}, // larger than the screen: right and bottom on the border
    };
    for (const auto& c : cases) {
        tk::Form f;
        f.SetBorderStyle(tk::bsNone);
        f.SetClientSize(c.From.width(), c.From.height());
        f.move(c.From.topLeft());
        tk::KeepOnScreen(&f);
        // The start corner is printed on failure, which tells the cases of the loop apart.
        EXPECT_EQ(f.pos(), c.To) << c.From.x() << "," << c.From.y();
    }
    // A child window: kept on the screen, placed in its parent's coordinates.
    tk::Form f;
    f.SetBorderStyle(tk::bsNone);
    f.SetClientSize(640, 480);
    f.move(100, 50);
    auto* child = new tk::Panel(&f);
    child->SetBounds(500, 400, 200, 100); // on the screen at 600, 450
    tk::KeepOnScreen(child);
    // On the screen the panel is pulled from 600, 450 to 440, 380; less the form's corner at 100,
    // 50 that leaves 340, 330.
    EXPECT_EQ(child->geometry().topLeft(), QPoint(340, 330));
    tk::SetScreenSizeForTests(0, 0);
}

} // namespace

namespace {

// A key as the window system delivers it, to whatever has the focus.
void RealKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Sent to the native window, so Qt picks the receiver by focus. The window has to be shown
    // first, because windowHandle is null until the native window exists.
    QTest::keyClick(window->windowHandle(), key, mods);
}

TEST(KeyPreview, TheFormSeesTheKeysWhateverControlHasTheFocus) {
    tk::Form f;
    f.SetClientSize(400, 300);
    f.SetKeyPreview(true);
    std::vector<int> seen;
    f.OnKeyDown = [&](QWidget*, int& key, tk::TShiftState) {
        seen.push_back(key);
        // Zeroing each key keeps lists, buttons and edits from acting on it, so one control's
        // reaction cannot disturb the next round.
        key = 0; // the form handles them all
    };
    auto* edit = new tk::Edit(&f);
    auto* mask = new tk::MaskEdit(&f);
    mask->SetEditMask("!99/99/99;1;_");
    auto* memo = new tk::Memo(&f);
    auto* spin = new tk::SpinEdit(&f);
    auto* combo = new tk::ComboBox(&f);
    combo->SetItems({"one", "two"});
    auto* fixedCombo = new tk::ComboBox(&f);
    fixedCombo->SetStyle(tk::csDropDownList);
    fixedCombo->SetItems({"one", "two"});
    auto* list = new tk::ListBox(&f);
    list->SetItems({"one", "two", "three"});
    auto* grid = new tk::StringGrid(&f);
    auto* button = new tk::Button(&f);
    auto* check = new tk::CheckBox(&f);
    auto* radio = new tk::RadioButton(&f);
    auto* group = new tk::RadioGroup(&f);
    group->SetItems({"a", "b"});
    auto* bar = new tk::ScrollBar(&f);
    auto* plain = new QLineEdit(f.Client()); // a widget that is not one of the toolkit's
    // Every entry must be able to take the focus; the radio group is therefore represented by its
    // first button.
    QWidget* controls[] = {edit, mask, memo, spin, combo, fixedCombo, list, grid, button, check, radio,
                           group->ButtonAt(0), bar, plain};
    int y = 0;
    for (QWidget* c : controls) {
        // Only direct children of the client are placed; the group's button belongs to another
        // parent and keeps its place there. Fourteen rows of 21 end at 13 * 21 + 20 = 293, inside
        // the 300 pixels of the client.
        if (c->parentWidget() == f.Client()) c->setGeometry(10, y, 120, 20);
        c->show();
        y += 21;
    }
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Return, Space and the arrows are included because buttons, lists and Qt's focus movement
    // would otherwise use them up before the form saw them.
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Return, tk::vkReturn}, {Qt::Key_E, 'E'},     {Qt::Key_N, 'N'},
                                            {Qt::Key_Space, tk::vkSpace},   {Qt::Key_Insert, tk::vkInsert},
                                            {Qt::Key_Up, tk::vkUp},         {Qt::Key_Down, tk::vkDown},
                                            {Qt::Key_Left, tk::vkLeft},     {Qt::Key_Right, tk::vkRight}};
    for (QWidget* c : controls) {
        c->setFocus(Qt::OtherFocusReason);
        // Without the focus the keys would go to some other control and the check below would say
        // nothing about this one.
        ASSERT_TRUE(c->hasFocus()) << c->metaObject()->className();
        for (const auto& [qtKey, vk] : keys) {
            seen.clear();
            RealKey(&f, qtKey);
            // Exactly one entry is wanted: an empty list means the control kept the key, two
            // entries mean the form was told twice.
            EXPECT_EQ(seen, std::vector<int>{vk}) << c->metaObject()->className() << " key " << vk;
        }
    }
    EXPECT_EQ(edit->Text(), "") << "consumed keys go no further";
    // Space was sent to the check box too, and would have ticked it.
    EXPECT_FALSE(check->Checked());
}

TEST(KeyPreview, TheHandlerCanPutAnotherKeyInItsPlace) {
    tk::Form f;
    f.SetClientSize(200, 60);
    f.SetKeyPreview(true);
    // The new value written to key replaces the pressed one for everything that follows, unlike 0,
    // which stops it.
    f.OnKeyDown = [](QWidget*, int& key, tk::TShiftState shift) {
        if (key == 'X' && (shift & tk::ssCtrl)) key = tk::vkDelete; // as the to-do notebook does
        else if (key == 'Q') key = 'W';
    };
    auto* edit = new tk::Edit(&f);
    edit->SetBounds(5, 5, 150, 21);
    std::vector<std::pair<int, tk::TShiftState>> editSaw;
    edit->OnKeyDown = [&](QWidget*, int& key, tk::TShiftState shift) {
        // Pressing Ctrl is a key press of its own and reaches the edit first; it is left out so
        // that only the replaced key is counted.
        if (key != tk::vkControl) editSaw.push_back({key, shift});
    };
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    edit->SetFocus();
    edit->SetText("one two");
    // The cursor must stand at the start: Ctrl+Delete removes the word after it, here "one " with
    // its blank.
    edit->setCursorPosition(0);
    RealKey(&f, Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(editSaw.size(), 1u);
    EXPECT_EQ(editSaw[0].first, tk::vkDelete) << "the control sees the new key";
    EXPECT_EQ(editSaw[0].second, tk::ssCtrl) << "with the shift keys still held";
    EXPECT_EQ(edit->Text(), "two") << "and acts on it (Ctrl+Delete deletes a word)";
    editSaw.clear();
    edit->SetText("");
    RealKey(&f, Qt::Key_Q);
    ASSERT_EQ(editSaw.size(), 1u);
    EXPECT_EQ(editSaw[0].first, 'W');
    // Q was pressed without Shift, so the W put in its place comes out small.
    EXPECT_EQ(edit->Text(), "w") << "a letter put in place types itself";
}

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
    // The filter sees events before the widget does. The watched widget must exist when the
    // counter is made.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Paints;
        // False lets the event go on, so counting does not stop the widget from painting.
        return false;
    }
    int Paints = 0;
};

TEST(FormPainting, SuspendedRepaintingPaintsNothingUntilItResumes) {
    tk::Form f;
    f.SetClientSize(7 * 40, 6 * 30);
    std::vector<tk::Label*> cells;
    for (int n = 0; n < 42; ++n) {
        auto* l = new tk::Label(&f);
        // Seven columns and six rows: cell 20 is in column 6 and row 2, at 240, 60. The cells are
        // 2 pixels smaller than their grid, so some of the client shows between them.
        l->SetBounds(n % 7 * 40, n / 7 * 30, 38, 28);
        l->SetCaption(std::to_string(n + 1));
        cells.push_back(l);
    }
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Lets the first paints after showing pass before the counters are installed, so that these
    // start from a quiet window.
    QTest::qWait(20);
    PaintCounter client(f.Client()), cell(cells[20]);
    f.SuspendRepaint();
    f.SuspendRepaint(); // calls nest
    // New captions would each ask for a paint; together with the two Repaint calls below they
    // cover both the posted and the immediate way.
    for (int n = 0; n < 42; ++n) cells[size_t(n)]->SetCaption("x" + std::to_string(n));
    f.Repaint();
    cells[20]->Repaint();
    QTest::qWait(30);
    f.ResumeRepaint();
    QTest::qWait(30);
    // Two suspends and one resume leave one level open, so nothing may have been painted yet.
    EXPECT_TRUE(f.RepaintSuspended());
    EXPECT_EQ(client.Paints, 0);
    EXPECT_EQ(cell.Paints, 0);
    f.ResumeRepaint();
    EXPECT_FALSE(f.RepaintSuspended());
    // No events are processed between the resume and this check, so the paint has to happen inside
    // ResumeRepaint itself.
    EXPECT_GT(client.Paints, 0) << "painted again at once";
    EXPECT_GT(cell.Paints, 0);
    // Paints still queued from the suspended time would raise the count during the wait.
    const int after = cell.Paints;
    QTest::qWait(30);
    EXPECT_EQ(cell.Paints, after) << "nothing left over";
    tk::GrabToPng(&f, "form_month_cells_after_resume");
}

// The same picture is expected in both rounds: for a form shown beyond the screen's right edge and
// for one never shown at all.
TEST(FormPainting, ClientPictureWhileTheFormIsOutsideTheScreenOrHidden) {
    for (const bool shown : {true, false}) {
        tk::Form f;
        f.SetClientSize(200, 120);
        f.SetColor(tk::clWhite);
        new tk::MainMenu(&f); // not part of the picture
        auto* panel = new tk::Panel(&f);
        panel->SetBounds(10, 10, 60, 40);
        panel->SetColor(tk::clRed);
        auto* label = new tk::Label(&f);
        label->SetBounds(100, 60, 80, 20);
        label->SetCaption("Printed");
        f.OnPaint = [](tk::Canvas& c, const tk::Rect&) {
            c.Brush.Color = tk::clBlue;
            c.FillRect({150, 100, 190, 115});
        };
        if (shown) {
            f.SetLeft(tk::ScreenSize().width()); // out of sight, as the printing does
            f.Show();
            QTest::qWait(20);
        }
        const tk::Bitmap b = f.GetFormImage();
        const char* what = shown ? "outside the screen" : "hidden";
        ASSERT_EQ(b.Width(), 200) << what;
        // The height is the client's 120 although the form has a menu.
        ASSERT_EQ(b.Height(), 120) << what;
        // The three points take in a child control at 10 to 70 by 10 to 50, the bare background,
        // and the rectangle drawn by OnPaint at 150 to 190 by 100 to 115.
        EXPECT_EQ(b.Pixel(30, 30), tk::clRed) << what;
        EXPECT_EQ(b.Pixel(5, 100), tk::clWhite) << what;
        EXPECT_EQ(b.Pixel(170, 108), tk::clBlue) << what;
        int dark = 0;
        // Searches the label's area for dark pixels: the mask keeps the top bit of each colour
        // part, so the result is 0 only when all three are below 128. White does not count, text
        // in black does.
        for (int y = 60; y < 80; ++y)
            for (int x = 100; x < 180; ++x) dark += (uint32_t(b.Pixel(x, y)) & 0x808080) == 0;
        EXPECT_GT(dark, 20) << what << ": the label's text";
        // The path returned by GrabToPng is reused with the round's own name in it, so the second
        // picture does not overwrite the first.
        b.Image().save(QString::fromStdString(tk::GrabToPng(&f, "form_picture")).replace("form_picture", shown ? "form_picture_offscreen" : "form_picture_hidden"));
    }
}

} // namespace
