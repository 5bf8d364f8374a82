// The help file zelta.hlp is one HTML page (UTF-8, plain ASCII text here):
//   - <h1 id="contents"> opens the contents: a <ul> of links to every topic;
//   - each topic is a <div class="topic" id="ID"> with an <h2> title and its text;
//     the heading also carries <a name="ID"></a> for viewers that only know names;
//     the topic "howtouse" explains the help window itself;
//   - the keyword index is <ul id="index">, one <li><a href="#ID">keyword</a></li>
//     per keyword, sorted case-blind; a keyword may point at several topics.
// The help window shows the page, jumps to #contents, #howtouse or to a topic, and
// searches the keywords of #index.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Extras.h"

namespace mk {
namespace {

// One help topic. The pointers refer to string literals, which live as long as the program, so
// nothing is copied or freed here.
struct Topic {
    // Written into id, name and href attributes without Escape, so it must not contain quotes, '&'
    // or angle brackets. It must be unique, and must also differ from "contents", "keywords" and
    // "index", which HelpHtml uses as ids of its own; otherwise a link could land in the wrong
    // place.
    const char* Id;
    const char* Title;
    // Plain text, not HTML: HelpHtml escapes each paragraph, so a tag typed here would show up as
    // text. The topic "main" holds one '\n' and so becomes two paragraphs.
    const char* Text;        // paragraphs separated by '\n'
    // Pieces are not trimmed, so a space beside a ';' would become part of the keyword and change
    // where it sorts.
    const char* Keywords;    // separated by ';'
};

// The order of this table is the order of the contents list and of the topics on the page. It also
// decides which topic comes first in the index when several share a keyword.
const Topic Topics[] = {
    {"main", "The main window",
     "The main window shows the photograph of the week over the whole screen. The picture toolbar in the top right "
     "corner opens the To Do notebook, the address book, the scheduler, the puzzle game and the daily, weekly and "
     "monthly views; its last button ends the program. Point at a button to see its name.\n"
     "Every command is also on the menu bar: File, Edit, Image, View and Help.",
     "main window;toolbar;photograph;menu bar"},
    {"start", "Starting the calendar",
     "When the calendar starts it asks for your user name (at most eight letters, digits or underscores, beginning "
     "with a letter or an underscore). A new name is registered as a new user with the holidays and moon phases of the installation. "
     "Everything you enter is kept in your own file and saved when you leave the program.",
     "user name;starting;registration;User Identification"},
    {"print", "File: Print",
     "Prints the daily, weekly or monthly page, the To Do list or the address book on the chosen printer. "
     "Shortcut: Ctrl+P.",
     "print;printer;File menu"},
    {"seldate", "The Select Date dialog",
     "Select Date... in the Print dialog chooses the day whose daily, weekly and monthly pages are printed: pick "
     "the month, the day and the year.",
     "Select Date;date;print"},
    {"exit", "File: Exit",
     "Ends the calendar and saves your data. The tool windows that are open come back at the next start. "
     "Shortcut: Ctrl+Q, or the last button of the toolbar.",
     "exit;quit;saving;File menu"},
    {"find", "Edit: Find",
     "Searches your events, To Do items and addresses for a text, optionally only within a range of dates. "
     "The first match is shown in its window. Shortcut: Ctrl+F.",
     "find;search;Edit menu"},
    {"findnext", "Edit: Find Next",
     "Shows the next match of the last search. Shortcut: Ctrl+L.", "find next;search;Edit menu"},
    {"schedule", "Edit: Schedule Event",
     "Opens the Schedule Event dialog for a new event: its date and time, a description, notes, the event type with "
     "its icon, a reminder and a recurrence. \"Add Another\" adds the event and opens an empty dialog for the next one.",
     "schedule event;event;appointment;reminder;alarm;Edit menu;scheduler"},
    {"recurring", "Recurring events",
     "An event can repeat every day, every week, every month or every year, with an end date or without one. "
     "Choose the recurrence in the Schedule Event dialog.",
     "recurrence;recurring event;repeat"},
    {"reminders", "Reminders",
     "An event with its alarm on shows a reminder window at its time (or five minutes earlier, if you ask for it). "
     "Several reminders can be open at once.",
     "reminder;alarm"},
    {"preferences", "Edit: Preferences",
     "Chooses the holiday set shown in the views, whether moon phases are included, on which day weeks start, "
     "whether weekends are shown in colour and whether the arrows play a sound.",
     "preferences;holidays;moon phases;week start;weekends;sound;Edit menu"},
    {"changeimage", "Image: Change Image",
     "Shows the 53 photographs as small pictures. Click one and press OK to show it; click with the right mouse "
     "button to read its description. Photographs that are not in the program folder are read from the CD.",
     "change image;photograph;Select Image;thumbnail;CD;Image menu"},
    {"myphotos", "Image: My Photographs, Use the Program's Photographs",
     "Makes a calendar of your own pictures: choose a folder, and up to 53 of its pictures (JPEG, PNG, WebP and the "
     "other usual formats) become the weekly photographs, in the order they were taken, else by name. Each is cut "
     "to the landscape shape around its middle; fewer than 53 are repeated in order. Their descriptions are the "
     "file names and the dates taken. The set is kept in your own data folder, so every user has their own; Cancel "
     "leaves the photographs as they were. Use the Program's Photographs goes back to the calendar's own.",
     "my photographs;own pictures;folder;photograph;Image menu"},
    {"nextimage", "Image: Next Image and Previous Image",
     "Shows the photograph after or before the current one.", "next image;previous image;photograph;Image menu"},
    {"wallpaper", "Image: Set Image As Wallpaper, Remove Zelta Wallpaper",
     "Makes the current photograph the desktop background, or removes it again.",
     "wallpaper;desktop;Image menu"},
    {"weekly", "The photograph of the week",
     "When a new week begins the calendar offers to show that week's photograph.",
     "new week;photograph;weekly image"},
    {"puzzle", "Image: Puzzle",
     "Cuts the photograph into jigsaw pieces and mixes them on the screen. Drag a piece with the left mouse button, "
     "turn it with the right button, and drop it where it belongs. An unfinished puzzle is kept for the next time.",
     "puzzle;jigsaw;game;Image menu"},
    {"difficulty", "Puzzle: Difficulty Level and the puzzle buttons",
     "Cut Image asks for the Difficulty Level: choose the number of columns and rows of pieces; the preview shows "
     "the cut. Beginner mixes the pieces, Expert (with Rotation) also turns them. The two Hint buttons put one piece "
     "in its place or show the whole image for 3 seconds; I Give Up finishes the picture, Exit from Puzzle closes "
     "the puzzle window.",
     "Difficulty Level;pieces;Cut Image;Beginner;Expert;hint;I Give Up;puzzle"},
    {"todo", "View: To Do List",
     "The To Do notebook keeps your tasks with subitems and due dates. Tick an item when it is done. "
     "Shortcut: Ctrl+T.",
     "To Do;task;notebook;due date;View menu"},
    {"tododialog", "The To Do item dialog",
     "Enters or changes one item of the To Do list: its priority (its place in the list), its text and due date, "
     "and up to 25 subitems, each with its own done box, text and due date. \"Add Another\" adds the item and opens "
     "an empty dialog for the next one; \"Remove\" deletes an item with its subitems.",
     "To Do;task;item;subitem;priority"},
    {"address", "View: Address Book",
     "The address book keeps names, addresses, telephone numbers and notes. The index tabs jump to a letter; the "
     "arrows turn the pages. Shortcut: Ctrl+A.",
     "address book;address;telephone;index tabs;View menu"},
    {"person", "The Person and Sort dialogs",
     "The Person dialog enters or changes one address; \"Add Another\" keeps the dialog open for the next one. "
     "The Sort dialog chooses the order of the address book.",
     "person;address;sort"},
    {"daily", "View: Daily",
     "Shows one day with its hours. Double-click an hour to schedule an event there; the arrows turn to the previous "
     "or next day. Shortcut: Ctrl+D.",
     "daily view;day;View menu"},
    {"weeklyview", "View: Weekly",
     "Shows a week on two pages, one box for every day. Shortcut: Ctrl+W.", "weekly view;week;View menu"},
    {"monthly", "View: Monthly",
     "Shows a month with the icons of its events, holidays and moon phases. Shortcut: Ctrl+M.",
     "monthly view;month;holidays;moon phases;View menu"},
    {"chooseevent", "The Choose Event dialog",
     "When you double-click an icon in the monthly view and that day holds several events of its type, the Choose "
     "Event dialog lists them; pick one and press OK, or double-click it, to open it.",
     "Choose Event;monthly view;event"},
    {"seeall", "Click to see all",
     "When a slot of the daily or weekly view, or a day of the monthly view, holds more items than it can show, a "
     "small arrow appears. Click it to see all the items in a list; double-click an event there to change it.",
     "Click to see all;see all;daily view;weekly view;monthly view"},
    {"viewimage", "View: Image",
     "Closes every tool window so that the photograph can be seen whole. Shortcut: Ctrl+I.",
     "image;photograph;View menu"},
    {"description", "View: Description",
     "Shows the description of the current photograph.", "description;photograph;View menu"},
    {"helpmenu", "Help: Contents, Search for Help On, How to Use Help",
     "Contents opens this help at its table of contents (F1). Search for Help On lets you look up a keyword. "
     "How to Use Help explains the help window.",
     "help;contents;search;Help menu"},
    {"about", "Help: About CD Calendar",
     "Shows the version of the program and who made it.", "about;version;Help menu"},
    {"howtouse", "How to use Help",
     "Click an underlined title to read a topic. Use the contents to see every topic, or type a word into the "
     "search field to find the topics it appears in. Close the help window when you are done.",
     "help;how to use help;search"},
};

// Makes plain text fit for HTML by building a new string one character at a time. Because the
// input is read only once, the '&' of an inserted entity is not escaped again: "<" gives "&lt;",
// not "&amp;lt;". Replacing in several passes over the same string would need '&' to be handled
// first.
std::string Escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '&': o += "&amp;"; break;
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            case '"': o += "&quot;"; break;
            // Bytes above 127 come through here unchanged, so UTF-8 sequences stay whole.
            default: o += c;
        }
    }
    return o;
}

// Cuts s at each sep and leaves out empty pieces, so doubled, leading or trailing separators do no
// harm: "a;;b;" gives "a" and "b". An empty string gives an empty list.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t a = 0;
    // For "print;printer" a is 0, then 6, then 14, which is past the size of 13 and ends the loop.
    // When s ends in a separator, a equals the size for one more pass; find then returns npos, the
    // piece is empty and a moves past the end.
    while (a <= s.size()) {
        size_t b = s.find(sep, a);
        // The last piece has no separator after it and runs to the end of the string. Without
        // this, b + 1 would wrap round to 0 and the loop would start over.
        if (b == std::string::npos) b = s.size();
        if (b > a) out.push_back(s.substr(a, b - a));
        a = b + 1;
    }
    return out;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and a plain char may be negative for bytes above 127. Working byte by byte, it
    // does not fold multi-byte UTF-8 letters.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Builds the whole page in one string, going through Topics three times: for the contents links,
// for the topic blocks and to gather the keywords, which are sorted before they are written. Links
// and targets are both made from the same Id, so a new table entry gets its contents link, block
// and index entries without any change here.
std::string HelpHtml() {
    std::string h;
    // Ends lines with a bare LF, unlike the CR LF of DescriptionsText.
    auto line = [&](const std::string& s) { h += s + "\n"; };
    line("<!DOCTYPE html>");
    line("<html><head><meta charset=\"utf-8\"><title>Zelta CD Calendar Help</title></head><body>");
    line("<h1 id=\"contents\"><a name=\"contents\"></a>Zelta CD Calendar Help</h1>");
    line("<ul>");
    for (const Topic& t : Topics) line("<li><a href=\"#" + std::string(t.Id) + "\">" + Escape(t.Title) + "</a></li>");
    // Points at the heading above the keyword list, whose id is "keywords"; the list itself has
    // the id "index".
    line("<li><a href=\"#keywords\">Index</a></li>");
    line("</ul>");
    for (const Topic& t : Topics) {
        line("<div class=\"topic\" id=\"" + std::string(t.Id) + "\">");
        line("<h2><a name=\"" + std::string(t.Id) + "\"></a>" + Escape(t.Title) + "</h2>");
        // Empty paragraphs do not occur, since Split drops empty pieces.
        for (const auto& p : Split(t.Text, '\n')) line("<p>" + Escape(p) + "</p>");
        line("<p><a href=\"#contents\">Contents</a></p>");
        line("</div>");
    }
    // Pairs a keyword in its original spelling with the topic it leads to. The strings are copies,
    // because the pieces Split returns are gone after the loop.
    struct Key {
        std::string Word, Id;
    };
    std::vector<Key> keys;
    for (const Topic& t : Topics)
        for (const auto& k : Split(t.Keywords, ';')) keys.push_back({k, t.Id});
    // Comparing lower-case copies puts "CD" among the words with c; plain byte order would place
    // all capitals before the small letters. The printed spelling is not changed. The stable sort
    // keeps equal words in table order, so the "alarm" of "schedule" comes before that of
    // "reminders".
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return Lower(a.Word) < Lower(b.Word); });
    line("<h2 id=\"keywords\"><a name=\"keywords\"></a>Index</h2>");
    line("<ul id=\"index\">");
    // Only the word is escaped; the Id goes in as it stands, just as in the topic's div, so that
    // both match exactly.
    for (const Key& k : keys) line("<li><a href=\"#" + k.Id + "\">" + Escape(k.Word) + "</a></li>");
    line("</ul>");
    line("</body></html>");
    return h;
}

} // namespace mk
