// Opening and closing tool windows by kind: position from WinPos pulled onto the
// screen, moves written back, ranks kept, reopening in saved order, dragging.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "storage/UserFile.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Overlay.h"
#include "toolkit/ui/ScriptedUi.h"
#include "toolkit/ui/StdCtrls.h"
#include "windows/ToolWin.h"
#include "windows/ToolWindows.h"

namespace {

// Gives each test a 640 by 480 screen and a plain 200 by 100 window for each kind, so expected
// positions can be worked out by hand. Made lists the kinds in the order their windows were
// created, which shows both how often and in what sequence the factories ran.
class ToolWins : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so it is reset before this test's factories go
    // in.
    void SetUp() override {
        ResetToolWinRegistry();
        SetNewUserDefaults(data);
        tk::SetScreenSizeForTests(640, 480);
        for (int k = 0; k < ToolWinKindCount; ++k)
            Register(static_cast<TToolWinKind>(k), 200, 100);
    }
    // Windows are closed while the user data they write to still exists; only then are the
    // factories taken out.
    void TearDown() override {
        CloseAllToolWins(data);
        QApplication::processEvents();
        // The registered factories hold a pointer to this fixture, so they must be emptied before
        // it is destroyed.
        for (int k = 0; k < ToolWinKindCount; ++k) RegisterToolWinClass(static_cast<TToolWinKind>(k), {});
        tk::SetScreenSizeForTests(0, 0);
    }
    void Register(TToolWinKind kind, int w, int h) {
        // Without a frame the widget's position and size are those of the whole window, so pos()
        // can be compared directly with WinPos. Width and height are captured by value because the
        // factory runs long after Register has returned.
        RegisterToolWinClass(kind, [this, kind, w, h] {
            auto* win = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            win->resize(w, h);
            Made.push_back(kind);
            return win;
        });
    }
    TUserData data;
    std::vector<TToolWinKind> Made;
};

// A borderless form with a close icon in its top right corner.
tk::Form* ClosableForm(TToolWinKind kind, const char* iconName, const std::string& hint) {
    auto* f = new tk::Form();
    f->SetBorderStyle(tk::bsNone);
    f->SetClientSize(200, 120);
    auto* close = new tk::Label(f);
    close->SetName(iconName);
    close->SetBounds(180, 0, 20, 20);
    // The icon is told its kind rather than its form; a click closes whatever window is registered
    // as open for that kind.
    WireCloseIcon(close, kind, hint);
    return f;
}

} // namespace

// Follows one window through opening, a second opening, a move, closing and reopening. WinOpen and
// WinPos have to agree with the window after each step, since they are what survives it.
TEST_F(ToolWins, OpensAtSavedPlaceAndClosesOnce) {
    data.Prefs.WinPos[twToDo] = {50, 60};
    ShowToolWin(twToDo, true, true, data);
    QWidget* w = ToolWinWidget(twToDo);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(data.Prefs.WinOpen[twToDo]);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), QPoint(50, 60));

    ShowToolWin(twToDo, true, true, data);
    EXPECT_EQ(Made.size(), 1u) << "an open window is neither made again nor moved";

    w->move(120, 130);
    QApplication::processEvents();
    EXPECT_EQ(int{data.Prefs.WinPos[twToDo].Left}, 120) << "moves are remembered";
    EXPECT_EQ(int{data.Prefs.WinPos[twToDo].Top}, 130);

    ShowToolWin(twToDo, false, false, data);
    EXPECT_EQ(ToolWinWidget(twToDo), nullptr);
    EXPECT_FALSE(data.Prefs.WinOpen[twToDo]);
    // The third argument decides visibility only: with false the window is created, placed and
    // found by ToolWinWidget, but stays hidden.
    ShowToolWin(twToDo, true, false, data);
    ASSERT_NE(ToolWinWidget(twToDo), nullptr);
    EXPECT_EQ(ToolWinWidget(twToDo)->pos(), QPoint(120, 130)) << "reopened where it was left";
    EXPECT_FALSE(ToolWinWidget(twToDo)->isVisible());
    EXPECT_EQ(Made.size(), 2u) << "closing destroys, opening creates";
}

TEST_F(ToolWins, PulledOntoTheScreen) {
    // A window of 200 by 100 at 600,400 would reach 800,500. On the 640 by 480 screen it is pulled
    // back to 640 - 200 = 440 and 480 - 100 = 380; negative coordinates become 0, and 100,100
    // already fits.
    struct Case { int16_t x, y; QPoint want; } cases[] = {
        {-20, 10, {0, 10}}, {600, 400, {440, 380}}, {-5, -5, {0, 0}}, {100, 100, {100, 100}},
    };
    for (auto& c : cases) {
        data.Prefs.WinPos[twDaily] = {c.x, c.y};
        ShowToolWin(twDaily, true, true, data);
        EXPECT_EQ(ToolWinWidget(twDaily)->pos(), c.want) << c.x << "," << c.y;
        ShowToolWin(twDaily, false, false, data);
    }
    // Here both borders cannot be met. The right and bottom edges win: 640 - 700 = -60 and 480 -
    // 500 = -20, and the negative result is not raised to 0 again.
    Register(twWeekly, 700, 500);
    data.Prefs.WinPos[twWeekly] = {30, 30};
    ShowToolWin(twWeekly, true, true, data);
    EXPECT_EQ(ToolWinWidget(twWeekly)->pos(), QPoint(-60, -20)) << "larger than the screen: right/bottom on the border";
}

// An empty factory counts as no registration. Asking for such a kind must not set WinOpen either,
// or the preferences would record a window that does not exist.
TEST_F(ToolWins, UnregisteredKindStaysClosed) {
    RegisterToolWinClass(twMonthly, {});
    ShowToolWin(twMonthly, true, true, data);
    EXPECT_FALSE(ToolWinExists(twMonthly));
    EXPECT_FALSE(data.Prefs.WinOpen[twMonthly]);
    EXPECT_FALSE(ToolWinClassRegistered(twMonthly));
    EXPECT_TRUE(ToolWinClassRegistered(twDaily));
}

TEST_F(ToolWins, ActivationRanksAndRestoreOrder) {
    // To Do opened first, the daily view last and active: restored in that order.
    ShowToolWin(twToDo, true, true, data);
    // Rank 0 belongs to the window used last. To Do gets it here and is pushed to 1 when the daily
    // view is activated.
    MarkToolWinActive(twToDo, data);
    ShowToolWin(twDaily, true, true, data);
    // The event is sent by hand and handled before sendEvent returns, so the ranks do not depend
    // on when the windowing system activates a window.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(ToolWinWidget(twDaily), &activate);
    EXPECT_EQ(data.Prefs.WinRank[twDaily], 0) << "activation through the window's own event";
    EXPECT_EQ(data.Prefs.WinRank[twToDo], 1);

    // Closing a window clears its WinOpen entry, so the state to be restored is copied first and
    // handed to RestoreToolWindows separately.
    TBool open[6];
    std::copy(std::begin(data.Prefs.WinOpen), std::end(data.Prefs.WinOpen), open);
    CloseAllToolWins(data);
    Made.clear();
    std::vector<uint8_t> ranksBefore(std::begin(data.Prefs.WinRank), std::end(data.Prefs.WinRank));
    // Windows are reopened from the highest rank down: To Do with rank 1, then the daily view with
    // rank 0, which so ends up in front again.
    RestoreToolWindows(data, open, [this](TToolWinKind k) {
        ShowToolWin(k, true, true, data);
        // Windows that activate while being restored keep the saved ranks.
        QEvent a(QEvent::WindowActivate);
        QApplication::sendEvent(ToolWinWidget(k), &a);
    });
    EXPECT_EQ(Made, (std::vector<TToolWinKind>{twToDo, twDaily}));
    EXPECT_EQ(std::vector<uint8_t>(std::begin(data.Prefs.WinRank), std::end(data.Prefs.WinRank)), ranksBefore);
}

TEST_F(ToolWins, DragMovesWithTheLeftButtonOnly) {
    data.Prefs.WinPos[twAddress] = {100, 100};
    ShowToolWin(twAddress, true, true, data);
    QWidget* w = ToolWinWidget(twAddress);
    // A drag that begins with the wrong button must leave the later track and end calls without
    // effect, as no drag is active for them.
    DragMoveBegin(w, w, Qt::RightButton, 10, 10);
    EXPECT_FALSE(DragMoveActive());
    DragMoveTrack(w, w, 60, 40);
    DragMoveEnd(w, w, 60, 40);
    EXPECT_EQ(w->pos(), QPoint(100, 100)) << "the right button does not move";

    DragMoveBegin(w, w, Qt::LeftButton, 10, 10);
    EXPECT_TRUE(DragMoveActive());
    EXPECT_TRUE(tk::Overlay::Instance().OutlineVisible());
    DragMoveTrack(w, w, 30, 20);
    EXPECT_EQ(w->pos(), QPoint(100, 100)) << "only the outline moves while dragging";
    // The pointer went from 10,10 to 30,20, so the outline is the window's rectangle shifted by
    // 20,10: left and top 120,110, right and bottom 320,210 for a 200 by 100 window.
    EXPECT_EQ(tk::Overlay::Instance().OutlineRect(), (tk::Rect{120, 110, 320, 210}));
    // Coordinates are the sender's: the window has not moved yet, so 60,40 is 50,30 from the start.
    DragMoveEnd(w, w, 60, 40);
    EXPECT_FALSE(DragMoveActive());
    EXPECT_FALSE(tk::Overlay::Instance().OutlineVisible());
    EXPECT_EQ(w->pos(), QPoint(150, 130));
    // The new place reaches WinPos by way of the window's move, not from DragMoveEnd's caller, so
    // pending events are handled before the check.
    QApplication::processEvents();
    EXPECT_EQ(int{data.Prefs.WinPos[twAddress].Left}, 150);
    EXPECT_EQ(int{data.Prefs.WinPos[twAddress].Top}, 130);
}

TEST_F(ToolWins, ArrowSound) {
    std::vector<std::string> played;
    SetArrowSoundPlayer([&](const std::string& p) { played.push_back(p); });
    data.Prefs.ArrowSound = 0;
    PlayArrowSound(data);
    EXPECT_TRUE(played.empty());
    data.Prefs.ArrowSound = 1;
    PlayArrowSound(data);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].find("zelta.wav"), std::string::npos);
    SetArrowSoundPlayer({});
}

// Runs the drag and the close through the handlers wired to labels instead of calling the DragMove
// functions directly.
TEST_F(ToolWins, TitleLabelDragsAndCloseIconCloses) {
    QWidget* made = nullptr;
    RegisterToolWinClass(twWeekly, [&made] {
        tk::Form* f = ClosableForm(twWeekly, "WeeklyIcon", "Close Weekly View");
        auto* title = new tk::Label(f);
        title->SetName("MoveLabel");
        title->SetBounds(0, 0, 180, 20);
        WireMoveLabel(f, title, "Click here & drag to move Weekly View");
        made = f;
        return f;
    });
    // The wired handlers are given no user data, so this test works on the global UserData and the
    // ShowToolWin form without that argument.
    SetNewUserDefaults(UserData);
    UserData.Prefs.WinPos[twWeekly] = {100, 100};
    ShowToolWin(twWeekly, true, true);
    ASSERT_NE(made, nullptr);
    tk::Label* title = tk::FindChild<tk::Label>(made, "MoveLabel");
    EXPECT_EQ(title->Hint(), "Click here & drag to move Weekly View");
    QPoint before = made->pos();
    tk::MouseDown(title, 10, 10, Qt::RightButton);
    tk::MouseMove(title, 60, 40, Qt::RightButton);
    tk::MouseUp(title, 60, 40, Qt::RightButton);
    EXPECT_EQ(made->pos(), before) << "the right button does not move";
    tk::MouseDown(title, 10, 10);
    tk::MouseMove(title, 40, 30, Qt::LeftButton);
    // Where the button is released decides, not the last move before it: 60,40 less the start at
    // 10,10 gives the shift of 50,30.
    tk::MouseUp(title, 60, 40);
    EXPECT_EQ(made->pos(), before + QPoint(50, 30));
    QApplication::processEvents();
    EXPECT_EQ(int{UserData.Prefs.WinPos[twWeekly].Left}, before.x() + 50);

    tk::Label* close = tk::FindChild<tk::Label>(made, "WeeklyIcon");
    EXPECT_EQ(close->Hint(), "Close Weekly View");
    tk::MouseClick(close);
    EXPECT_FALSE(ToolWinExists(twWeekly));
    EXPECT_FALSE(UserData.Prefs.WinOpen[twWeekly]);
}

TEST_F(ToolWins, ClosingTheWindowWithTheKeyboardGivesItToTheMainWindow) {
    // Nothing else hands the keyboard on when the front window closes (no window
    // manager, or one that leaves it to the program): the main window takes it.
    tk::Form main;
    main.SetBounds(0, 0, 400, 300);
    tk::SetMainForm(&main);
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ShowToolWin(twToDo, true, true, data);
    QWidget* w = ToolWinWidget(twToDo);
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ShowToolWin(twToDo, false, false, data);
    // Activation arrives through the event loop at a time of the windowing system's choosing, so
    // the condition is polled for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000))
        << "active: " << (QApplication::activeWindow() ? "another window" : "none");
    // A window closed while another had the keyboard leaves it there.
    ShowToolWin(twDaily, true, false, data);
    ShowToolWin(twWeekly, true, true, data);
    QWidget* weekly = ToolWinWidget(twWeekly);
    weekly->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(weekly));
    ShowToolWin(twDaily, false, false, data);
    // Nothing is expected to change, so there is no condition to wait for; the pause gives a
    // mistaken handover time to show itself.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeWindow(), weekly);
    // The main form is a local variable, so the toolkit must let go of its pointer before it is
    // destroyed.
    tk::SetMainForm(nullptr);
}

// Closing the tool window that holds the keyboard hands it on: to the open tool
// window used last, and after the last one to the main window, so the menu keys
// work again without a click. The clicks and the activations are real.
TEST_F(ToolWins, ClosingTheActiveToolWindowHandsTheKeyboardOn) {
    tk::Form main;
    main.SetBounds(0, 0, 640, 480);
    tk::SetMainForm(&main);
    // Declared after main and so destroyed before it: the pointer to the main form is withdrawn
    // first, even when an ASSERT leaves the test early.
    struct Unset {
        ~Unset() { tk::SetMainForm(nullptr); }
    } unset;
    main.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    std::map<TToolWinKind, tk::Form*> made;
    for (TToolWinKind kind : {twToDo, twAddress, twDaily}) {
        RegisterToolWinClass(kind, [&made, kind] {
            made[kind] = ClosableForm(kind, "CloseIcon", "Close");
            return made[kind];
        });
    }
    SetNewUserDefaults(UserData);
    auto activate = [](QWidget* w) {
        w->activateWindow();
        // Not qWaitForWindowActive: a tool window counts as active while another is.
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 1000);
    };
    auto clickClose = [&made](TToolWinKind kind) {
        tk::Label* icon = tk::FindChild<tk::Label>(made[kind], "CloseIcon");
        // The click goes to the native window and Qt finds the label under it, so the point has to
        // be in the form's coordinates, not the icon's.
        QTest::mouseClick(made[kind]->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          icon->mapTo(made[kind], icon->rect().center()));
        QTest::qWait(30);
    };
    ShowToolWin(twToDo, true, true);
    ShowToolWin(twAddress, true, true);
    ShowToolWin(twDaily, true, true);
    // Used in the order address book, daily view, to-do notebook.
    ASSERT_TRUE(activate(made[twAddress]) && activate(made[twDaily]) && activate(made[twToDo]));
    clickClose(twToDo);
    EXPECT_FALSE(ToolWinExists(twToDo));
    // The activations left the ranks To Do 0, daily view 1, address book 2. Closing To Do
    // therefore passes the keyboard to the daily view, and closing that one to the address book.
    EXPECT_EQ(QApplication::activeWindow(), made[twDaily]) << "the one used before it";
    clickClose(twDaily);
    EXPECT_EQ(QApplication::activeWindow(), made[twAddress]);
    clickClose(twAddress);
    EXPECT_EQ(QApplication::activeWindow(), &main) << "no tool window left";

    // Closing all of them at once from the main window's menu (View, Image).
    ShowToolWin(twToDo, true, true);
    ShowToolWin(twDaily, true, true);
    ASSERT_TRUE(activate(made[twDaily]));
    // With the daily view active and To Do still open, the keyboard must end at the main window,
    // not at a tool window that is about to close as well.
    CloseAllToolWins();
    QTest::qWait(30);
    EXPECT_EQ(QApplication::activeWindow(), &main);
    QApplication::processEvents();
}

namespace {

// A tool window that counts the refreshes it hears in a counter of the test's, so
// a reaction left behind by a closed window still shows.
class CountingWin : public TToolWin {
public:
    CountingWin(TToolWinKind kind, int& heard) : TToolWin(kind) { ListenForRefresh([&heard] { ++heard; }); }
};

} // namespace

// The newest window of a kind hears its refreshes; an older one going does not
// silence it, and once the listening one goes nobody is called.
TEST(ToolWinBase, TheNewestWindowListensUntilItGoes) {
    ResetToolWinRegistry();
    TUserData data;
    data.ViewsLive = true;
    int window = 0, olderHeard = 0, newerHeard = 0;
    SetToolWin(twWeekly, &window);
    auto older = std::make_unique<CountingWin>(twWeekly, olderHeard);
    auto newer = std::make_unique<CountingWin>(twWeekly, newerHeard);
    AnnounceChanges(chEvents, data);
    EXPECT_EQ(olderHeard, 0);
    EXPECT_EQ(newerHeard, 1);
    older.reset();
    AnnounceChanges(chToDos, data);
    EXPECT_EQ(newerHeard, 2) << "the older window's end left the newer one listening";
    newer.reset();
    AnnounceChanges(chEvents, data);
    EXPECT_EQ(newerHeard, 2) << "a closed window hears nothing";
    ResetToolWinRegistry();
}
