// The typeset documents on the recording printer: lines, cuts, page breaks.
#include "PrintFixture.h"

#include <algorithm>
#include <functional>

namespace {

class Pages : public PrintFixture {};

const TPageRect Letter = OrganizerRect(0);

// h as the document used it: the title stands at y = -h - T.
int LineHeight(const tk::PrintJob& job, const TPageRect& r) {
    for (const auto& c : job.Pages[0].Calls)
        if (c.Kind == "TextOut") return -c.Coords[1] - r.T;
    return 0;
}

int CountOf(const std::vector<std::string>& texts, const std::string& s) {
    return int(std::count(texts.begin(), texts.end(), s));
}

} // namespace

TEST_F(Pages, OrganizerSizesAreMovedInAsWidthAndHeight) {
    EXPECT_EQ(OrganizerRect(0), (TPageRect{75, 75, 750, 1000}));
    EXPECT_EQ(OrganizerRect(1), (TPageRect{25, 25, 500, 800}));
    EXPECT_EQ(OrganizerRect(2), (TPageRect{10, 10, 340, 615}));
}

TEST_F(Pages, EmptyListAndBookPrintNothing) {
    tk::Printer& p = tk::Printer::Instance();
    PrintToDoList(p, UserData, Letter);
    PrintAddressBook(p, UserData, Letter);
    EXPECT_TRUE(Jobs().empty());
}

TEST_F(Pages, ToDoListTitleFrameSeparatorAndLines) {
    AddToDo("Buy milk", 0, MakeDate(2027, 1, 15));
    AddToDo("skimmed", 1);
    UserData.ToDos[2]->Done = 1; // the done state is not printed
    tk::Printer& p = tk::Printer::Instance();
    PrintToDoList(p, UserData, Letter);
    ASSERT_EQ(Jobs().size(), 1u);
    const tk::PrintJob& job = Jobs()[0];
    EXPECT_TRUE(job.Finished);
    EXPECT_EQ(job.Title, "To Do List");
    ASSERT_EQ(job.Pages.size(), 1u);
    const auto& calls = job.Pages[0].Calls;
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0].Kind, "Rectangle");
    EXPECT_EQ(calls[0].Coords, (std::vector<int>{75, -75, 750, -1000}));
    const int h = LineHeight(job, Letter);
    ASSERT_GT(h, 8);
    ASSERT_LT(h, 30);
    // Title, bold and underlined, 4h in.
    EXPECT_EQ(calls[1].Kind, "TextOut");
    EXPECT_EQ(calls[1].Text, "To Do List");
    EXPECT_EQ(calls[1].Coords[0], 75 + 4 * h);
    EXPECT_TRUE(calls[1].Font.Bold && calls[1].Font.Underline);
    EXPECT_EQ(calls[1].Font.Height, 14);
    // The separator half a line below the next line.
    const int sepY = -h - 75 - h - h / 2;
    EXPECT_EQ(calls[2].Kind, "MoveTo");
    EXPECT_EQ(calls[2].Coords, (std::vector<int>{75, sepY}));
    EXPECT_EQ(calls[3].Kind, "LineTo");
    EXPECT_EQ(calls[3].Coords, (std::vector<int>{750, sepY}));
    // A main item at L + h, its due date in the date column, a subitem at L + 2h.
    EXPECT_EQ(calls[4].Text, "Buy milk");
    EXPECT_EQ(calls[4].Coords, (std::vector<int>{75 + h, -3 * h - 75}));
    EXPECT_FALSE(calls[4].Font.Bold || calls[4].Font.Underline);
    EXPECT_EQ(calls[5].Text, "01/15/2027");
    EXPECT_EQ(calls[5].Coords[1], -3 * h - 75);
    EXPECT_GT(calls[5].Coords[0], 500);
    EXPECT_LT(calls[5].Coords[0], 750);
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(calls[6].Text, "skimmed");
    EXPECT_EQ(calls[6].Coords, (std::vector<int>{75 + 2 * h, -4 * h - 75}));
    EXPECT_EQ(calls.size(), 7u) << "no date for an item without one";
}

TEST_F(Pages, LongToDoTextIsCutNotWrapped) {
    // Each organizer size: the text stops at W - 11 characters, where W is the
    // smallest count of "W" as wide as the frame less two lines.
    for (int size = 0; size < OrganizerSizeCount; ++size) {
        ClearRecords();
        tk::Printer::Instance().ClearJobs();
        const std::string text(63, 'W');
        AddToDo(text);
        const TPageRect r = OrganizerRect(size);
        PrintToDoList(tk::Printer::Instance(), UserData, r);
        ASSERT_EQ(Jobs().size(), 1u);
        const auto texts = Texts(Jobs()[0].Pages[0]);
        ASSERT_EQ(texts.size(), 2u) << "title and one line, nothing wrapped";
        const std::string& cut = texts[1];
        const int h = LineHeight(Jobs()[0], r);
        // W from the printer's own measure: measured in a job of our own.
        tk::Printer& p = tk::Printer::Instance();
        p.BeginDoc();
        p.Canvas().Font.Height = 14;
        auto width = [&](size_t n) { return p.Canvas().TextWidth(std::string(n, 'W')); };
        EXPECT_GE(width(cut.size() + 11), r.R - 2 * h) << "size " << size;
        EXPECT_LT(width(cut.size() + 10), r.R - 2 * h) << "size " << size;
        p.Abort();
        EXPECT_LT(cut.size(), text.size()) << "size " << size;
        EXPECT_EQ(cut, text.substr(0, cut.size()));
    }
}

TEST_F(Pages, ListThatEndsAtThePageEndGetsAnEmptyLastPage) {
    // Add items one by one: the count at which a page is added leaves the last
    // page holding only its frame; one more item goes onto that page.
    tk::Printer& p = tk::Printer::Instance();
    size_t pages = 1;
    int breaks = 0;
    for (int n = 1; n <= 150 && breaks < 2; ++n) {
        AddToDo("item " + std::to_string(n));
        p.ClearJobs();
        PrintToDoList(p, UserData, Letter);
        ASSERT_EQ(Jobs().size(), 1u);
        const auto& job = Jobs()[0];
        if (job.Pages.size() == pages) continue;
        ASSERT_EQ(job.Pages.size(), pages + 1) << n;
        pages = job.Pages.size();
        ++breaks;
        const auto& last = job.Pages.back().Calls;
        ASSERT_EQ(last.size(), 1u) << "only the frame, after " << n << " items";
        EXPECT_EQ(last[0].Kind, "Rectangle");
        EXPECT_EQ(last[0].Coords, (std::vector<int>{75, -75, 750, -1000}));
        // The line before the break sat above the bottom; the page above stays inside the frame.
        for (const auto& c : job.Pages[pages - 2].Calls)
            if (c.Kind == "TextOut") EXPECT_GT(c.Coords[1], -1000);
    }
    EXPECT_EQ(breaks, 2);
}

TEST_F(Pages, AddressEntryLines) {
    AddAddress("Ann", "Lee");
    TAddressRec bare{};
    bare.FirstName = "Bob";
    bare.WorkPhone = "555-0123";
    UserData.Addresses.InsertCopy(2, bare);
    UserData.AddrCount = 2;
    PrintAddressBook(tk::Printer::Instance(), UserData, Letter);
    ASSERT_EQ(Jobs().size(), 1u);
    EXPECT_EQ(Jobs()[0].Title, "Address Book");
    const auto texts = Texts(Jobs()[0].Pages[0]);
    const std::vector<std::string> want = {
        "Address Book", "Ann Lee", "Org of Ann", "1 Main St  Springfield", "Home: 555-0100; Fax: 555-0199;",
        "EMail:Ann@example.org", "note  line", "Bob ", "", "", "Work: 555-0123; ", ""};
    EXPECT_EQ(texts, want);
    const int h = LineHeight(Jobs()[0], Letter);
    // Seven lines per entry: the next entry starts 7h below.
    std::vector<int> ys;
    for (const auto& c : Jobs()[0].Pages[0].Calls)
        if (c.Kind == "TextOut" && (c.Text == "Ann Lee" || c.Text == "Bob ")) ys.push_back(c.Coords[1]);
    ASSERT_EQ(ys.size(), 2u);
    EXPECT_EQ(ys[0], -3 * h - 75);
    EXPECT_EQ(ys[0] - ys[1], 7 * h);
}

TEST_F(Pages, AddressLinesAreCutToTheFrame) {
    TAddressRec a{};
    a.FirstName = std::string(31, 'H');
    a.LastName = std::string(31, 'H');
    UserData.Addresses.InsertCopy(1, a);
    UserData.AddrCount = 1;
    const TPageRect small = OrganizerRect(2);
    PrintAddressBook(tk::Printer::Instance(), UserData, small);
    const auto texts = Texts(Jobs()[0].Pages[0]);
    ASSERT_GE(texts.size(), 2u);
    const std::string& name = texts[1];
    EXPECT_LT(name.size(), 63u);
    tk::Printer& p = tk::Printer::Instance();
    const int h = LineHeight(Jobs()[0], small);
    p.BeginDoc();
    p.Canvas().Font.Height = 14;
    EXPECT_GE(p.Canvas().TextWidth(name), small.R - small.L - 2 * h);
    EXPECT_LT(p.Canvas().TextWidth(name.substr(1)), small.R - small.L - 2 * h);
    p.Abort();
}

TEST_F(Pages, AddressBookOfExactlyAPageEndsWithAFrameOnlyPage) {
    // How many entries the first page (beside the title) and the next ones hold,
    // from a long book; the page is started after the entry that fills one.
    tk::Printer& p = tk::Printer::Instance();
    for (int i = 1; i <= 40; ++i) AddAddress("P" + std::to_string(i), "X");
    PrintAddressBook(p, UserData, Letter);
    auto entriesOn = [](const tk::PrintPage& page) {
        int n = 0;
        for (const std::string& t : Texts(page)) n += t.ends_with(" X");
        return n;
    };
    ASSERT_GT(Jobs()[0].Pages.size(), 2u);
    const int full = entriesOn(Jobs()[0].Pages[0]), per = entriesOn(Jobs()[0].Pages[1]);
    ASSERT_GT(full, 1);
    EXPECT_TRUE(per == full || per == full + 1) << "the title takes two lines of the first page";
    struct Case {
        int Entries;
        size_t Pages;
        int OnLast;
    };
    for (const Case c : {Case{full, 2, 0}, Case{full + 1, 2, 1}, Case{full + per, 3, 0}, Case{full - 1, 1, full - 1}}) {
        ClearRecords();
        for (int i = 1; i <= c.Entries; ++i) AddAddress("P" + std::to_string(i), "X");
        p.ClearJobs();
        PrintAddressBook(p, UserData, Letter);
        ASSERT_EQ(Jobs().size(), 1u);
        const auto& job = Jobs()[0];
        ASSERT_EQ(job.Pages.size(), c.Pages) << c.Entries << " entries";
        const auto first = Texts(job.Pages[0]);
        EXPECT_EQ(first[0], "Address Book");
        EXPECT_EQ(CountOf(first, "P1 X"), 1);
        int onFirst = 0;
        for (int i = 1; i <= c.Entries; ++i) onFirst += CountOf(first, "P" + std::to_string(i) + " X");
        EXPECT_EQ(onFirst, std::min(full, c.Entries));
        const auto& last = job.Pages.back();
        EXPECT_EQ(last.Calls[0].Kind, "Rectangle");
        if (c.OnLast == 0) EXPECT_EQ(last.Calls.size(), 1u) << "only the frame";
        // Every line starts inside the frame.
        for (const auto& page : job.Pages)
            for (const auto& call : page.Calls)
                if (call.Kind == "TextOut") EXPECT_GT(call.Coords[1], -1000) << call.Text;
    }
}

// The organizer page is cut out along its frame: every address entry, its
// separator included, stays inside it on every size, and a page takes as many
// entries as fit (the next one would have crossed the frame).
TEST_F(Pages, AddressEntriesStayInsideTheFrameOnEverySize) {
    const int count = 40;
    for (int i = 1; i <= count; ++i) AddAddress("P" + std::to_string(i), "X");
    tk::Printer& p = tk::Printer::Instance();
    for (int size = 0; size < OrganizerSizeCount; ++size) {
        SCOPED_TRACE("size " + std::to_string(size));
        const TPageRect r = OrganizerRect(size);
        p.ClearJobs();
        PrintAddressBook(p, UserData, r);
        ASSERT_EQ(Jobs().size(), 1u);
        const auto& job = Jobs()[0];
        const int h = LineHeight(job, r);
        ASSERT_GT(job.Pages.size(), 2u);
        int entries = 0;
        for (size_t n = 0; n < job.Pages.size(); ++n) {
            int lowestLine = 0;
            for (const auto& c : job.Pages[n].Calls) {
                if (c.Kind == "TextOut") EXPECT_GE(c.Coords[1] - h, -r.B) << "page " << n + 1 << ": " << c.Text;
                if (c.Kind == "LineTo") {
                    EXPECT_GE(c.Coords[1], -r.B) << "page " << n + 1;
                    lowestLine = std::min(lowestLine, c.Coords[1]);
                }
                if (c.Kind == "TextOut" && c.Text.ends_with(" X")) ++entries;
            }
            if (n + 1 < job.Pages.size()) EXPECT_LT(lowestLine - 7 * h, -r.B) << "room left on page " << n + 1;
        }
        EXPECT_EQ(entries, count);
    }
}

TEST_F(Pages, CalendarPagesStretchOntoPortraitOrLandscape) {
    tk::Printer& p = tk::Printer::Instance();
    tk::Bitmap pic(100, 50);
    for (int size = 0; size < OrganizerSizeCount; ++size) {
        const TPageRect r = OrganizerRect(size);
        p.ClearJobs();
        PrintViewPage(p, twDaily, pic, r);
        PrintViewPage(p, twWeekly, pic, r);
        PrintViewPage(p, twMonthly, pic, r);
        ASSERT_EQ(Jobs().size(), 3u);
        const std::vector<int> portrait = {r.L, -r.T, r.R, -r.B}, landscape = {r.L, -r.T, r.B, -r.R};
        const struct {
            const char* Title;
            tk::TPrinterOrientation O;
            std::vector<int> Rect;
        } want[] = {{"Daily Schedule", tk::poPortrait, portrait},
                    {"Weekly Schedule", tk::poLandscape, landscape},
                    {"Monthly Schedule", tk::poLandscape, landscape}};
        for (int i = 0; i < 3; ++i) {
            const auto& job = Jobs()[size_t(i)];
            EXPECT_EQ(job.Title, want[i].Title);
            EXPECT_EQ(job.Orientation, want[i].O);
            ASSERT_EQ(job.Pages.size(), 1u);
            ASSERT_EQ(job.Pages[0].Calls.size(), 1u);
            EXPECT_EQ(job.Pages[0].Calls[0].Kind, "StretchDraw");
            EXPECT_EQ(job.Pages[0].Calls[0].Coords, want[i].Rect);
        }
        EXPECT_EQ(p.Orientation(), tk::poPortrait);
    }
    // A failing printer leaves it in portrait too.
    p.SetFailJobs(true);
    EXPECT_THROW(PrintViewPage(p, twWeekly, pic, Letter), tk::EPrinterError);
    EXPECT_EQ(p.Orientation(), tk::poPortrait);
    EXPECT_FALSE(p.Printing());
}

// The to-do list, the address book and the daily page are laid out on the
// portrait page: after a landscape choice in the printer setup their bottom
// lines would fall off the page.
TEST_F(Pages, PortraitDocumentsPrintUprightAfterALandscapeSetup) {
    tk::Printer& p = tk::Printer::Instance();
    for (int i = 0; i < 60; ++i) AddToDo("item " + std::to_string(i));
    AddAddress("Ann", "Lee");
    const struct {
        const char* Title;
        std::function<void()> Print;
    } docs[] = {
        {"To Do List", [&] { PrintToDoList(p, UserData, Letter); }},
        {"Address Book", [&] { PrintAddressBook(p, UserData, Letter); }},
        {"Daily Schedule", [&] { PrintViewPage(p, twDaily, tk::Bitmap(100, 150), Letter); }},
    };
    for (const auto& d : docs) {
        SCOPED_TRACE(d.Title);
        p.ClearJobs();
        p.SetOrientation(tk::poLandscape);
        d.Print();
        ASSERT_EQ(Jobs().size(), 1u);
        EXPECT_EQ(Jobs()[0].Title, d.Title);
        EXPECT_EQ(Jobs()[0].Orientation, tk::poPortrait);
    }
}

// Full tables print every record once and end (a 16-bit counter running to the
// count would wrap at 65535 and never stop).
TEST_F(Pages, FullTablesPrintEveryRecordAndEnd) {
    TToDoRec t{};
    t.Text = "x";
    TAddressRec a{};
    a.LastName = "y";
    for (size_t i = 1; i <= MaxTableItems; ++i) {
        t.ItemNo = static_cast<uint16_t>(i);
        UserData.ToDos.InsertCopy(i, t);
        UserData.Addresses.InsertCopy(i, a);
    }
    UserData.ToDoCount = UserData.AddrCount = MaxTableItems;
    tk::Printer& p = tk::Printer::Instance();
    PrintToDoList(p, UserData, Letter);
    PrintAddressBook(p, UserData, Letter);
    ASSERT_EQ(Jobs().size(), 2u);
    EXPECT_GT(Jobs()[0].Pages.size(), 1000u);
    EXPECT_GT(Jobs()[1].Pages.size(), 1000u);
}
