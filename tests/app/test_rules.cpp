// The main window's widget-free rules: 3:2 resizing, menu enabling, the weekly
// check, the thumbnail grid, photograph names, the image change with its CD
// lookup, and the description reader.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "dates/Dates.h"
#include "data/Settings.h"
#include "main/Descriptions.h"
#include "main/ImageCatalog.h"
#include "main/MainRules.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Drives.h"

// An edge is compared with the last width: if w differs from it, the width was dragged and the
// height becomes two thirds of it (900 gives 600). If w equals it, the height was dragged and the
// width becomes one and a half times it (400 gives 600). Exact halves go to the even number, so
// 601.5 becomes 602 but 604.5 becomes 604.
TEST(MainRules, AspectRule) {
    struct Case { const char* what; int w, h, last; TClientSize want; } cases[] = {
        {"width dragged: height follows", 900, 100, 768, {900, 600}},
        {"width dragged, thirds round", 800, 10, 0, {800, 533}},
        {"width dragged, two thirds round up", 801, 10, 0, {801, 534}},
        {"height dragged: width follows", 768, 400, 768, {600, 400}},
        {"half rounds to even (601.5)", 500, 401, 500, {602, 401}},
        {"half rounds to even (604.5)", 500, 403, 500, {604, 403}},
    };
    for (auto& c : cases) EXPECT_EQ(AspectClientSize(c.w, c.h, c.last), c.want) << c.what;
}

// The 3:2 size is worked out first and shrunk only if it does not fit. A height of 1003 asks for
// 1504 wide; with 1280 available the width becomes 1280 and the height 853. On the wide screen
// 1900 asks for a height of 1267, over the 1000 limit, so the height decides and gives 1500. A
// limit of 0 means the room is not known and nothing is cut.
TEST(MainRules, AspectRuleKeepsTheWindowOnTheScreen) {
    struct Case { const char* what; int w, h, last, maxW, maxH; TClientSize want; } cases[] = {
        {"un-maximised on 1280x1024: the width from the height is too wide", 1280, 1003, 1280, 1280, 1003, {1280, 853}},
        {"width dragged past the screen", 1600, 10, 0, 1280, 1003, {1280, 853}},
        {"a wide screen: the height limits", 1900, 10, 0, 1920, 1000, {1500, 1000}},
        {"fits: unchanged", 900, 100, 768, 1280, 1003, {900, 600}},
        {"room unknown", 1280, 1003, 1280, 0, 0, {1504, 1003}},
    };
    for (auto& c : cases) EXPECT_EQ(AspectClientSize(c.w, c.h, c.last, c.maxW, c.maxH), c.want) << c.what;
}

// One input record is changed step by step, so each block builds on what the earlier ones left
// set. CatalogIndex counts from 0: with 53 entries, 52 is the last.
TEST(MainRules, MenuEnabling) {
    TMenuInputs in;
    in.UserLoaded = true;
    in.CatalogCount = 53;
    in.CatalogIndex = 0;
    TMenuState s = ComputeMenuState(in);
    EXPECT_TRUE(s.NextImageEnabled);
    EXPECT_FALSE(s.PreviousImageEnabled);
    EXPECT_FALSE(s.RemoveWallpaperEnabled);
    EXPECT_FALSE(s.FindNextEnabled);
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(s.ViewEnabled[k]) << "no window of kind " << k << " yet";
    EXPECT_FALSE(s.ScheduleEnabled);

    in.CatalogIndex = 52;
    s = ComputeMenuState(in);
    EXPECT_FALSE(s.NextImageEnabled) << "photograph 53 is the last";
    EXPECT_TRUE(s.PreviousImageEnabled);

    in.CatalogCount = 0;
    in.CatalogIndex = -1;
    s = ComputeMenuState(in);
    EXPECT_FALSE(s.NextImageEnabled) << "all photographs on the CD";
    EXPECT_FALSE(s.PreviousImageEnabled);

    // An index of -1 is not enough to switch Next off: the same -1 with an empty catalogue gave
    // false above. The count tells the two cases apart.
    in.CatalogCount = 5;
    in.CatalogIndex = -1;
    s = ComputeMenuState(in);
    EXPECT_TRUE(s.NextImageEnabled) << "a current photograph outside the catalogue: next goes on";

    in.WallPaper = "/home/u/zelta/ZelWallp.bmp";
    in.HaveFind = true;
    in.FindText = "x";
    // Kind 0 is both available and open, kind 3 open only. The tick follows ToolWinOpen, while
    // enabling needs ToolWinAvailable, so kind 3 ends up ticked but disabled.
    in.ToolWinAvailable[0] = true;
    in.ToolWinOpen[0] = true;
    in.ToolWinOpen[3] = true;
    s = ComputeMenuState(in);
    EXPECT_TRUE(s.RemoveWallpaperEnabled);
    EXPECT_TRUE(s.FindEnabled);
    EXPECT_TRUE(s.FindNextEnabled);
    EXPECT_TRUE(s.ViewEnabled[0]);
    EXPECT_FALSE(s.ViewEnabled[3]);
    EXPECT_TRUE(s.ViewChecked[0]);
    EXPECT_TRUE(s.ViewChecked[3]);
    EXPECT_FALSE(s.ViewChecked[1]);

    // HaveFind and ToolWinAvailable[0] stay set here, so the missing user alone must turn off Find
    // and the View entry.
    in.FindText.clear();
    in.UserLoaded = false;
    s = ComputeMenuState(in);
    EXPECT_FALSE(s.FindNextEnabled);
    EXPECT_FALSE(s.FindEnabled) << "nothing to search before a user is loaded";
    EXPECT_FALSE(s.ViewEnabled[0]);
}

namespace {
// Dates count in days, so the hour is added as a fraction: 12 gives 0.5. Dividing by 24.0 rather
// than 24 matters, since integer division would drop every hour below 24.
TDateStamp Day(int y, int m, int d, int hour = 12) { return MakeDate(y, m, d) + hour / 24.0; }
} // namespace

// The check compares the week of the given day with Prefs.ImageWeek. It returns 0 when there is
// nothing to ask, otherwise the new week, whatever the answer. The new week is stored in both
// cases; the callback runs only on Yes.
TEST(WeeklyCheck, AsksOncePerWeekChange) {
    tk::ScriptedMessages msgs;
    TUserData data;
    data.Prefs.WeekStart = 2; // Monday
    data.Prefs.ImageWeek = WeekOfYear(Day(2026, 3, 1), 2); // a Sunday
    std::vector<int> changed;
    auto change = [&](int w) { changed.push_back(w); };

    EXPECT_EQ(WeeklyImageCheck(data, Day(2026, 3, 1, 23), 0, change), 0) << "same week";
    EXPECT_TRUE(msgs.Calls.empty());

    // Answers are queued before the call that shows the box, because the check asks and gets its
    // reply within that one call.
    msgs.Answer(tk::mrYes);
    int monday = WeekOfYear(Day(2026, 3, 2), 2);
    EXPECT_EQ(WeeklyImageCheck(data, Day(2026, 3, 2, 0), 0, change), monday) << "Sunday to Monday";
    ASSERT_EQ(msgs.Calls.size(), 1u);
    EXPECT_EQ(msgs.Calls[0].Text, NewWeekQuestion);
    EXPECT_EQ(msgs.Calls[0].Type, tk::mtConfirmation);
    EXPECT_EQ(msgs.Calls[0].Buttons, tk::mbYesNo);
    EXPECT_EQ(changed, std::vector<int>{monday});
    EXPECT_EQ(data.Prefs.ImageWeek, monday);

    EXPECT_EQ(WeeklyImageCheck(data, Day(2026, 3, 4), 0, change), 0) << "asked once per change";
    EXPECT_EQ(msgs.Calls.size(), 1u);

    // Answered No: remembered all the same, so it does not come back.
    msgs.Answer(tk::mrNo);
    int later = WeekOfYear(Day(2026, 3, 25), 2);
    EXPECT_EQ(WeeklyImageCheck(data, Day(2026, 3, 25), 0, change), later) << "three weeks away: current week";
    EXPECT_EQ(changed.size(), 1u);
    EXPECT_EQ(WeeklyImageCheck(data, Day(2026, 3, 25), 0, change), 0);
    EXPECT_EQ(msgs.Calls.size(), 2u);
    EXPECT_TRUE(msgs.Unexpected.empty());
}

// The third argument is the catalogue index of the photograph on show, one less than its number.
// Index 0 therefore already suits week 1: no question is asked, but ImageWeek still moves from 53
// to 1. A null callback is enough here because no question is answered Yes.
TEST(WeeklyCheck, WeekPhotographAlreadyShownOrWeekStartSunday) {
    tk::ScriptedMessages msgs;
    TUserData data;
    data.Prefs.WeekStart = 1; // Sunday
    // 2028 starts on a Saturday: 1 January is week 1 with week start Sunday.
    data.Prefs.ImageWeek = 53;
    ASSERT_EQ(WeekOfYear(Day(2028, 1, 1), 1), 1);
    EXPECT_EQ(WeeklyImageCheck(data, Day(2028, 1, 1), 0, nullptr), 0) << "photograph 1 is catalogue entry 0";
    EXPECT_EQ(data.Prefs.ImageWeek, 1);
    EXPECT_TRUE(msgs.Calls.empty());
    // Saturday to Sunday changes the week (the first Sunday still counts as week 1).
    EXPECT_EQ(WeeklyImageCheck(data, Day(2028, 1, 8), 0, nullptr), 0);
    msgs.Answer(tk::mrNo);
    // Week 2 wants photograph 2, index 1, while index 0 is shown, so this time the question does
    // come.
    EXPECT_EQ(WeeklyImageCheck(data, Day(2028, 1, 9), 0, nullptr), 2);
    EXPECT_EQ(msgs.Calls.size(), 1u);
}

// Cells run in rows of eight, 78 pixels apart across and 54 down, starting at 2,2. Each frame is
// 76 by 52 with right and bottom exclusive, so x 77 still hits cell 1, and 78 and 79 fall in the
// gap. Cell 12 is column 3 of row 1 counted from 0: left 2 + 3 * 78 = 236, top 2 + 54 = 56. The
// thumbnail sits 2 pixels inside the frame. Places after cell 53 in the last row give 0.
TEST(SheetGrid, HitTestAndGeometry) {
    struct Case { int x, y, cell; } cases[] = {
        {2, 2, 1},   {77, 53, 1}, {78, 10, 0}, {79, 10, 0}, {80, 10, 2},   {0, 0, 0},  {10, 54, 0},
        {10, 55, 0}, {10, 56, 9}, {545, 2, 7}, {546, 2, 0}, {547, 2, 0}, {548, 2, 8}, {623, 53, 8}, {624, 2, 0},
        {314, 326, 53}, {389, 377, 53}, {392, 330, 0}, {620, 370, 0}, {2, 326, 49},
    };
    for (auto& c : cases) EXPECT_EQ(SheetCellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
    EXPECT_EQ(SheetCellFrame(12), (TRect{236, 56, 312, 108}));
    EXPECT_EQ(SheetCellThumb(12), (TRect{238, 58, 310, 106}));
    EXPECT_EQ(SheetCellFrame(53), (TRect{314, 326, 390, 378}));
}

TEST(ImageCatalog, NamesAndNumbers) {
    EXPECT_EQ(PhotoFileName(7), "img07.bmp");
    EXPECT_EQ(PhotoFileName(53), "img53.bmp");
    EXPECT_EQ(PhotoNumberOf("img01.bmp"), 1);
    EXPECT_EQ(PhotoNumberOf("IMG53.BMP"), 53);
    EXPECT_THROW(PhotoNumberOf("imgx1.bmp"), EConvertError);
    EXPECT_THROW(PhotoNumberOf("img"), EConvertError);

    TempProgramDir dir;
    EXPECT_EQ(CurrentImageFile(), "img01.bmp") << "default without a settings file";
    // Only "img", two digits and ".bmp" in either case make a catalogue entry: "img1.bmp" has one
    // digit too few. Names keep their case on disk and come back sorted, not in the order written.
    for (auto n : {"img02.bmp", "IMG01.BMP", "zelta.bmp", "zelwallp.bmp", "img1.bmp", "images.BMP"}) dir.Write(n, "x");
    auto cat = PhotoCatalog(dir.Dir);
    EXPECT_EQ(cat, (std::vector<std::string>{"IMG01.BMP", "img02.bmp"}));
    // The lookup ignores case, since the entry is stored as "IMG01.BMP".
    EXPECT_EQ(CatalogIndexOf(cat, "img01.bmp"), 0);
    EXPECT_EQ(CatalogIndexOf(cat, "img02.bmp"), 1);
    EXPECT_EQ(CatalogIndexOf(cat, "img03.bmp"), -1);
}

// The drive table is shared by the whole process, so it is saved before each test and put back in
// TearDown, which also runs after a failed ASSERT. The default table has no CD drive. The "old"
// content of zelta.bmp shows whether the picture was replaced.
class ChangeImage : public ::testing::Test {
protected:
    void SetUp() override {
        Saved = tk::DriveTable();
        tk::SetDriveTable({{'C', "/", tk::dtFixed}});
        dir.Write("zelta.bmp", "old");
    }
    void TearDown() override { tk::SetDriveTable(Saved); }
    TempProgramDir dir;
    tk::ScriptedMessages msgs;
    std::vector<tk::DriveEntry> Saved;
    int reloads = 0;
    std::function<void()> reload = [this] { ++reloads; };
};

// The photograph is copied over zelta.bmp, then recorded and reloaded. The file is found whatever
// its case, but the setting gets the lower-case form of the name.
TEST_F(ChangeImage, FromProgramDirectory) {
    dir.Write("IMG05.BMP", "five");
    EXPECT_TRUE(ChangeImageTo(5, reload));
    EXPECT_EQ(dir.Read("zelta.bmp"), "five");
    EXPECT_EQ(Settings().ReadString("DESKTOP", "ImageFile", ""), "img05.bmp");
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(ChangeImageTo(0, reload)) << "0 only reloads";
    EXPECT_EQ(reloads, 2);
    EXPECT_TRUE(msgs.Calls.empty());
}

// The setting is given a value beforehand so that an early write, made before the copy is known to
// work, would show up.
TEST_F(ChangeImage, NoCdDriveWarnsAndKeepsTheImage) {
    Settings().WriteString("DESKTOP", "ImageFile", "img04.bmp");
    EXPECT_FALSE(ChangeImageTo(9, reload));
    ASSERT_EQ(msgs.Calls.size(), 1u);
    EXPECT_EQ(msgs.Calls[0].Text, "The image can`t be changed because You have`t installed CD drive.");
    EXPECT_EQ(msgs.Calls[0].Type, tk::mtWarning);
    EXPECT_EQ(msgs.Calls[0].Buttons, tk::mbOK);
    EXPECT_EQ(dir.Read("zelta.bmp"), "old");
    EXPECT_EQ(Settings().ReadString("DESKTOP", "ImageFile", ""), "img04.bmp") << "still the photograph shown";
    EXPECT_EQ(reloads, 0);
}

// Both CD drives hold photograph 9 with different content, and E stands before D in the table, so
// the content copied shows which drive was picked.
TEST_F(ChangeImage, FromTheFirstCdDrive) {
    std::filesystem::create_directories(dir.Path("cd"));
    std::filesystem::create_directories(dir.Path("cd2"));
    dir.Write("cd/img09.BMP", "nine");
    dir.Write("cd2/img09.bmp", "wrong");
    tk::SetDriveTable({{'C', "/", tk::dtFixed}, {'E', dir.Path("cd2") + "/", tk::dtCDRom},
                       {'D', dir.Path("cd") + "/", tk::dtCDRom}});
    EXPECT_TRUE(ChangeImageTo(9, reload));
    EXPECT_EQ(dir.Read("zelta.bmp"), "nine") << "letter order decides, not table order";
    EXPECT_EQ(Settings().ReadString("DESKTOP", "ImageFile", ""), "img09.bmp");
    EXPECT_TRUE(msgs.Calls.empty());
}

// The drive's root directory is never created, so the photograph cannot be found. OK makes it look
// again and ask again; Cancel ends the loop with false.
TEST_F(ChangeImage, CdRequestRepeatsUntilCancel) {
    tk::SetDriveTable({{'C', "/", tk::dtFixed}, {'D', dir.Path("nocd") + "/", tk::dtCDRom}});
    msgs.Answer(tk::mrOk);
    msgs.Answer(tk::mrCancel);
    EXPECT_FALSE(ChangeImageTo(3, reload));
    ASSERT_EQ(msgs.Calls.size(), 2u);
    EXPECT_EQ(msgs.Calls[0].Text, "Please insert the ZELTA CD in your CD ROM drive\rand then press \"OK\" button.");
    EXPECT_EQ(msgs.Calls[0].Type, tk::mtConfirmation);
    EXPECT_EQ(msgs.Calls[0].Buttons, tk::mbOKCancel);
    EXPECT_EQ(dir.Read("zelta.bmp"), "old");
    EXPECT_EQ(Settings().ReadString("DESKTOP", "ImageFile", "none"), "none") << "nothing written";
    EXPECT_EQ(reloads, 0);
}

namespace {
std::string Lines(std::initializer_list<std::string> ls) {
    std::string s;
    for (auto& l : ls) s += l + "\r\n";
    return s;
}
} // namespace

// A description runs from the line after its own marker to the line with the next number's marker,
// or to the end of the text if there is none.
TEST(ImageDescriptionText, Markers) {
    std::string file;
    for (int n = 1; n <= 53; ++n) file += Lines({"No:" + std::to_string(n) + " Title " + std::to_string(n), "Text of " + std::to_string(n)});
    file += "\x1a";
    EXPECT_EQ(DescriptionFromText(file, 1), "Text of 1\r\n") << "photograph 1 stops at No:2, not at No:10";
    EXPECT_EQ(DescriptionFromText(file, 12), "Text of 12\r\n") << "marker line with a title is not shown";
    EXPECT_EQ(DescriptionFromText(file, 19), "Text of 19\r\n");
    EXPECT_EQ(DescriptionFromText(file, 53), "Text of 53\r\n") << "to the end of the file, Ctrl-Z dropped";
    EXPECT_EQ(DescriptionFromText(file, 54), "") << "no marker: empty";

    // Markers out of order: photograph 1 then finds No:10's line first.
    std::string odd = Lines({"No:10", "ten", "No:1", "one", "No:2"});
    // "No:1" is matched as the start of a line, so "No:10" satisfies it. Reading then goes on to
    // "No:2" and takes the real "No:1" line along as text.
    EXPECT_EQ(DescriptionFromText(odd, 1), "ten\r\nNo:1\r\none\r\n");

    std::string long600(600, 'a');
    // The odd character in the middle makes a lost or repeated piece of the long line visible,
    // beyond a mere change in length.
    long600[300] = 'b';
    std::string withLong = Lines({"No:4", "short", long600, "No:5", "x"});
    EXPECT_EQ(DescriptionFromText(withLong, 4), "short\r\n" + long600 + "\r\n") << "one line, one line end";
    // A line of exactly 253 characters keeps its line end too.
    std::string l253(253, 'z');
    EXPECT_EQ(DescriptionFromText(Lines({"No:4", l253, "No:5"}), 4), l253 + "\r\n");
    // Lines ended by LF alone.
    EXPECT_EQ(DescriptionFromText("No:4\nfour\nNo:5\n", 4), "four\r\n");

    // 200 lines of 98 characters plus line ends make 20000 characters, with no "No:2" to stop at,
    // so only the length limit ends the text.
    std::string huge = "No:1\r\n";
    for (int i = 0; i < 200; ++i) huge += std::string(98, 'q') + "\r\n";
    EXPECT_EQ(DescriptionFromText(huge, 1).size(), MaxDescriptionLength) << "cut, never past the buffer";
}

// A missing file yields a message in place of the description rather than an exception. The file
// is read afresh on each call, so the text written afterwards is found, and lines before the
// marker are passed over.
TEST(ImageDescriptionText, FromTheFile) {
    TempProgramDir dir;
    EXPECT_EQ(ReadImageDescription(3), "Description file ZELTA.TXT is missing!");
    dir.Write("ZELTA.TXT", Lines({"[About]", "ProductName=x", "No:3 Lake", "Still water", "No:4"}));
    EXPECT_EQ(ReadImageDescription(3), "Still water\r\n");
}
