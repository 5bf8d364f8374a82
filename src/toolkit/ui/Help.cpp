/*
 * Shows a program's help, one HTML page, in a single reusable window with contents, keyword search
 * and a way back. WinHelp is the entry point: it creates the window on demand, loads the file
 * unless it is already loaded, and turns the command into one of the window's Show steps. Loading
 * first parses title and keywords out of the HTML and then uses that sorted index to rewrite the
 * page's own keyword list, so the order of the two matters. After that the page, the search list
 * and the Back history work from the same loaded text, and topics are anchors within it.
 */
#include "toolkit/ui/Help.h"

#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Screen.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace tk {

namespace {

// Built-in page for ShowHowTo, used when the loaded help has no "howtouse" anchor, which is also
// the case when no help file could be loaded.
const char* const HowToUseHelp = R"(<html><head><title>How to Use Help</title></head><body>
<h2>How to Use Help</h2>
<p>Help shows the topics of the program's help file in this window. You can keep it open while you work.</p>
<h3>Contents</h3>
<p>Press <b>Contents</b> to see the list of topics. Click an underlined title to read that topic.</p>
<h3>Search</h3>
<p>Press <b>Search</b> to look a word up in the help index. Type the first letters of the word; the list
shows every index entry that begins with them. Select an entry and press <b>Go To</b> (or double-click it)
to read the topic.</p>
<h3>Back</h3>
<p>Press <b>Back</b> to return to the topic you read before.</p>
<h3>Closing Help</h3>
<p>Close the window with its close box or the Esc key. Help also closes when the program ends.</p>
</body></html>)";

// Goes through Qt's HTML reader, so tags vanish and entities are decoded, and then runs of white
// space shrink to one blank: "<b>Full</b>", a line break and "Moon" become "Full Moon".
QString PlainOf(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText().simplified(); }

// Matches only links into the same page: capture 1 is the anchor without its "#", capture 2 the
// HTML between the tags. The lazy (.*?) stops at the nearest closing tag, so two links in a row
// stay two matches, and link text may run over several lines. The expression is built once and
// shared.
const QRegularExpression& LinkRe() {
    static const QRegularExpression re("<a\\s[^>]*href\\s*=\\s*[\"']#([^\"']+)[\"'][^>]*>(.*?)</a>",
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// Pairs of link text and anchor, in page order with repeats kept. A link without readable text,
// such as one around a picture, is left out because it cannot serve as a keyword.
std::vector<std::pair<std::string, std::string>> LinksIn(const QString& scope) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto it = LinkRe().globalMatch(scope); it.hasNext();) {
        const auto m = it.next();
        const std::string word = PlainOf(m.captured(2)).toStdString();
        if (!word.empty()) out.emplace_back(word, m.captured(1).toStdString());
    }
    return out;
}

// The keyword element: from its opening tag to the end of the closing tag of the
// same name; the first of id="index" and id="keywords" that holds links. Empty
// (start -1) when there is none.
struct ElementRange {
    // Offsets into the HTML text. InnerStart to InnerEnd is the content between the tags, Start to
    // End includes the tags themselves; the end offsets are one past the last character.
    qsizetype Start = -1, InnerStart = 0, InnerEnd = 0, End = 0;
};

ElementRange KeywordElement(const QString& html) {
    for (const char* id : {"index", "keywords"}) {
        const QRegularExpression openRe(QString("<([a-zA-Z0-9]+)[^>]*\\bid\\s*=\\s*[\"']%1[\"'][^>]*>").arg(id),
                                        QRegularExpression::CaseInsensitiveOption);
        const auto m = openRe.match(html);
        if (!m.hasMatch()) continue;
        const QString tag = m.captured(1);
        ElementRange r;
        r.InnerStart = m.capturedEnd();
        const qsizetype close = html.indexOf("</" + tag, r.InnerStart, Qt::CaseInsensitive);
        // Without a closing tag the element reaches to the end of the text.
        r.InnerEnd = close < 0 ? html.size() : close;
        const qsizetype closeEnd = close < 0 ? -1 : html.indexOf('>', close);
        r.End = closeEnd < 0 ? html.size() : closeEnd + 1;
        // Start is set only after links were found, so a negative Start tells callers that there
        // is no keyword element. An "index" element without links lets the loop go on to
        // "keywords".
        if (LinksIn(html.mid(r.InnerStart, r.InnerEnd - r.InnerStart)).empty()) continue;
        r.Start = m.capturedStart();
        return r;
    }
    return {};
}

// The first heading at or after the element carrying the anchor.
std::string TopicTitleIn(const QString& html, const std::string& anchor) {
    // The anchor is escaped because it becomes part of a pattern: a dot in it must match only a
    // dot.
    const QRegularExpression at(QString("\\b(id|name)\\s*=\\s*[\"']%1[\"']").arg(QRegularExpression::escape(QString::fromStdString(anchor))),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = at.match(html);
    if (!m.hasMatch()) return {};
    // Goes back to the start of the tag that carries the anchor, so that a heading with the anchor
    // on itself counts: for <h2 id="moon">The Moon</h2> the search starts at "<h2" and gives "The
    // Moon". Starting at the attribute would skip to the next topic's heading.
    const qsizetype tagStart = html.lastIndexOf('<', m.capturedStart());
    const QRegularExpression heading("<h[1-6][^>]*>(.*?)</h[1-6]>",
                                     QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto h = heading.match(html, tagStart < 0 ? m.capturedStart() : tagStart);
    return h.hasMatch() ? PlainOf(h.captured(1)).toStdString() : std::string();
}

// Quotes are escaped too, so the result can stand inside a quoted attribute as well as in text.
QString Escaped(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); }

// The page as the window shows it: in the keyword index a keyword of several
// topics appears once, with a link to each topic by its title beneath it, instead
// of the same word once per topic with nothing to tell the lines apart.
QString PageWithIndex(const QString& html, const HelpIndex& index) {
    // When this element exists, ParseHelpIndex took the keywords from it, so the list built below
    // can replace it without losing a link. Otherwise the page stays as it is.
    const ElementRange r = KeywordElement(html);
    if (r.Start < 0) return html;
    const auto& keys = index.Keywords;
    QString list = "<ul id=\"index\">";
    for (size_t i = 0; i < keys.size();) {
        // Keywords i to j - 1 are the same word apart from case. This relies on the index being
        // sorted: with "Moon", "moon", "Sun" the first round has i = 0 and j = 2, the next i = 2
        // and j = 3.
        size_t j = i + 1;
        while (j < keys.size() && SameTextAscii(keys[j].first, keys[i].first)) ++j;
        if (j == i + 1) {
            list += "<li><a href=\"#" + Escaped(keys[i].second) + "\">" + Escaped(keys[i].first) + "</a></li>";
        } else {
            // The topics' list follows the keyword's item rather than sitting inside
            // it: inside the last item the viewer leaves an empty line above it.
            list += "<li>" + Escaped(keys[i].first) + "</li><ul>";
            for (size_t k = i; k < j; ++k) {
                std::string title = TopicTitleIn(html, keys[k].second);
                // A topic without a heading shows its anchor name, so that the link still has text
                // to click.
                if (title.empty()) title = keys[k].second;
                list += "<li><a href=\"#" + Escaped(keys[k].second) + "\">" + Escaped(title) + "</a></li>";
            }
            list += "</ul>";
        }
        i = j;
    }
    list += "</ul>";
    return html.left(r.Start) + list + html.mid(r.End);
}

} // namespace

// The keywords come out sorted without regard to case. PageWithIndex and Filter depend on that,
// since they find the topics of one keyword by looking at its neighbours.
HelpIndex ParseHelpIndex(const std::string& htmlText) {
    HelpIndex idx;
    const QString html = QString::fromStdString(htmlText);
    const QRegularExpression titleRe("<title[^>]*>(.*?)</title>",
                                     QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (auto m = titleRe.match(html); m.hasMatch()) idx.Title = PlainOf(m.captured(1)).toStdString();

    const ElementRange r = KeywordElement(html);
    if (r.Start >= 0) idx.Keywords = LinksIn(html.mid(r.InnerStart, r.InnerEnd - r.InnerStart));
    // A page without a keyword element is indexed by the links found anywhere in it.
    if (idx.Keywords.empty()) idx.Keywords = LinksIn(html);
    idx.HasContents = html.contains(QRegularExpression("\\b(id|name)\\s*=\\s*[\"']contents[\"']", QRegularExpression::CaseInsensitiveOption));
    idx.HasHowTo = html.contains(QRegularExpression("\\b(id|name)\\s*=\\s*[\"']howtouse[\"']", QRegularExpression::CaseInsensitiveOption));
    // The stable sort keeps topics of the same keyword in page order, and so decides which of them
    // Key opens.
    std::stable_sort(idx.Keywords.begin(), idx.Keywords.end(),
                     [](const auto& a, const auto& b) { return AsciiLower(a.first) < AsciiLower(b.first); });
    // Drops a neighbour only when both word and anchor agree. The same word with another anchor
    // stays, as a keyword of several topics.
    idx.Keywords.erase(std::unique(idx.Keywords.begin(), idx.Keywords.end()), idx.Keywords.end());
    return idx;
}

// The help window and its state. Each Show step that changes the page first calls Remember, which
// saves the old Showing, and then sets Showing to the new place; Back replays those saved values.
// Closing only hides the window, so page and history are still there when it opens again.
class HelpWindow : public QWidget {
public:
    HelpWindow() : QWidget(nullptr, Qt::Window) {
        setObjectName("HelpWindow");
        resize(560, 480);
        auto* top = new QVBoxLayout(this);
        auto* buttons = new QHBoxLayout;
        ContentsBtn = new QPushButton("&Contents", this);
        SearchBtn = new QPushButton("&Search", this);
        BackBtn = new QPushButton("&Back", this);
        HowToBtn = new QPushButton("&How to Use Help", this);
        for (QPushButton* b : {ContentsBtn, SearchBtn, BackBtn, HowToBtn}) buttons->addWidget(b);
        buttons->addStretch();
        top->addLayout(buttons);

        SearchPanel = new QWidget(this);
        auto* sp = new QVBoxLayout(SearchPanel);
        sp->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel("Type a &word, or select one from the list:", SearchPanel);
        Field = new QLineEdit(SearchPanel);
        label->setBuddy(Field);
        List = new QListWidget(SearchPanel);
        List->setMaximumHeight(140);
        GoToBtn = new QPushButton("&Go To", SearchPanel);
        sp->addWidget(label);
        sp->addWidget(Field);
        sp->addWidget(List);
        sp->addWidget(GoToBtn, 0, Qt::AlignRight);
        top->addWidget(SearchPanel);
        SearchPanel->hide();

        Browser = new QTextBrowser(this);
        // The browser must not follow links itself: a click arrives as anchorClicked and goes
        // through ShowTopic, which keeps Showing and History right.
        Browser->setOpenLinks(false);
        top->addWidget(Browser, 1);

        connect(ContentsBtn, &QPushButton::clicked, this, [this] { ShowContents(); });
        connect(SearchBtn, &QPushButton::clicked, this, [this] { ShowSearch(Field->text().toStdString()); });
        connect(BackBtn, &QPushButton::clicked, this, [this] { Back(); });
        connect(HowToBtn, &QPushButton::clicked, this, [this] { ShowHowTo(); });
        // textEdited reports typing only, not setText, which is why ShowSearch calls Filter
        // itself.
        connect(Field, &QLineEdit::textEdited, this, [this] { Filter(); });
        connect(Field, &QLineEdit::returnPressed, this, [this] { GoTo(); });
        connect(GoToBtn, &QPushButton::clicked, this, [this] { GoTo(); });
        connect(List, &QListWidget::itemDoubleClicked, this, [this] { GoTo(); });
        connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            // A link to "#moon" shows topic "moon"; a link without a fragment does nothing.
            if (url.hasFragment() && (url.path().isEmpty() || url.isRelative())) ShowTopic(url.fragment().toStdString());
        });
    }

    // Esc closes the window as its close box does; the fields pass it on.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(e);
    }

    // Returns false when the file cannot be read. Nothing is assigned before the read succeeded,
    // so the window then keeps the help it had.
    bool Load(const std::string& file) {
        std::vector<uint8_t> bytes;
        try {
            bytes = ReadWholeFile(file);
        } catch (const EInOutError&) {
            return false;
        }
        std::string text(bytes.begin(), bytes.end());
        Index = ParseHelpIndex(text);
        // Needs the finished Index, whose grouping it turns into the page's keyword list.
        Html = PageWithIndex(QString::fromStdString(text), Index);
        File = file;
        setWindowTitle(QString::fromStdString(Index.Title.empty() ? "Help" : Index.Title));
        Browser->setHtml(Html);
        Filter();
        return true;
    }

    void ShowContents() {
        // Must come before Showing changes, since it saves the place being left.
        Remember();
        SearchPanel->hide();
        // Hiding the panel gives the browser more height. Doing the layout at once lets the
        // scrolling below work with the final size.
        layout()->activate();
        // Sets the page again because the browser may be holding the built-in text.
        Browser->setHtml(Html);
        Browser->moveCursor(QTextCursor::Start);
        Browser->verticalScrollBar()->setValue(0);
        if (Index.HasContents) Browser->scrollToAnchor("contents");
        Showing = "contents";
    }

    void ShowHowTo() {
        Remember();
        SearchPanel->hide();
        layout()->activate();
        if (Index.HasHowTo) {
            Browser->setHtml(Html);
            Browser->scrollToAnchor("howtouse");
        } else {
            Browser->setHtml(HowToUseHelp);
        }
        Showing = "howto";
    }

    // Leaves the search panel as it is, so another entry can be picked from the list after reading
    // a topic.
    void ShowTopic(const std::string& anchor) {
        Remember();
        // Only the built-in text replaces the page in the browser; in the other cases the page is
        // still there and scrolling is enough.
        if (Showing == "howto" && !Index.HasHowTo) Browser->setHtml(Html);
        Browser->scrollToAnchor(QString::fromStdString(anchor));
        // The "#" keeps a topic whose anchor is "contents" or "howto" apart from the places of
        // those names.
        Showing = "#" + anchor;
    }

    void ShowSearch(const std::string& text) {
        // Replaces the built-in text by the help page. It has to run before the panel is shown,
        // because ShowContents hides the panel.
        if (Showing == "howto" && !Index.HasHowTo) ShowContents();
        SearchPanel->show();
        layout()->activate();
        Field->setText(QString::fromStdString(text));
        Filter();
        Field->setFocus();
    }

    // Keyword lookup: an exact (case-blind) keyword goes to its topic, anything
    // else opens the search panel with the text typed.
    void Key(const std::string& key) {
        // The first match wins: for a keyword of several topics that is the one whose link comes
        // first on the page.
        for (const auto& [word, anchor] : Index.Keywords)
            if (SameTextAscii(word, key)) {
                ShowTopic(anchor);
                return;
            }
        NewSearch(key);
    }

    // A search begun from the program: the page under the panel starts at the
    // contents, not at whatever topic was read last time.
    void NewSearch(const std::string& key) {
        ShowContents();
        ShowSearch(key);
    }

    // The first time only: centred on the screen, clear of the main window's
    // menu bar; afterwards it opens where the user left it.
    void PlaceOnScreen() {
        // The window is 560 by 480 at first, so a 1920 by 1080 screen gives x = 680 and y = 300.
        // On a screen smaller than the window the result would be negative, and 0 keeps the title
        // bar's left end in reach.
        const int x = (Screen::Width() - width()) / 2, y = (Screen::Height() - height()) / 2;
        move(std::max(0, x), std::max(0, y));
    }

    void Filter() {
        List->clear();
        const std::string typed = AsciiLower(Field->text().toStdString());
        const auto& keys = Index.Keywords;
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto& [word, anchor] = keys[i];
            // True when the word begins with the typed text: "mo" finds "Moon" but not "Full
            // Moon". An empty field matches every keyword.
            if (AsciiLower(word).rfind(typed, 0) == 0) {
                // A keyword of several topics names the topic on each of its lines.
                const bool shared = (i > 0 && SameTextAscii(keys[i - 1].first, word)) ||
                                    (i + 1 < keys.size() && SameTextAscii(keys[i + 1].first, word));
                const std::string title = shared ? TopicTitle(anchor) : std::string();
                auto* item = new QListWidgetItem(QString::fromStdString(title.empty() ? word : word + " - " + title), List);
                // The row's text may have a title added to it, so the anchor travels with the item
                // for GoTo.
                item->setData(Qt::UserRole, QString::fromStdString(anchor));
            }
        }
        // Selecting the first row lets Enter in the field open the best match directly. With no
        // match there is no current item and GoTo does nothing.
        if (List->count()) List->setCurrentRow(0);
    }

    std::string TopicTitle(const std::string& anchor) const { return TopicTitleIn(Html, anchor); }

    void GoTo() {
        if (QListWidgetItem* item = List->currentItem()) ShowTopic(item->data(Qt::UserRole).toString().toStdString());
    }

    void Back() {
        if (History.empty()) return;
        const std::string prev = History.back();
        History.pop_back();
        // The Show step below calls Remember, which would push the page being left. With History
        // {"contents"} and Showing "#moon", prev is "contents" and keep is 0; ShowContents pushes
        // "#moon", and the resize to 0 drops it again.
        const size_t keep = History.size();
        if (prev == "contents") ShowContents();
        else if (prev == "howto") ShowHowTo();
        else ShowTopic(prev.substr(1));
        History.resize(keep); // going back is not a new step
    }

    void Remember() {
        // Showing is empty only until the first page was shown, and there is nothing to go back to
        // then.
        if (!Showing.empty()) History.push_back(Showing);
    }

    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        for (int i = 0; i < List->count(); ++i) out.push_back(List->item(i)->text().toStdString());
        return out;
    }

    // Name of the file loaded last, empty until a load succeeded. WinHelp compares it to decide
    // whether to load.
    std::string File;
    // The page with its keyword list already rewritten, as given to the browser.
    QString Html;
    HelpIndex Index;
    // The current place: "contents", "howto", or "#" and the topic's anchor.
    std::string Showing;
    // Places left behind, in the same form as Showing, the latest at the end.
    std::vector<std::string> History;
    QPushButton *ContentsBtn, *SearchBtn, *BackBtn, *HowToBtn, *GoToBtn;
    QWidget* SearchPanel;
    QLineEdit* Field;
    QListWidget* List;
    QTextBrowser* Browser;
};

namespace {
// Null until WinHelp first needs it. The window has no parent to delete it, and it outlives being
// closed, so the functions below test for null.
HelpWindow* Window = nullptr;
}

HelpWindow* CurrentHelpWindow() { return Window; }
QWidget* HelpWidget() { return Window; }
std::string HelpShowing() { return Window ? Window->Showing : std::string(); }
// The search panel can be open inside a closed window, so both are asked.
bool HelpSearchVisible() { return Window && Window->isVisible() && Window->SearchPanel->isVisibleTo(Window); }
std::vector<std::string> HelpListedKeywords() { return Window ? Window->Listed() : std::vector<std::string>{}; }
void HelpSearchFor(const std::string& text) {
    if (!Window) return;
    Window->ShowSearch(text);
}
void HelpGoTo() {
    if (Window) Window->GoTo();
}

// Returns false only when the file could not be loaded for a command that needs it; the user has
// then seen a message. HELP_QUIT succeeds even when no window was ever opened.
bool WinHelp(const std::string& file, unsigned command, const std::string& key) {
    if (command == HELP_QUIT) {
        if (Window) Window->close();
        return true;
    }
    if (!Window) {
        Window = new HelpWindow;
        Window->PlaceOnScreen();
    }
    // The file already loaded is not read again. Another name replaces it only if reading
    // succeeds.
    const bool loaded = (!Window->File.empty() && Window->File == file) || Window->Load(file);
    if (!loaded && command != HELP_HELPONHELP) { // "how to use help" needs no file
        MessageDlg("Cannot find the help file " + ExtractFileName(file) + ".", mtError, mbOK);
        // A window that has no help file loaded has nothing to show and is removed, so the next
        // call starts afresh. One that loaded a file earlier stays with that help.
        if (Window->File.empty()) {
            delete Window;
            Window = nullptr;
        }
        return false;
    }
    switch (command) {
    case HELP_KEY: Window->Key(key); break;
    case HELP_PARTIALKEY: Window->NewSearch(key); break;
    case HELP_HELPONHELP: Window->ShowHowTo(); break;
    default: Window->ShowContents(); break; // contents and contexts
    }
    // Above the tool windows that stay on top while they are shown (they would
    // cover it), an ordinary window otherwise.
    const bool above = StayOnTopFormShown(Window);
    // Changing a window flag makes Qt hide the window, so it is done only when the setting
    // differs, and before show().
    if (bool(Window->windowFlags() & Qt::WindowStaysOnTopHint) != above)
        Window->setWindowFlag(Qt::WindowStaysOnTopHint, above);
    Window->show();
    if (QGuiApplication::platformName() != "offscreen") {
        // show() alone does not bring forward a help window that is already open behind others.
        Window->raise();
        Window->activateWindow();
    }
    return true;
}

} // namespace tk
