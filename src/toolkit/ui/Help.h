#pragma once
// The help window. The help file is HTML:
//   - its <title> is the window caption;
//   - topics begin with an anchor: <h2 id="daily">Daily view</h2> or <a name="daily"></a>;
//   - the keyword index is the element with id="index" (or id="keywords"); each link
//     in it is one keyword and the topic it leads to:
//     <ul id="index"><li><a href="#daily">day</a></li> ...</ul>.
//     Without such an element every link to a topic counts as a keyword;
//   - an anchor "contents" is where Contents goes (else the top), and an anchor
//     "howtouse" is what How to Use Help shows (else a page of our own).
// WinHelp opens (or reuses) one window and returns at once.
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace tk {

constexpr unsigned HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_CONTENTS = 3, HELP_HELPONHELP = 4, HELP_KEY = 0x101,
                   HELP_PARTIALKEY = 0x105;

// file: the help file's path. key: the keyword for HELP_KEY / HELP_PARTIALKEY
// (empty: the search panel with the whole index). A missing file gives an error
// box and false.
bool WinHelp(const std::string& file, unsigned command, const std::string& key = {});

struct HelpIndex {
    std::string Title;
    std::vector<std::pair<std::string, std::string>> Keywords; // keyword, anchor; sorted case-blind
    bool HasContents = false;
    bool HasHowTo = false;
};
HelpIndex ParseHelpIndex(const std::string& html);

// The window, for tests: null until WinHelp first opened it.
class HelpWindow;
HelpWindow* CurrentHelpWindow();
QWidget* HelpWidget();
// What the window shows: "contents", "howto", or "#anchor" of the topic gone to.
std::string HelpShowing();
bool HelpSearchVisible();
std::vector<std::string> HelpListedKeywords();
// Types into the search field and presses "Go To" (as a user would).
void HelpSearchFor(const std::string& text);
void HelpGoTo();

} // namespace tk
