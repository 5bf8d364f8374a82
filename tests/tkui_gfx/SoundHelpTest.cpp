/*
 * Checks sound playing, the beep counter and the help window, from parsing the keyword index to
 * what the window shows. Help is driven through WinHelp with a file and a command, and its state
 * is read back through functions such as HelpShowing and HelpListedKeywords, or from the widgets
 * found inside the window. The tests write their own help page and sound file into a temporary
 * folder. There is one help window for the process, so each test that opens it ends with
 * HELP_QUIT, and the next starts from a closed window.
 */
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/Help.h"
#include "toolkit/ui/Screen.h"
#include "toolkit/ui/Sound.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest/QTest>
#include <QFile>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTextBrowser>
#include <QWidget>

#include <chrono>
#include <fstream>

using namespace tk;

namespace {

// Binary mode keeps the bytes as given, which the WAV data needs as much as the HTML.
void WriteText(const QString& path, const std::string& text) {
    std::ofstream f(path.toStdString(), std::ios::binary);
    f << text;
}

// A valid 8-bit mono WAV of a tenth of a second.
void WriteWav(const QString& path) {
    // 800 samples at 8000 a second last 0.1 s. With one byte a sample and one channel, n is also
    // the size of the data in bytes, and the byte rate equals the sample rate.
    const uint32_t rate = 8000, n = 800;
    std::string b = "RIFF";
    // WAV numbers are little-endian, so the lowest byte goes first, whatever the machine's own
    // order.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { b.push_back(char(v)); b.push_back(char(v >> 8)); };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    put32(36 + n);
    b += "WAVEfmt ";
    put32(16); put16(1); put16(1); put32(rate); put32(rate); put16(1); put16(8);
    b += "data";
    put32(n);
    // A square wave: the level changes every 8 samples, so a period is 16 samples, or 500 Hz.
    // Unsigned 8-bit sound rests at 128, and 56 and 200 lie 72 to either side.
    for (uint32_t i = 0; i < n; ++i) b.push_back(char((i / 8) % 2 ? 200 : 56));
    WriteText(path, b);
}

// The page has the cases the index must handle: contents links outside the keyword element,
// "schedule" leading to two topics, an escaped ampersand, and keywords out of alphabetical order.
const char* const HelpHtml = R"(<html><head><title>Zelta Help</title></head><body>
<h1>Contents</h1>
<ul><li><a href="#daily">Daily view</a></li><li><a href="#todo">To do notebook</a></li></ul>
<h2 id="daily">Daily view</h2><p>One day in twelve hour slots.</p>
<h2 id="todo">To do notebook</h2><p>Items and subitems.</p>
<h2>Index</h2>
<p id="keywords"><a href="#daily">Day</a>, <a href="#daily">schedule</a>, <a href="#todo">schedule</a>, <a href="#todo">to do items</a>,
<a href="#todo">Subitems &amp; items</a></p>
</body></html>)";

// The steady clock is used because a change of the system time can't distort the measured span.
double MsOf(const std::function<void()>& f) {
    const auto t = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

TEST(Sound, MissingFileIsSilentAndARealFileNeverBlocks) {
    QTemporaryDir dir;
    // The file is not written yet, so the same name is refused here and played further down.
    EXPECT_FALSE(PlaySoundAsync(dir.filePath("zelta.wav").toStdString()));
    EXPECT_FALSE(PlaySoundAsync(""));
    const QString wav = dir.filePath("zelta.wav");
    WriteWav(wav);
    // Played where there is an audio device, refused where there is none; never waits for the end.
    const double ms = MsOf([&] { PlaySoundAsync(wav.toStdString()); });
    EXPECT_LT(ms, 500);
    StopSound();
}

TEST(Sound, BeepIsCountedAndServesTheLowerLayers) {
    InstallBeep();
    // The counter runs on for the whole process, so only the difference is compared: one from
    // SystemBeep, which reaches it through the installed handler, and one from Beep.
    const int before = BeepCount();
    SystemBeep();
    Beep();
    EXPECT_EQ(BeepCount(), before + 2);
    SetBeepHandler(nullptr);
}

TEST(Help, IndexComesFromTheKeywordElement) {
    const HelpIndex idx = ParseHelpIndex(HelpHtml);
    EXPECT_EQ(idx.Title, "Zelta Help");
    // Sorted without regard to case: "Subitems" stands before "to do items", though in the page it
    // comes last. The two "schedule" entries stay separate, one for each topic, and the entity is
    // decoded to a plain ampersand.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Day", "daily"}, {"schedule", "daily"}, {"schedule", "todo"}, {"Subitems & items", "todo"}, {"to do items", "todo"}};
    EXPECT_EQ(idx.Keywords, expected);
    // the installation's layout: a heading "keywords" over the list "index"; contents links are not keywords
    const HelpIndex inst = ParseHelpIndex(
        "<h1 id=\"contents\">Contents</h1><ul><li><a href=\"#main\">The main window</a></li></ul>"
        "<div class=\"topic\" id=\"howtouse\"><h2>How to use help</h2></div>"
        "<h2 id=\"keywords\">Index</h2><ul id=\"index\"><li><a href=\"#main\">toolbar</a></li>"
        "<li><a href=\"#main\">photograph</a></li></ul>");
    // The link of the contents list also leads to "main" but is missing here, and the two keywords
    // are sorted although the page has toolbar first.
    EXPECT_EQ(inst.Keywords, (std::vector<std::pair<std::string, std::string>>{{"photograph", "main"}, {"toolbar", "main"}}));
    EXPECT_TRUE(inst.HasContents);
    EXPECT_TRUE(inst.HasHowTo);
    EXPECT_FALSE(idx.HasHowTo);
    // without a keyword element every link to a topic is a keyword
    const HelpIndex loose = ParseHelpIndex("<a href=\"#b\">Beta</a><a href=\"http://x\">no</a><a href=\"#a\">alpha</a>");
    // The link to a web address is dropped since it names no topic of the page, and the others
    // lose their "#".
    EXPECT_EQ(loose.Keywords, (std::vector<std::pair<std::string, std::string>>{{"alpha", "a"}, {"Beta", "b"}}));
}

TEST(Help, MissingFileGivesAMessageNotACrash) {
    ScriptedMessages msgs;
    // The answer is queued first because the message is raised, and answered, inside the WinHelp
    // call.
    msgs.Answer(mrOk);
    QTemporaryDir dir;
    EXPECT_FALSE(WinHelp(dir.filePath("zelta.hlp").toStdString(), HELP_CONTENTS));
    ASSERT_EQ(msgs.Calls.size(), 1u);
    EXPECT_EQ(msgs.Calls[0].Type, mtError);
    EXPECT_NE(msgs.Calls[0].Text.find("zelta.hlp"), std::string::npos);
    EXPECT_TRUE(msgs.Unexpected.empty());
    // "how to use help" is built in and still opens
    EXPECT_TRUE(WinHelp(dir.filePath("zelta.hlp").toStdString(), HELP_HELPONHELP));
    EXPECT_EQ(HelpShowing(), "howto");
    WinHelp("", HELP_QUIT);
}

TEST(Help, ContentsSearchAndHowToUseHelp) {
    QTemporaryDir dir;
    const QString file = dir.filePath("zelta.hlp");
    WriteText(file, HelpHtml);
    const double ms = MsOf([&] { EXPECT_TRUE(WinHelp(file.toStdString(), HELP_CONTENTS)); });
    EXPECT_LT(ms, 2000) << "returns at once";
    QWidget* w = HelpWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Zelta Help");
    EXPECT_EQ(HelpShowing(), "contents");
    EXPECT_FALSE(HelpSearchVisible());

    EXPECT_TRUE(WinHelp(file.toStdString(), HELP_PARTIALKEY));
    EXPECT_TRUE(HelpSearchVisible());
    // Without a search text every entry is listed, and "schedule" counts twice: five in all.
    EXPECT_EQ(HelpListedKeywords().size(), 5u);
    HelpSearchFor("s");
    // a keyword of two topics names them
    EXPECT_EQ(HelpListedKeywords(), (std::vector<std::string>{"schedule - Daily view", "schedule - To do notebook", "Subitems & items"}));
    // The search matches the start of a keyword in either case: "SU" leaves only "Subitems &
    // items", and going to it opens the to do topic. In the same way "s" left out "to do items",
    // which merely contains the letter.
    HelpSearchFor("SU");
    HelpGoTo();
    EXPECT_EQ(HelpShowing(), "#todo");
    auto* browser = w->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_GT(browser->verticalScrollBar()->value(), 0) << "scrolled to the topic";

    EXPECT_TRUE(WinHelp(file.toStdString(), HELP_KEY, "day"));
    EXPECT_EQ(HelpShowing(), "#daily");
    // An unknown keyword is no failure: the call returns true and opens the search with that text,
    // which leaves the list empty.
    EXPECT_TRUE(WinHelp(file.toStdString(), HELP_KEY, "nothing like it"));
    EXPECT_TRUE(HelpSearchVisible());
    EXPECT_TRUE(HelpListedKeywords().empty());

    // Clears the text that matched nothing, so that the picture shows a filled list.
    HelpSearchFor("");
    const QString art = qEnvironmentVariable("ZELTA_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(art);
    EXPECT_TRUE(w->grab().save(art + "/tkgfx_help_search.png"));

    EXPECT_TRUE(WinHelp(file.toStdString(), HELP_CONTENTS));
    // Asking for the contents again also scrolls back up from the topic read before.
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(WinHelp(file.toStdString(), HELP_HELPONHELP));
    EXPECT_EQ(HelpShowing(), "howto");
    EXPECT_TRUE(w->grab().save(art + "/tkgfx_help_howto.png"));
    WinHelp(file.toStdString(), HELP_QUIT);
    EXPECT_FALSE(w->isVisible());
}

// Through real key events: Esc from each part of the window closes it; the window
// opens centred on the screen, not over the main window's menu bar; a search from
// the program starts over the contents, not over the topic read last.
TEST(Help, PlacedEscClosesAndSearchStartsAfresh) {
    QTemporaryDir dir;
    const QString file = dir.filePath("zelta.hlp");
    WriteText(file, HelpHtml);
    ASSERT_TRUE(WinHelp(file.toStdString(), HELP_CONTENTS));
    QWidget* w = HelpWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->y(), 0);
    // One pixel is allowed because halving an odd width or height drops the remainder.
    EXPECT_NEAR(w->x() + w->width() / 2, Screen::Width() / 2, 1) << "centred across";
    EXPECT_NEAR(w->y() + w->height() / 2, Screen::Height() / 2, 1) << "centred down";
    auto* browser = w->findChild<QTextBrowser*>();
    auto* field = w->findChild<QLineEdit*>();
    auto* list = w->findChild<QListWidget*>();
    ASSERT_TRUE(browser && field && list);

    // Escape hides the window, so each round opens it again. The widgets found above stay valid
    // because closing keeps the window instead of destroying it.
    for (QWidget* target : std::initializer_list<QWidget*>{browser, field, list, w}) {
        ASSERT_TRUE(WinHelp(file.toStdString(), HELP_PARTIALKEY));
        ASSERT_TRUE(w->isVisible());
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << target->metaObject()->className();
    }

    ASSERT_TRUE(WinHelp(file.toStdString(), HELP_KEY, "to do items"));
    EXPECT_EQ(HelpShowing(), "#todo");
    // Closed while the to do topic is showing: the next search must not come up over it.
    QTest::keyClick(browser, Qt::Key_Escape);
    ASSERT_TRUE(WinHelp(file.toStdString(), HELP_PARTIALKEY));
    EXPECT_TRUE(HelpSearchVisible());
    EXPECT_EQ(HelpShowing(), "contents");
    EXPECT_EQ(browser->verticalScrollBar()->value(), 0) << "the contents, not the to do topic";
    // A keyword that isn't found ends in the same state as a search: contents beneath, search
    // open.
    ASSERT_TRUE(WinHelp(file.toStdString(), HELP_KEY, "no such word"));
    EXPECT_EQ(HelpShowing(), "contents");
    EXPECT_TRUE(HelpSearchVisible());
    WinHelp(file.toStdString(), HELP_QUIT);
}

// The keyword index as the page shows it: a keyword of two topics once, with both
// topics by their titles beneath it; a keyword of one topic stays a plain link.
TEST(Help, IndexOnThePageNamesTheTopicsOfASharedKeyword) {
    QTemporaryDir dir;
    const QString file = dir.filePath("zelta.hlp");
    WriteText(file, HelpHtml);
    ASSERT_TRUE(WinHelp(file.toStdString(), HELP_CONTENTS));
    auto* browser = HelpWidget()->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    const QString text = browser->toPlainText();
    // The page's source has the word in two links, so a count of one shows that they were merged.
    EXPECT_EQ(text.count("schedule"), 1) << text.toStdString();
    const qsizetype at = text.indexOf("schedule");
    const QString after = text.mid(at);
    EXPECT_TRUE(after.contains(QRegularExpression("^schedule\\s+Daily view\\s+To do notebook"))) << after.toStdString();
    EXPECT_TRUE(text.contains("Day")) << "single keywords are kept";
    EXPECT_TRUE(text.contains("Subitems & items"));

    // a title under a shared keyword leads to its topic
    QTextCursor c = browser->document()->find("To do notebook", browser->document()->find("schedule"));
    // The search for the title starts behind "schedule", because the same words already stand in
    // the contents and as a heading, where they would be found first.
    ASSERT_FALSE(c.isNull());
    EXPECT_EQ(c.charFormat().anchorHref(), "#todo");
    browser->setTextCursor(c);
    const QString art = qEnvironmentVariable("ZELTA_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(art);
    EXPECT_TRUE(HelpWidget()->grab().save(art + "/tkgfx_help_index.png"));
    WinHelp(file.toStdString(), HELP_QUIT);
}
