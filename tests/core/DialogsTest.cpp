#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptedMessages, RecordsCallsAndGivesQueuedAnswers) {
    tk::ScriptedMessages script;
    script.Answer(tk::mrNo);
    script.Answer(tk::mrYes);
    EXPECT_EQ(tk::MessageDlg("First?", tk::mtConfirmation, tk::mbYesNo), tk::mrNo);
    EXPECT_EQ(tk::MessageDlg("Second?", tk::mtConfirmation, tk::mbYesNoCancel), tk::mrYes);
    ASSERT_EQ(script.Calls.size(), 2u);
    EXPECT_EQ(script.Calls[0].Text, "First?");
    EXPECT_EQ(script.Calls[0].Type, tk::mtConfirmation);
    EXPECT_EQ(script.Calls[1].Buttons, tk::mbYesNoCancel);
    EXPECT_TRUE(script.Unexpected.empty());
}

// With no answer queued, the box gets its declining button, No or Cancel, and OK only where that
// is the sole button.
TEST(ScriptedMessages, AnUnscriptedBoxIsRecordedAsUnexpectedAndDismissed) {
    tk::ScriptedMessages script;
    struct Case {
        unsigned buttons;
        int answer;
    } cases[] = {{tk::mbYesNo, tk::mrNo}, {tk::mbOKCancel, tk::mrCancel}, {tk::mbOK, tk::mrOk}};
    for (auto& c : cases)
        EXPECT_EQ(tk::MessageDlg("?", tk::mtWarning, c.buttons), c.answer);
    EXPECT_EQ(script.Unexpected.size(), 3u);
}

TEST(ScriptedMessages, AutoOkAnswersTheFirstButton) {
    tk::ScriptedMessages script;
    script.AutoOk = true;
    EXPECT_EQ(tk::MessageDlg("a", tk::mtWarning, tk::mbOK), tk::mrOk);
    // The same buttons give mrNo when nothing is scripted; AutoOk turns that into mrYes and
    // records nothing as unexpected.
    EXPECT_EQ(tk::MessageDlg("b", tk::mtConfirmation, tk::mbYesNo), tk::mrYes);
    EXPECT_TRUE(script.Unexpected.empty());
    EXPECT_EQ(script.Calls.size(), 2u);
}

TEST(ScriptedMessages, NestedScriptsPutTheOuterOneBack) {
    tk::ScriptedMessages outer;
    outer.AutoOk = true;
    {
        // The inner script takes over until this block ends, so its call must not show up in the
        // outer one.
        tk::ScriptedMessages inner;
        inner.Answer(tk::mrNo);
        tk::MessageDlg("inner", tk::mtConfirmation, tk::mbYesNo);
        EXPECT_EQ(inner.Calls.size(), 1u);
    }
    tk::MessageDlg("outer", tk::mtWarning, tk::mbOK);
    ASSERT_EQ(outer.Calls.size(), 1u);
    EXPECT_EQ(outer.Calls[0].Text, "outer");
}

TEST(RecordingCursor, RemembersEveryChange) {
    tk::RecordingCursor cursor;
    tk::SetScreenCursor(tk::crHourGlass);
    tk::SetScreenCursor(tk::crDefault);
    EXPECT_EQ(cursor.History, (std::vector<tk::TCursorKind>{tk::crHourGlass, tk::crDefault}));
    EXPECT_EQ(tk::ScreenCursor(), tk::crDefault);
}

} // namespace

TEST(FileDialogs, ScriptAnswersInOrderAndCancelsTheUnexpected) {
    // This runs before the script exists, so it is not among the two requests counted below.
    EXPECT_EQ(tk::PromptForFileName({.Save = true, .Title = "Export"}), ""); // nothing installed: cancelled
    tk::ScriptedFiles files;
    files.Answer("/tmp/a.ics");
    EXPECT_EQ(tk::PromptForFileName({.Save = true, .Title = "Export", .Filter = "iCalendar (*.ics)"}), "/tmp/a.ics");
    EXPECT_EQ(tk::PromptForFileName({.Title = "Import"}), "");
    // Requests holds both the answered and the cancelled prompt; Unexpected holds only the second.
    ASSERT_EQ(files.Requests.size(), 2u);
    EXPECT_TRUE(files.Requests[0].Save);
    EXPECT_EQ(files.Requests[0].Filter, "iCalendar (*.ics)");
    ASSERT_EQ(files.Unexpected.size(), 1u);
    EXPECT_EQ(files.Unexpected[0].Title, "Import");
}
