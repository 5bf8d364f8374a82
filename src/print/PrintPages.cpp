#include "print/PrintPages.h"

#include "toolkit/core/Ansi.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The organizer sizes as designed (left, top, right, bottom in 0.01 inch).
constexpr int SizeTable[OrganizerSizeCount][4] = {
    {100, 100, 850, 1100},
    {50, 50, 550, 850},
    {35, 35, 375, 650},
};

// A fresh page of a typeset document: the mapping and the frame.
void PageFrame(tk::Printer& printer, const TPageRect& r) {
    printer.SetLoEnglish();
    printer.Canvas().Rectangle(r.L, -r.T, r.R, -r.B);
}

// The smallest number of copies of `ch` whose text is at least `width` wide.
int CharsFor(const tk::Canvas& c, char ch, int width) {
    std::string s(1, ch);
    while (c.TextWidth(s) < width && s.size() < 1000) s += ch;
    return int(s.size());
}

// The first n characters of a record text (one byte each), ready for the canvas.
std::string Cut(std::string_view ansi, int n) {
    return tk::AnsiToUtf8(ansi.substr(0, n < 0 ? 0 : std::min(ansi.size(), size_t(n))));
}

std::string OneLine(std::string s) {
    for (char& ch : s)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return s;
}

// The document's title, bold and underlined, then the separator; y moves below it.
void Title(tk::Canvas& c, const TPageRect& r, int h, int& y, const char* title) {
    c.Font.Bold = c.Font.Underline = true;
    c.TextOut(r.L + 4 * h, y, title);
    c.Font.Bold = c.Font.Underline = false;
}

void Separator(tk::Canvas& c, const TPageRect& r, int h, int& y) {
    y -= h;
    c.MoveTo(r.L, y - h / 2);
    c.LineTo(r.R, y - h / 2);
    y -= h;
}

// Starts a job with the font height of the typeset documents. Their lines and
// page breaks are laid out on the upright page, whatever the setup chose.
tk::Canvas& StartTypeset(tk::Printer& printer, const char* title) {
    printer.SetTitle(title);
    printer.SetOrientation(tk::poPortrait);
    printer.BeginDoc();
    printer.SetLoEnglish();
    tk::Canvas& c = printer.Canvas();
    c.Font.Height = 14;
    return c;
}

// Runs a job's drawing; a failure in the middle aborts the job before it goes on.
template <class F> void InJob(tk::Printer& printer, F draw) {
    try {
        draw();
        printer.EndDoc();
    } catch (...) {
        printer.Abort();
        throw;
    }
}

} // namespace

TPageRect OrganizerRect(int size) {
    if (size < 0 || size >= OrganizerSizeCount) size = 0;
    const int* t = SizeTable[size];
    return {t[0] - 25, t[1] - 25, t[2] - t[0], t[3] - t[1]};
}

void PrintToDoList(tk::Printer& printer, const TUserData& data, const TPageRect& r) {
    if (data.ToDoCount == 0) return;
    tk::Canvas& c = StartTypeset(printer, "To Do List");
    InJob(printer, [&] {
        const int h = c.TextHeight("H");
        const int w = CharsFor(c, 'W', r.R - 2 * h);
        PageFrame(printer, r);
        const int dateX = r.R - c.TextWidth(FormatStamp(TodayStamp(), "mm/dd/yyyy") + " ");
        int y = -h - r.T;
        Title(c, r, h, y, "To Do List");
        Separator(c, r, h, y);
        for (size_t i = 1; i <= data.ToDoCount; ++i) {
            const TToDoRec& rec = *data.ToDos[i];
            c.TextOut(rec.SubNo == 0 ? r.L + h : r.L + 2 * h, y, Cut(rec.Text.view(), w - 11));
            if (rec.DueDate > 0) c.TextOut(dateX, y, FormatStamp(rec.DueDate, "mm/dd/yyyy"));
            y -= h;
            if (y <= h - r.B) {
                printer.NewPage();
                y = -h - r.T;
                PageFrame(printer, r);
            }
        }
    });
}

void PrintAddressBook(tk::Printer& printer, const TUserData& data, const TPageRect& r) {
    if (data.AddrCount == 0) return;
    tk::Canvas& c = StartTypeset(printer, "Address Book");
    InJob(printer, [&] {
        const int h = c.TextHeight("H");
        const int n = CharsFor(c, 'H', r.R - r.L - 2 * h);
        PageFrame(printer, r);
        int y = -h - r.T;
        // An entry is seven lines, its separator half a line above its end; the
        // title takes two lines of the first page. As many as fit inside the frame.
        auto fitting = [&](int top) { return std::max(1, (r.B - top - 6 * h - h / 2) / (7 * h) + 1); };
        const int perPage = fitting(r.T + h);
        int room = fitting(r.T + 3 * h), onPage = 0;
        Title(c, r, h, y, "Address Book");
        Separator(c, r, h, y);
        const int x = r.L + h;
        auto line = [&](const std::string& ansi) { c.TextOut(x, y, Cut(ansi, n)); };
        for (size_t i = 1; i <= data.AddrCount; ++i) {
            const TAddressRec& a = *data.Addresses[i];
            line(std::string(a.FirstName.view()) + " " + std::string(a.LastName.view()));
            y -= h;
            line(std::string(a.Organization.view()));
            y -= h;
            c.TextOut(x, y, OneLine(Cut(a.PostalAddress.view(), n)));
            y -= h;
            std::string phones;
            if (!a.HomePhone.empty()) phones += "Home: " + std::string(a.HomePhone.view()) + "; ";
            if (!a.WorkPhone.empty()) phones += "Work: " + std::string(a.WorkPhone.view()) + "; ";
            if (!a.Fax.empty()) phones += "Fax: " + std::string(a.Fax.view()) + ";";
            line(phones);
            y -= h;
            if (!a.EMail.empty()) line("EMail:" + std::string(a.EMail.view()));
            y -= h;
            c.TextOut(x, y, OneLine(Cut(a.Notes.view(), n)));
            Separator(c, r, h, y);
            if (++onPage == room) {
                printer.NewPage();
                y = -h - r.T;
                PageFrame(printer, r);
                onPage = 0;
                room = perPage;
            }
        }
    });
}

void PrintViewPage(tk::Printer& printer, TToolWinKind view, const tk::Bitmap& picture, const TPageRect& r) {
    const bool landscape = view != twDaily;
    const char* title = view == twDaily ? "Daily Schedule" : view == twWeekly ? "Weekly Schedule" : "Monthly Schedule";
    printer.SetTitle(title);
    // The daily picture fills the upright rectangle: a landscape page would cut its evening off.
    printer.SetOrientation(landscape ? tk::poLandscape : tk::poPortrait);
    try {
        printer.BeginDoc();
        InJob(printer, [&] {
            printer.SetLoEnglish();
            tk::Canvas& c = printer.Canvas();
            if (landscape)
                c.StretchDraw({r.L, -r.T, r.B, -r.R}, picture);
            else
                c.StretchDraw({r.L, -r.T, r.R, -r.B}, picture);
        });
    } catch (...) {
        if (landscape) printer.SetOrientation(tk::poPortrait);
        throw;
    }
    if (landscape) printer.SetOrientation(tk::poPortrait);
}

TViewPictureSource& ViewPictureSource() {
    static TViewPictureSource source;
    return source;
}
