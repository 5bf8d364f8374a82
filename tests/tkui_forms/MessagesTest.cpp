// Message boxes on Qt, the scripted answers, the cursor and the trace line.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "toolkit/ui/MessageUi.h"
#include "toolkit/ui/Screen.h"
#include "toolkit/ui/ScriptedUi.h"

namespace {

// Holds what was read from the box while it was open, since the box can only be inspected inside
// the modal loop. The timer callback fills it through a reference, so it must outlive the
// MessageDlg call it is used with.
struct BoxSeen {
    std::string Caption, Text;
    std::vector<std::string> Buttons;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
};

// Looks at the box that is open, then answers it: by the button with the given
// caption, or with Esc when the caption is empty.
void AnswerBox(BoxSeen& seen, const std::string& press) {
    // MessageDlg blocks until the box closes, so the answer is queued before the call and runs
    // once the box's own event loop turns. The caption is captured by value because the caller's
    // temporary string is gone by then.
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((box = qobject_cast<QMessageBox*>(w)) && box->isVisible()) break;
        }
        ASSERT_NE(box, nullptr);
        seen.Caption = box->windowTitle().toStdString();
        seen.Text = box->text().toStdString();
        seen.Icon = box->icon();
        for (QAbstractButton* b : box->buttons()) seen.Buttons.push_back(b->text().toStdString());
        // The key event goes straight to the box, so this path does not depend on which widget has
        // the focus.
        if (press.empty()) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &esc);
            return;
        }
        // The comparison includes the mnemonic sign: "&No" presses the button, "No" would match
        // nothing and leave the box open.
        for (QAbstractButton* b : box->buttons())
            if (b->text().toStdString() == press) b->click();
    });
}

TEST(QtMessageUi, CaptionsTextsButtonsAndResults) {
    struct Case {
        tk::TMsgDlgType Type;
        unsigned Buttons;
        const char* Press;
        int Result;
        const char* Caption;
        std::vector<std::string> Shown;
    };
    // An empty Press means Esc, and its result depends on the button set: mrOk for a lone OK, mrNo
    // for Yes/No, mrCancel as soon as there is a Cancel button.
    const Case cases[] = {
        {tk::mtError, tk::mbOK, "OK", tk::mrOk, "Error", {"OK"}},
        {tk::mtWarning, tk::mbOK, "", tk::mrOk, "Warning", {"OK"}},
        {tk::mtConfirmation, tk::mbYesNo, "&No", tk::mrNo, "Confirm", {"&Yes", "&No"}},
        {tk::mtConfirmation, tk::mbYesNo, "", tk::mrNo, "Confirm", {"&Yes", "&No"}},
        {tk::mtConfirmation, tk::mbYesNoCancel, "", tk::mrCancel, "Confirm", {"&Yes", "&No", "Cancel"}},
        {tk::mtInformation, tk::mbOKCancel, "Cancel", tk::mrCancel, "Information", {"OK", "Cancel"}},
        {tk::mtConfirmation, tk::mbYes | tk::mbNo | tk::mbAll, "&All", tk::mrAll, "Confirm", {"&Yes", "&No", "&All"}},
        {tk::mtWarning, tk::mbAbortRetryIgnore, "&Retry", tk::mrRetry, "Warning", {"&Abort", "&Retry", "&Ignore"}},
    };
    tk::QtMessageUi ui;
    for (const auto& c : cases) {
        BoxSeen seen;
        AnswerBox(seen, c.Press);
        const int r = ui.MessageDlg("  Invalid date !\rPlease correct it!", c.Type, c.Buttons);
        EXPECT_EQ(r, c.Result) << c.Caption << " " << c.Press;
        EXPECT_EQ(seen.Caption, c.Caption);
        EXPECT_EQ(seen.Text, "  Invalid date !\nPlease correct it!");
        // Both lists are sorted, so the check covers which buttons are there and not the order in
        // which Qt lists them.
        auto sorted = seen.Buttons, expected = c.Shown;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << c.Caption;
    }
}

TEST(QtMessageUi, LineBreaksAndIcons) {
    // A carriage return with a line feed counts as one break: "b\r\nc" becomes "b\nc", with no
    // empty line between.
    EXPECT_EQ(tk::MessageText("a\rb\r\nc\nd"), "a\nb\nc\nd");
    tk::QtMessageUi ui;
    BoxSeen seen;
    AnswerBox(seen, "OK");
    ui.MessageDlg("x", tk::mtError, tk::mbOK);
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
}

TEST(ScriptedUi, AnswersBoxesAndRecordsUnexpectedOnes) {
    tk::ScriptedUi ui;
    // The answer is scripted before the call. Creating the ScriptedUi has already put its Messages
    // in place, so the free function tk::MessageDlg ends up there and no window opens.
    ui.Messages.Answer(tk::mrYes);
    EXPECT_EQ(tk::MessageDlg("Delete this event?", tk::mtConfirmation, tk::mbYesNo), tk::mrYes);
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Text, "Delete this event?");
    EXPECT_EQ(ui.Messages.Calls[0].Buttons, tk::mbYesNo);
    EXPECT_TRUE(ui.Clean());
    // The one scripted answer is used up, so this box is unexpected. It still returns, with mrNo
    // for a Yes/No box, but Clean turns false and Problems quotes its text.
    EXPECT_EQ(tk::MessageDlg("Surprise", tk::mtWarning, tk::mbYesNo), tk::mrNo);
    EXPECT_FALSE(ui.Clean());
    EXPECT_NE(ui.Problems().find("Surprise"), std::string::npos);
}

TEST(ScriptedUi, PutsBackWhatWasInstalledBefore) {
    tk::QtMessageUi real;
    tk::SetMessageUi(&real);
    {
        // The inner block makes the destructor run before the checks below, which look at the
        // interfaces put back.
        tk::ScriptedUi ui;
        EXPECT_EQ(tk::MessageUi(), &ui.Messages);
        EXPECT_EQ(tk::ModalRunner(), &ui);
    }
    EXPECT_EQ(tk::MessageUi(), &real);
    EXPECT_EQ(tk::ModalRunner(), nullptr);
    // The installed pointer refers to a local object, so it is cleared before that object goes out
    // of scope.
    tk::SetMessageUi(nullptr);
}

TEST(QtCursorUi, HourglassIsAnOverrideCursor) {
    tk::QtCursorUi c;
    c.SetCursor(tk::crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    c.SetCursor(tk::crSizeAll);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    // Two shapes were set before this. The null check that follows shows that neither is left on
    // Qt's stack of override cursors.
    c.SetCursor(tk::crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(c.Cursor(), tk::crDefault);
}

// A hidden mouse stays hidden through cursor changes (the puzzle shows the
// hourglass while a piece is dragged), and showing it again gives the shape set
// last, not the one before it.
TEST(QtCursorUi, HiddenMouseAndCursorShapeAreKeptApart) {
    // Without an override cursor Qt returns null; it is read as the arrow here, so that the
    // comparisons below never dereference it.
    const auto shape = [] {
        const QCursor* c = QApplication::overrideCursor();
        return c ? c->shape() : Qt::ArrowCursor;
    };
    tk::QtCursorUi c;
    // Screen::ShowMouse is static and takes no cursor object, so it reaches this one only through
    // the installed interface.
    tk::SetCursorUi(&c);
    tk::Screen::ShowMouse(false);
    c.SetCursor(tk::crHourGlass);
    EXPECT_EQ(shape(), Qt::BlankCursor);
    c.SetCursor(tk::crDefault);
    EXPECT_EQ(shape(), Qt::BlankCursor);
    // This shape is set while the mouse is hidden, and must appear when it is shown again.
    c.SetCursor(tk::crSizeAll);
    tk::Screen::ShowMouse(true);
    EXPECT_EQ(shape(), Qt::SizeAllCursor);
    tk::Screen::ShowMouse(false);
    EXPECT_EQ(shape(), Qt::BlankCursor);
    tk::Screen::ShowMouse(true);
    EXPECT_EQ(shape(), Qt::SizeAllCursor);
    c.SetCursor(tk::crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    tk::InstallQtUi(); // puts the program's cursor interface back
    tk::SetMessageUi(nullptr);
}

TEST(ScreenTrace, LinesGoDownTheLeftEdgeOfTheScreen) {
    tk::SetScreenSizeForTests(640, 480);
    tk::ShowTraceLine("1- 7 GArray: bad index     ");
    tk::ShowTraceLine("4- 9 second     ");
    QWidget* w = tk::TraceWindow();
    ASSERT_NE(w, nullptr);
    const QFontMetrics fm(w->font());
    // The line step is the height of the letter H's bounding box, not the font's line height. The
    // number before the dash picks the row: 1 gives Y 0 and 4 gives 3 * h.
    const int h = fm.boundingRect(QLatin1Char('H')).height();
    const auto lines = tk::TraceEntries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Y, 0);
    EXPECT_EQ(lines[1].Y, 3 * h);
    EXPECT_EQ(lines[1].Text, "4- 9 second     ");
    // Line 200 wraps at the screen height.
    tk::ShowTraceLine("201- 1 wrapped     ");
    bool found = false;
    // With h at 10, for example, row 201 would be at 2000 and wraps to 2000 % 480 = 80. The search
    // goes through the entries, so it relies on no order among them.
    for (const auto& l : tk::TraceEntries()) found |= l.Y == (200 * h) % 480 && l.Text.rfind("201-", 0) == 0;
    EXPECT_TRUE(found);
    EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents) || (w->windowFlags() & Qt::WindowTransparentForInput));
    // Row 3 * h + 1 lies just inside the second line. Column 2 is within its text and column 600
    // far to the right of it.
    const QImage img = w->grab().toImage();
    EXPECT_EQ(qAlpha(img.pixel(2, 3 * h + 1)), 255); // the line has an opaque background
    EXPECT_EQ(qAlpha(img.pixel(600, 3 * h + 1)), 0); // beside it the screen shows through
    tk::SetScreenSizeForTests(0, 0);
}

} // namespace
