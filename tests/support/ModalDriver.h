#pragma once
// Drives windows as a user would while real modal loops run: no scripted UI, the
// real nested event loops of ShowModal and of the message boxes, and input that
// comes the window system's way (Qt Test).
//
//   ModalDriver drive;
//   drive.Then("type a wrong name", [&] { drive.TypeInto(dlg.UserId, "a b"); drive.Click(dlg.OKBtn); });
//   drive.When("the error box", ModalDriver::BoxShown, [&] { drive.Box(); drive.Key(Qt::Key_Return); });
//   drive.Start();
//   EXPECT_EQ(dlg.ShowModal(), tk::mrOk);
//   EXPECT_TRUE(drive.Finished()) << drive.Failure;
//
// The steps run one after the other from a timer that also fires inside every
// nested loop, so a step may open a window whose loop does not return until a later
// step closes it. A step waits until its condition holds; when one waits longer
// than the limit (or the last one is done and a modal window is still open after
// the limit) the test fails and every modal window is ended, so nothing hangs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/MessageUi.h"

class ModalDriver {
public:
    explicit ModalDriver(int limitMs = 5000) : LimitMs(limitMs) {}

    // A step that runs as soon as the one before it is done.
    void Then(std::string what, std::function<void()> act) { When(std::move(what), {}, std::move(act)); }
    // A step that waits for its condition.
    void When(std::string what, std::function<bool()> ready, std::function<void()> act) {
        Steps.push_back({std::move(what), std::move(ready), std::move(act)});
    }
    // Starts polling; the steps then run from the modal loops the test enters.
    void Start(int periodMs = 10) {
        Period = periodMs;
        Clock.start();
        Schedule();
    }
    // Every step ran and no modal window stayed open.
    bool Finished() const { return Next == Steps.size() && Failure.empty(); }
    std::string Failure;

    // ---- conditions ----
    static QMessageBox* OpenBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }
    // Shown and holding the keyboard (the window system activates it a moment later).
    static bool BoxShown() { return OpenBox() && OpenBox()->isVisible() && OpenBox()->isActiveWindow(); }
    static bool NoModalWindow() { return !QApplication::activeModalWidget(); }
    // The text of the open message box ("" when none).
    static std::string BoxText() { return OpenBox() ? OpenBox()->text().toStdString() : std::string(); }

    // ---- input, as the window system delivers it ----
    // A left click (press and release) at the point of w, its centre by default.
    static void Click(QWidget* w, QPoint at = QPoint(-1, -1)) {
        if (at.x() < 0) at = w->rect().center();
        QWidget* win = w->window();
        QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(win, at));
    }
    // A key for the widget that has the keyboard focus (in the active window).
    static void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWindow* w = QGuiApplication::focusWindow();
        if (w) QTest::keyClick(w, key, mods);
    }
    // Characters typed into the widget that has the focus.
    static void Type(const QString& text) {
        QWidget* f = QApplication::focusWidget();
        if (!f) return;
        for (const QChar ch : text) {
            // Letters beyond ASCII have their Latin-1 key codes.
            if (ch.unicode() < 128) QTest::keyClick(f, char(ch.unicode()));
            else QTest::sendKeyEvent(QTest::Click, f, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
        }
    }
    // Clicks into the field, selects what it holds and types text over it.
    static void TypeInto(QWidget* field, const QString& text) {
        Click(field);
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_Delete);
        Type(text);
    }

    // Ends every modal window (forms as cancelled, dialogs rejected).
    static void EndModalWindows() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* f = dynamic_cast<tk::Form*>(w); f && f->InModal()) f->SetModalResult(tk::mrCancel);
            else if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) d->reject();
        }
    }

private:
    struct Step {
        std::string What;
        std::function<bool()> Ready;
        std::function<void()> Act;
    };
    void Schedule() {
        QTimer::singleShot(Period, [alive = std::weak_ptr<bool>(Alive), this] {
            if (!alive.expired()) Poll();
        });
    }
    void Poll() {
        // Armed again first: the step may enter a nested loop in which the next
        // steps must run.
        if (!Failure.empty()) {
            if (!NoModalWindow()) {
                EndModalWindows();
                Schedule();
            }
            return;
        }
        if (Next == Steps.size()) {
            if (NoModalWindow()) return;
            if (Clock.elapsed() > LimitMs) Fail("a modal window is still open after the last step");
            Schedule();
            return;
        }
        Schedule();
        const Step& s = Steps[Next];
        if (s.Ready && !s.Ready()) {
            if (Clock.elapsed() > LimitMs) Fail("waited too long for: " + s.What);
            return;
        }
        // A window that has just opened may not have the keyboard yet (a loaded
        // machine): keys sent then would go to the window beneath. A step that
        // means to act on an inactive window still runs after a second.
        if (QWidget* m = QApplication::activeModalWidget(); m && !m->isActiveWindow() && Clock.elapsed() < GraceMs)
            return;
        const auto act = s.Act;
        ++Next;
        Clock.restart();
        act();
    }
    void Fail(const std::string& why) {
        Failure = why;
        ADD_FAILURE() << why;
        EndModalWindows();
    }

    std::vector<Step> Steps;
    size_t Next = 0;
    int Period = 10;
    int LimitMs;
    static constexpr int GraceMs = 1000;
    QElapsedTimer Clock;
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
};

// Message boxes as the program shows them (real boxes with their own loops), for
// the length of a test.
struct RealMessageBoxes {
    RealMessageBoxes() : Previous(tk::MessageUi()) { tk::SetMessageUi(&Ui); }
    ~RealMessageBoxes() { tk::SetMessageUi(Previous); }
    RealMessageBoxes(const RealMessageBoxes&) = delete;
    RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;
    tk::QtMessageUi Ui;
    tk::IMessageUi* Previous;
};
