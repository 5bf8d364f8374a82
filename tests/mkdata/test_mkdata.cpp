// The installation data: moon phases against published dates, holiday and moon
// lines read back with the program's own rules, the descriptions file, the sound,
// the help file, and whole runs of the mkdata tool (complete, deterministic, kept
// on a second run, photographs 8-bit 1536 x 1024).
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/PictureFolder.h"
#include "Extras.h"
#include "Moons.h"
#include "Photo.h"
#include "Settings.h"
#include "art/Art.h"
#include "dates/Dates.h"
#include "calendar/Holidays.h"
#include "data/Settings.h"
#include "toolkit/core/Paths.h"
#include "main/Descriptions.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Help.h"

namespace fs = std::filesystem;

namespace {

struct Ymd {
    int Y, M, D;
};

// The time of day is dropped, so the difference of two results is a number of whole days, across
// month and year ends too.
long DayNumber(int y, int m, int d) { return static_cast<long>(MakeDate(y, m, d)); }

// Published dates (universal time) of new and full moons.
struct PhaseCase {
    const char* Name;
    mk::MoonPhase Phase;
    int Year;
    // Must be in ascending order, because the test pairs these dates with the computed ones by
    // position.
    std::vector<Ymd> Dates;
};

// The lists differ in length on purpose. 2020 has 13 full moons, two of them in October, and 2026
// has two in May, so a method that assumes one of each phase in a month fails on the count.
const PhaseCase PublishedPhases[] = {
    {"full moons 2000", mk::MoonPhase::Full, 2000,
     {{2000, 1, 21}, {2000, 2, 19}, {2000, 3, 20}, {2000, 4, 18}, {2000, 5, 18}, {2000, 6, 16}, {2000, 7, 16},
      {2000, 8, 15}, {2000, 9, 13}, {2000, 10, 13}, {2000, 11, 11}, {2000, 12, 11}}},
    {"full moons 2020", mk::MoonPhase::Full, 2020,
     {{2020, 1, 10}, {2020, 2, 9}, {2020, 3, 9}, {2020, 4, 8}, {2020, 5, 7}, {2020, 6, 5}, {2020, 7, 5},
      {2020, 8, 3}, {2020, 9, 2}, {2020, 10, 1}, {2020, 10, 31}, {2020, 11, 30}, {2020, 12, 30}}},
    {"full moons 2026", mk::MoonPhase::Full, 2026,
     {{2026, 1, 3}, {2026, 2, 1}, {2026, 3, 3}, {2026, 4, 2}, {2026, 5, 1}, {2026, 5, 31}, {2026, 6, 29},
      {2026, 7, 29}, {2026, 8, 28}, {2026, 9, 26}, {2026, 10, 26}, {2026, 11, 24}, {2026, 12, 24}}},
    {"new moons 2026", mk::MoonPhase::New, 2026,
     {{2026, 1, 18}, {2026, 2, 17}, {2026, 3, 19}, {2026, 4, 17}, {2026, 5, 16}, {2026, 6, 15}, {2026, 7, 14},
      {2026, 8, 12}, {2026, 9, 11}, {2026, 10, 10}, {2026, 11, 9}, {2026, 12, 9}}},
    {"first quarters 2026", mk::MoonPhase::FirstQuarter, 2026,
     {{2026, 1, 26}, {2026, 2, 24}, {2026, 3, 25}, {2026, 4, 24}, {2026, 5, 23}, {2026, 6, 21}, {2026, 7, 21},
      {2026, 8, 20}, {2026, 9, 18}, {2026, 10, 18}, {2026, 11, 17}, {2026, 12, 17}}},
    {"last quarters 2026", mk::MoonPhase::LastQuarter, 2026,
     {{2026, 1, 10}, {2026, 2, 9}, {2026, 3, 11}, {2026, 4, 10}, {2026, 5, 9}, {2026, 6, 8}, {2026, 7, 7},
      {2026, 8, 6}, {2026, 9, 4}, {2026, 10, 3}, {2026, 11, 1}, {2026, 12, 1}, {2026, 12, 30}}},
};

TEST(Moons, MatchPublishedDatesWithinADay) {
    for (const PhaseCase& c : PublishedPhases) {
        std::vector<Ymd> got;
        for (const auto& p : mk::PhasesInYears(c.Year, c.Year))
            if (p.Phase == c.Phase) got.push_back({p.Year, p.Month, p.Day});
        // The count has to be exact before dates are compared, as one missing phase would shift
        // all later pairs. The tolerance of a day applies to dates only.
        ASSERT_EQ(got.size(), c.Dates.size()) << c.Name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_LE(std::labs(DayNumber(got[i].Y, got[i].M, got[i].D) - DayNumber(c.Dates[i].Y, c.Dates[i].M, c.Dates[i].D)), 1)
                << c.Name << " #" << i + 1 << ": " << got[i].M << "/" << got[i].D;
    }
}

TEST(Moons, PhasesFollowEachOtherInOrderAboutAWeekApart) {
    auto all = mk::PhasesInYears(mk::FirstDataYear, mk::LastDataYear);
    // There are about 12.37 lunar months in a year and so about 49.5 phases; more than 290 of them
    // means a span of nearly six years or longer.
    ASSERT_GT(all.size(), 290u);
    for (size_t i = 1; i < all.size(); ++i) {
        // The check relies on MoonPhase being numbered 0 to 3 in the order the phases occur. After
        // 3 the remainder brings it back to 0, so the cycle closes.
        EXPECT_EQ((static_cast<int>(all[i - 1].Phase) + 1) % 4, static_cast<int>(all[i].Phase)) << i;
        double gap = all[i].Jde - all[i - 1].Jde;
        // A quarter of the 29.53-day month is about 7.4 days, but the moon's speed varies, hence
        // the wide limits. A skipped phase would leave a gap of about two weeks and fail.
        EXPECT_GT(gap, 5.8) << i;
        EXPECT_LT(gap, 9.0) << i;
    }
}

// ---- the settings file, read back as the program reads it ----

class SettingsFile : public ::testing::Test {
protected:
    // Runs before each test of the class, so a test finds a freshly written settings file. The
    // process number in the directory name keeps test programs that run at the same time apart.
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("mkdata_ini_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        Path = (Dir / "zelta.INI").string();
        std::string t = mk::SettingsText("img01.bmp");
        tk::SafeWriteFile(Path, t.data(), t.size());
    }
    void TearDown() override { fs::remove_all(Dir); }
    // Every entry of a section through the program's own line rule.
    std::vector<TEventRec> Entries(const std::string& section, uint8_t type, int& lines) {
        tk::IniFile ini(Path);
        std::vector<TEventRec> out;
        // The count comes from the file and is handed back through lines, so callers can compare
        // it with what they expect.
        lines = static_cast<int>(ini.ReadInteger(section, "Count", 0));
        for (int i = 1; i <= lines; ++i) {
            std::string line = ini.ReadString(section, std::to_string(i), "");
            EXPECT_LE(line.size(), 127u) << section << " " << i;
            TEventRec e{};
            // A line that does not parse is reported but still added, so the result has as many
            // entries as lines says and a single bad line does not hide the ones after it.
            EXPECT_TRUE(ParseGeneratedLine(line, type, e)) << section << " " << i << ": " << line;
            out.push_back(e);
        }
        return out;
    }
    fs::path Dir;
    std::string Path;
};

TEST_F(SettingsFile, DesktopImageAndHolidaySets) {
    tk::IniFile ini(Path);
    EXPECT_EQ(ini.ReadString("DESKTOP", "ImageFile", ""), "img01.bmp");
    long sets = ini.ReadInteger("Holidays", "Count", 0);
    ASSERT_GE(sets, 3);
    int moonLines = 0;
    auto moons = Entries("MOONS", MoonType, moonLines);
    ASSERT_GT(moonLines, 0);
    for (long s = 1; s <= sets; ++s) {
        std::string name = ini.ReadString("Holidays", std::to_string(s), "");
        ASSERT_FALSE(name.empty());
        EXPECT_LE(name.size(), 51u);
        int n = 0;
        // The name of a set is also the name of the section that holds its lines, so the list
        // under Holidays and the sections must agree.
        auto entries = Entries(name, HolidayType, n);
        EXPECT_GE(n, 20) << name;
        // The limit applies to one set plus the moon lines, because a user has a single set chosen
        // at a time.
        EXPECT_LT(n + moonLines, 400) << name << ": a new user's generated events";
        for (const auto& e : entries) {
            EXPECT_TRUE(e.Recurrence == 0 || e.Recurrence == 6);
            EXPECT_LE(e.IconNo, 32) << "an icon with a picture";
        }
    }
}

TEST_F(SettingsFile, MoonEntriesCarryTheirOwnIcons) {
    int n = 0;
    auto moons = Entries("MOONS", MoonType, n);
    std::set<int> icons;
    for (const auto& e : moons) {
        EXPECT_EQ(e.Recurrence, 0);
        icons.insert(e.IconNo);
        const std::string d = e.Descript.str();
        // A description that is none of the four phase names gives -1, so it fails the comparison
        // below instead of passing unnoticed.
        int want = d == "New Moon" ? art::IconNewMoon
                   : d == "First Quarter" ? art::IconFirstQuarter
                   : d == "Full Moon" ? art::IconFullMoon
                   : d == "Last Quarter" ? art::IconLastQuarter : -1;
        EXPECT_EQ(e.IconNo, want) << d;
    }
    // Four different icons also prove that all four phases occur in the file.
    EXPECT_EQ(icons.size(), 4u);
    // the first full moon of the span is that of 3 January 2026
    bool found = false;
    // Only the first match is looked at, so this also checks that the lines start with the
    // earliest full moon.
    for (const auto& e : moons)
        if (e.Descript.str() == "Full Moon") {
            EXPECT_EQ(static_cast<long>(e.DateTime), DayNumber(2026, 1, 3));
            found = true;
            break;
        }
    EXPECT_TRUE(found);
}

TEST_F(SettingsFile, MovableFeastsFallOnTheirDays) {
    struct Case {
        const char* Set;
        const char* Feast;
        Ymd Date;
    };
    // Several dates sit on the edge of their rule. 25 May 2026 is itself a Monday, so Victoria Day
    // falls on the 18th, while in 2027 it is the 24th. November 2028 has five Thursdays, and
    // Thanksgiving is the fourth, the 23rd. Others hang on Easter: with 5 April 2026, Christi
    // Himmelfahrt is 39 days later, 14 May, and Mothering Sunday 21 days earlier, 15 March.
    const Case cases[] = {
        {"United States", "Easter Sunday", {2026, 4, 5}},     {"United States", "Easter Sunday", {2027, 3, 28}},
        {"United States", "Easter Sunday", {2031, 4, 13}},    {"United States", "Thanksgiving Day", {2026, 11, 26}},
        {"United States", "Thanksgiving Day", {2028, 11, 23}}, {"United States", "Memorial Day", {2026, 5, 25}},
        {"United States", "Election Day", {2028, 11, 7}},     {"United Kingdom", "Good Friday", {2026, 4, 3}},
        {"United Kingdom", "Spring Bank Holiday", {2027, 5, 31}}, {"Canada", "Victoria Day", {2026, 5, 18}},
        {"Canada", "Thanksgiving", {2026, 10, 12}},           {"Germany", "Pfingstmontag", {2026, 5, 25}},
        {"Canada", "Victoria Day", {2027, 5, 24}},            {"United Kingdom", "Mothering Sunday", {2026, 3, 15}},
        {"United Kingdom", "Remembrance Sunday", {2026, 11, 8}}, {"Germany", "Christi Himmelfahrt", {2026, 5, 14}},
        {"Germany", "Rosenmontag", {2027, 2, 8}},             {"United States", "Martin Luther King Jr. Day", {2027, 1, 18}},
    };
    for (const Case& c : cases) {
        int n = 0;
        bool found = false;
        // A feast can stand in the file once for each year, so name and date must both match. The
        // entries are dated ones without recurrence, since the day moves from year to year.
        for (const auto& e : Entries(c.Set, HolidayType, n))
            if (e.Descript.str() == c.Feast && static_cast<long>(e.DateTime) == DayNumber(c.Date.Y, c.Date.M, c.Date.D)) {
                EXPECT_EQ(e.Recurrence, 0);
                found = true;
            }
        EXPECT_TRUE(found) << c.Set << ": " << c.Feast << " " << c.Date.M << "/" << c.Date.D << "/" << c.Date.Y;
    }
}

// A new user registered on this installation, and then each set chosen in turn.
TEST_F(SettingsFile, ANewUserGetsTheFirstSetAndTheMoonsAndEverySetCanBeChosen) {
    // The program directory and the executable's path apply to the whole process. ResetSettings
    // follows once they are set and runs again at the end, so that later tests do not work with
    // settings from this temporary directory.
    tk::SetProgramDir(Dir.string() + "/");
    tk::SetExePath((Dir / "zelta").string());
    ResetSettings();
    tk::IniFile ini(Path);
    TUserData data;
    data.Prefs.ShowMoons = 1;
    // No holiday set has been chosen at this point. The rebuild has to pick the first one and
    // store its name in the preferences, which is checked below.
    RebuildGenerated(data, gkHolidays);
    RebuildGenerated(data, gkMoons);
    const long moons = ini.ReadInteger("MOONS", "Count", 0);
    EXPECT_EQ(data.Prefs.HolidaySet.str(), ini.ReadString("Holidays", "1", ""));
    for (long s = 1; s <= ini.ReadInteger("Holidays", "Count", 0); ++s) {
        const std::string name = ini.ReadString("Holidays", std::to_string(s), "");
        data.Prefs.HolidaySet = name;
        // A rebuild must replace the events of the set chosen before and leave the moons alone.
        // The totals below show both: leftovers from an earlier set would raise EventCount, and
        // lost moons would lower moonEvents.
        RebuildGenerated(data, gkHolidays);
        int holidays = 0, moonEvents = 0;
        for (size_t i = 1; i <= data.EventCount; ++i) {
            holidays += data.Events[i]->EventType == HolidayType;
            moonEvents += data.Events[i]->EventType == MoonType;
        }
        EXPECT_EQ(holidays, ini.ReadInteger(name, "Count", 0)) << name << ": every line became an event";
        EXPECT_EQ(moonEvents, moons) << name;
        EXPECT_EQ(data.EventCount, holidays + moonEvents) << name;
    }
    ResetSettings();
}

TEST(Easter, KnownYears) {
    // The dates range from 23 March 2008 to 25 April 2038, the latest day Easter can fall on, so
    // both ends of the season are covered.
    const Ymd cases[] = {{1996, 4, 7}, {2000, 4, 23}, {2008, 3, 23}, {2011, 4, 24}, {2019, 4, 21}, {2038, 4, 25}};
    for (const Ymd& c : cases) {
        int m, d;
        mk::EasterDate(c.Y, m, d);
        // Month and day are joined into one number, 425 for 25 April, so a single comparison shows
        // both on failure.
        EXPECT_EQ(m * 100 + d, c.M * 100 + c.D) << c.Y;
    }
}

// ---- descriptions ----

std::vector<std::string> CrLfLines(const std::string& t) {
    std::vector<std::string> lines;
    size_t a = 0;
    while (a < t.size()) {
        size_t b = t.find("\r\n", a);
        EXPECT_NE(b, std::string::npos) << "every line ends with CR LF";
        // Without this exit a last line lacking CR LF would never end the loop: npos + 2 wraps
        // round to 1, and the search would start again near the beginning.
        if (b == std::string::npos) break;
        lines.push_back(t.substr(a, b - a));
        a = b + 2;
    }
    return lines;
}

TEST(Descriptions, MarkersAscendAndTheFirstMatchIsTheirOwn) {
    const auto lines = CrLfLines(mk::DescriptionsText());
    for (int n = 1; n <= mk::PhotoCount; ++n) {
        const std::string marker = "No:" + std::to_string(n);
        // The size of the list stands for "not found" and is ruled out by the ASSERT below before
        // the index is used.
        size_t first = lines.size();
        // The search is for a substring, so "No:1" is also found in "No:10" up to "No:19". The
        // right record is found only as long as the shorter number comes first in the file.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(marker) != std::string::npos) {
                first = i;
                break;
            }
        ASSERT_LT(first, lines.size()) << marker;
        EXPECT_EQ(lines[first], marker) << "the substring rule must find photograph " << n << "'s own marker";
        // Guards the two lines read next, the title and the first line of text, in case the marker
        // stands at the very end.
        ASSERT_LT(first + 2, lines.size());
        EXPECT_EQ(lines[first + 1], mk::PhotoInfoOf(n).Title);
        EXPECT_FALSE(lines[first + 2].empty()) << "a line of text after the title";
    }
}

// What the Image Description dialog shows, through the program's own reader.
TEST(Descriptions, TheProgramsReaderShowsEachPhotographsOwnText) {
    const std::string file = mk::DescriptionsText();
    for (int n = 1; n <= mk::PhotoCount; ++n) {
        const mk::PhotoInfo info = mk::PhotoInfoOf(n);
        std::string want = info.Title + "\r\n";
        for (const auto& l : info.Lines) want += l + "\r\n";
        const std::string got = DescriptionFromText(file, n);
        // Only the beginning is compared, since blank lines may follow the text. The searches
        // after it make sure that nothing of another record follows.
        EXPECT_EQ(got.substr(0, want.size()), want) << "photograph " << n;
        EXPECT_EQ(got.find("No:"), std::string::npos) << "photograph " << n << " runs into another record";
        if (n < mk::PhotoCount) {
            EXPECT_EQ(got.find(mk::PhotoInfoOf(n + 1).Title), std::string::npos) << "photograph " << n;
        }
        // ProductName is the key that opens the About section, so finding it would mean that the
        // reader ran out of the descriptions into the settings.
        EXPECT_EQ(got.find("ProductName"), std::string::npos) << "photograph " << n;
    }
    // the last record runs to the end of the file: nothing but blank lines after its text
    const mk::PhotoInfo last = mk::PhotoInfoOf(mk::PhotoCount);
    const std::string tail = DescriptionFromText(file, mk::PhotoCount);
    // Points just behind the last line of text, so the search below looks only at what comes after
    // it.
    const size_t end = tail.find(last.Lines.back()) + last.Lines.back().size();
    EXPECT_EQ(tail.find_first_not_of("\r\n", end), std::string::npos);
}

TEST(Descriptions, AboutSectionReadsAsSettings) {
    fs::path dir = fs::temp_directory_path() / ("mkdata_txt_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "zelta.txt").string();
    std::string t = mk::DescriptionsText();
    tk::SafeWriteFile(path, t.data(), t.size());
    // The same file serves two readers: the descriptions are plain text found by marker, while
    // About is read as a settings section. This test covers the second use.
    tk::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("About", "ProductName", ""), "Zelta CD Calendar");
    EXPECT_FALSE(ini.ReadString("About", "E_MailAdress", "").empty());
    EXPECT_FALSE(ini.ReadString("About", "Compiled", "").empty());
    EXPECT_FALSE(ini.ReadString("About", "TextBy", "").empty());
    long count = ini.ReadInteger("About", "PhotoCount", 0);
    ASSERT_GT(count, 0);
    for (long i = 1; i <= count; ++i) EXPECT_FALSE(ini.ReadString("About", std::to_string(i), "").empty()) << i;
    // The key after the last one must fall back to the default "none". A numbered entry beyond the
    // count would show up here.
    EXPECT_EQ(ini.ReadString("About", std::to_string(count + 1), "none"), "none") << "descriptions stay out of About";
    fs::remove_all(dir);
}

// ---- sound and help ----

TEST(Sound, ShortSoftPcmMono) {
    auto w = mk::PageTurnWav();
    ASSERT_GT(w.size(), 44u);
    // WAV numbers are stored with the low byte first. The shift binds tighter than the |, so bytes
    // 0x22 and 0x56 become 0x5622.
    auto u16 = [&](size_t o) { return w[o] | w[o + 1] << 8; };
    auto u32 = [&](size_t o) { return static_cast<uint32_t>(u16(o) | u16(o + 2) << 16); };
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    // The RIFF size does not count its own eight-byte head, and the data size at offset 40 leaves
    // out all 44 header bytes.
    EXPECT_EQ(u32(4), w.size() - 8);
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);   // PCM
    EXPECT_EQ(u16(22), 1);   // mono
    EXPECT_EQ(u16(34), 16);  // bits
    const uint32_t rate = u32(24), bytes = u32(40);
    EXPECT_EQ(u32(16), 16u);          // the PCM format block
    EXPECT_EQ(u32(28), rate * 2);     // bytes per second
    EXPECT_EQ(u16(32), 2);            // bytes per sample frame
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
    EXPECT_EQ(bytes, w.size() - 44);
    // A mono sample of 16 bits takes two bytes, so half the byte count divided by the rate gives
    // the length in seconds.
    const double seconds = bytes / 2.0 / rate;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 0.5);
    int peak = 0;
    // Samples start behind the 44-byte header. The cast to int16_t restores the sign, and abs
    // works on an int, so even -32768 has a proper positive value.
    for (size_t o = 44; o + 1 < w.size(); o += 2) peak = std::max(peak, std::abs(static_cast<int16_t>(u16(o))));
    EXPECT_GT(peak, 1000) << "audible";
    // The limit works out at 19660, that is 60 percent of full scale.
    EXPECT_LT(peak, 32767 * 6 / 10) << "soft";
}

TEST(Help, ContentsTopicsAndIndexLinkUp) {
    const std::string h = mk::HelpHtml();
    EXPECT_NE(h.find("id=\"contents\""), std::string::npos);
    EXPECT_NE(h.find("id=\"howtouse\""), std::string::npos);
    EXPECT_NE(h.find("<ul id=\"index\">"), std::string::npos);
    // a topic for every menu command and window
    for (const char* title : {"File: Print", "File: Exit", "Edit: Find", "Edit: Find Next", "Edit: Schedule Event",
                              "Edit: Preferences", "Image: Change Image", "Next Image", "Set Image As Wallpaper",
                              "Image: Puzzle", "View: To Do List", "View: Address Book", "View: Daily", "View: Weekly",
                              "View: Monthly", "View: Image", "View: Description", "How to use Help",
                              "Help: About CD Calendar", "Reminders", "Recurring events", "The main window",
                              "Previous Image", "Remove Zelta Wallpaper", "Help: Contents", "Search for Help On",
                              "Choose Event", "Select Date", "Difficulty Level", "Click to see all"})
        EXPECT_NE(h.find(title), std::string::npos) << title;
    // every link points at an id that exists
    std::set<std::string> ids;
    // The step of 5 is the length of the searched text including its leading blank, so the id
    // starts at p + 5 and runs to the next quote.
    for (size_t p = 0; (p = h.find(" id=\"", p)) != std::string::npos; p += 5) ids.insert(h.substr(p + 5, h.find('"', p + 5) - p - 5));
    int links = 0;
    // Here the searched text is 7 characters long with the #, so the id comes out bare and can be
    // looked up in the set collected above.
    for (size_t p = 0; (p = h.find("href=\"#", p)) != std::string::npos; p += 7, ++links) {
        std::string id = h.substr(p + 7, h.find('"', p + 7) - p - 7);
        EXPECT_TRUE(ids.count(id)) << id;
    }
    // A page with hardly any links would pass the loop, so a minimum number is required as well.
    EXPECT_GT(links, 60);

    // as the help window reads it
    tk::HelpIndex idx = tk::ParseHelpIndex(h);
    EXPECT_EQ(idx.Title, "Zelta CD Calendar Help");
    EXPECT_TRUE(idx.HasContents);
    EXPECT_TRUE(idx.HasHowTo);
    ASSERT_GT(idx.Keywords.size(), 60u);
    std::set<std::string> words;
    // Anchors in the parsed index carry no #, unlike the href values they come from, so they are
    // looked up as they are.
    for (const auto& [word, anchor] : idx.Keywords) {
        EXPECT_TRUE(ids.count(anchor)) << word << " -> " << anchor;
        words.insert(word);
    }
    for (const char* w : {"puzzle", "reminder", "wallpaper", "address book", "find", "Choose Event", "Select Date",
                          "Difficulty Level"})
        EXPECT_TRUE(words.count(w)) << w;
}

TEST(Help, TheHelpWindowFindsItsTopics) {
    fs::path dir = fs::temp_directory_path() / ("mkdata_hlp_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "zelta.hlp").string();
    const std::string h = mk::HelpHtml();
    tk::SafeWriteFile(path, h.data(), h.size());
    ASSERT_TRUE(tk::WinHelp(path, tk::HELP_CONTENTS));
    EXPECT_EQ(tk::HelpShowing(), "contents");
    ASSERT_TRUE(tk::WinHelp(path, tk::HELP_PARTIALKEY));
    // The searches are not all exact keywords: "Difficulty" is only the start of "Difficulty
    // Level", and "previous image" is in lower case and leads to a topic it shares with the next
    // image.
    const std::pair<const char*, const char*> searches[] = {
        {"puzzle", "#puzzle"}, {"Choose Event", "#chooseevent"}, {"Difficulty", "#difficulty"},
        {"previous image", "#nextimage"}, {"wallpaper", "#wallpaper"}, {"Select Date", "#seldate"}};
    for (const auto& [word, topic] : searches) {
        // The search is opened anew for each word, because HelpGoTo has moved the window on to a
        // topic.
        ASSERT_TRUE(tk::WinHelp(path, tk::HELP_PARTIALKEY));
        tk::HelpSearchFor(word);
        tk::HelpGoTo();
        EXPECT_EQ(tk::HelpShowing(), topic) << word;
    }
    ASSERT_TRUE(tk::WinHelp(path, tk::HELP_HELPONHELP));
    EXPECT_EQ(tk::HelpShowing(), "howto");
    // Saves a picture of the window for people to look at when the variable is set. Apart from
    // opening the contents page, nothing is checked here.
    if (const char* art = std::getenv("ZELTA_ARTIFACTS")) {
        fs::create_directories(art);
        ASSERT_TRUE(tk::WinHelp(path, tk::HELP_CONTENTS));
        tk::HelpWidget()->grab().save(QString::fromStdString((fs::path(art) / "mkdata_help.png").string()));
    }
    fs::remove_all(dir);
}

// ---- the photographs follow the seasons ----

// Share of snow-like pixels (bright, hardly coloured) in the lower third, and of
// green-dominated ones, for weeks whose foreground is land in daylight.
void GroundShares(int week, double& white, double& green) {
    // A small picture is enough for shares. The lower third starts at row 160 * 2 / 3 = 106, which
    // leaves 54 rows of 240 pixels, 12,960 in all.
    mk::RgbImage img = mk::RenderPhoto(week, 240, 160);
    int w = 0, g = 0, n = 0;
    for (int y = img.H * 2 / 3; y < img.H; ++y)
        for (int x = 0; x < img.W; ++x, ++n) {
            const auto& p = img.At(x, y);
            float hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            // Bright means that even the weakest channel is above 0.55, and hardly coloured that
            // the channels lie within 0.2 of each other. (0.80, 0.82, 0.90) counts as snow, (0.95,
            // 0.90, 0.60) does not.
            if (lo > 0.55f && hi - lo < 0.2f) ++w;
            // Green must lead red by 8 percent and blue by 15. (0.40, 0.50, 0.30) counts, because
            // 0.50 is above both 0.432 and 0.345.
            if (p.g > p.r * 1.08f && p.g > p.b * 1.15f) ++g;
        }
    white = static_cast<double>(w) / n, green = static_cast<double>(g) / n;
}

TEST(Photos, SnowInWinterGreenInSpringAndSummer) {
    for (int week : {1, 4, 49}) {
        double white, green;
        GroundShares(week, white, green);
        EXPECT_GT(white, 0.3) << "week " << week;
    }
    // The weeks are picked for their foreground: GroundShares only means something where the lower
    // third shows land in daylight, so another week cannot simply be added.
    for (int week : {16, 17, 22, 35}) {
        double white, green;
        GroundShares(week, white, green);
        EXPECT_LT(white, 0.1) << "week " << week;  // white flowers are allowed
        EXPECT_GT(green, 0.3) << "week " << week;
    }
}

TEST(Photos, EveryWeekHasATitleTextAndItsOwnPicture) {
    std::set<std::string> titles;
    std::set<uint64_t> sums;
    for (int n = 1; n <= mk::PhotoCount; ++n) {
        auto info = mk::PhotoInfoOf(n);
        EXPECT_FALSE(info.Title.empty()) << n;
        EXPECT_GE(info.Lines.size(), 2u) << n << ": a title and a few lines of text";
        titles.insert(info.Title);
        // Tiny pictures keep 53 renderings quick and are still enough to tell them apart.
        mk::RgbImage img = mk::RenderPhoto(n, 48, 32);
        uint64_t s = 1469598103934665603ULL;
        // Mixes the pixels into one running number. The channels have different weights and each
        // step multiplies what went before, so swapped colours or moved pixels change the result;
        // overflow of the unsigned type simply wraps.
        for (const auto& p : img.Px) s = (s ^ static_cast<uint64_t>(p.r * 255 + p.g * 65025 + p.b * 16581375)) * 1099511628211ULL;
        sums.insert(s);
    }
    // A set drops repeats, so 53 entries mean that no two weeks share a title, and the next line
    // says the same of the pictures.
    EXPECT_EQ(titles.size(), 53u);
    EXPECT_EQ(sums.size(), 53u);
}

// ---- runs of the tool ----

int RunTool(const std::string& args, std::string* output = nullptr) {
    // Error output is joined to normal output so that a failing test can print it. The command
    // goes through the shell without quoting, so paths in args must not contain blanks.
    std::string cmd = std::string(MKDATA_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // The output has been read to its end by now; a tool that still had text to write could
    // otherwise not finish normally.
    int rc = pclose(p);
    if (output) *output = out;
    // -1 stands for a tool that could not be started or did not exit by itself, which keeps it
    // apart from the exit codes 0, 1 and 2 the tests expect.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::vector<uint8_t> Bytes(const fs::path& p) { return tk::ReadWholeFile(p.string()); }

// Six fixed names and 53 photographs make 59 files. Upper and lower case matter where the file
// system tells them apart.
std::vector<std::string> ExpectedFiles() {
    std::vector<std::string> names = {"zelta.bmp", "zelta.INI", "zelta.txt", "zelta.wav", "zelta.hlp", "LOGO.BMP"};
    for (int n = 1; n <= 53; ++n) {
        char b[16];
        std::snprintf(b, sizeof b, "img%02d.bmp", n);
        names.push_back(b);
    }
    return names;
}

class Tool : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the directory, so tests in the same process do not meet. It
        // is cleared first in case an earlier process with the same number left files behind.
        Root = fs::temp_directory_path() / ("mkdata_run_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Root);
        fs::create_directories(Root);
    }
    void TearDown() override { fs::remove_all(Root); }
    fs::path Root;
};

TEST_F(Tool, CompleteDeterministicAndKeptOnASecondRun) {
    const fs::path a = Root / "a", b = Root / "b", cd = Root / "cd";
    std::string out;
    // The first run uses two jobs and the second one, so equal files also prove that the order in
    // which jobs finish leaves no trace in the output.
    ASSERT_EQ(RunTool("--small --jobs 2 --out " + a.string() + " --cd " + cd.string(), &out), 0) << out;
    ASSERT_EQ(RunTool("--small --jobs 1 --out " + b.string(), &out), 0) << out;
    for (const auto& name : ExpectedFiles()) {
        ASSERT_TRUE(fs::exists(a / name)) << name;
        EXPECT_EQ(Bytes(a / name), Bytes(b / name)) << name << " differs between runs";
    }
    EXPECT_EQ(fs::directory_iterator(a) == fs::directory_iterator(), false);
    EXPECT_EQ(Bytes(a / "zelta.bmp"), Bytes(a / "img01.bmp")) << "the working image is the photograph ImageFile names";
    for (int n = 1; n <= 53; ++n) {
        char nm[16];
        std::snprintf(nm, sizeof nm, "img%02d.bmp", n);
        EXPECT_EQ(Bytes(cd / nm), Bytes(a / nm)) << "CD copy of " << nm;
    }
    tk::Bitmap logo;
    logo.LoadFromFile((a / "LOGO.BMP").string());
    EXPECT_EQ(logo.Width(), 333);
    EXPECT_EQ(logo.Height(), 106);

    // A second run keeps what is there (the settings file holds the program's own keys).
    {
        // The added lines make the file differ from what the tool writes. If the second run wrote
        // it again they would be gone, and the comparison with before would fail.
        std::ofstream ini(a / "zelta.INI", std::ios::app);
        ini << "[Desktop]\r\nUser_Name=Anna\r\n";
    }
    auto before = Bytes(a / "zelta.INI");
    ASSERT_EQ(RunTool("--small --out " + a.string(), &out), 0) << out;
    EXPECT_NE(out.find("0 files written"), std::string::npos) << out;
    EXPECT_EQ(Bytes(a / "zelta.INI"), before);
    // --force writes it again
    ASSERT_EQ(RunTool("--small --force --only 2 --out " + a.string(), &out), 0) << out;
    // After --force the appended lines must have gone, so the file equals the untouched one from
    // run b.
    EXPECT_EQ(Bytes(a / "zelta.INI"), Bytes(b / "zelta.INI"));
}

TEST_F(Tool, FullSizePhotographsAre8BitWithTheirOwnPalette) {
    const fs::path d = Root / "full";
    std::string out;
    // Asking for photograph 27 also produces photograph 1, which the working image is made from.
    // The check on img02.bmp below shows that the rest are left out.
    ASSERT_EQ(RunTool("--only 27 --out " + d.string(), &out), 0) << out;
    std::vector<uint32_t> first;
    for (const char* name : {"img01.bmp", "img27.bmp"}) {
        auto f = Bytes(d / name);
        ASSERT_GT(f.size(), 54u);
        // Reads the BMP header directly: width at offset 18, height at 22 and bits per pixel at
        // 28, low byte first.
        auto u16 = [&](size_t o) { return f[o] | f[o + 1] << 8; };
        auto i32 = [&](size_t o) { return static_cast<int32_t>(u16(o) | u16(o + 2) << 16); };
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        // A BMP with its top row first stores a negative height, so only the amount is used.
        const int w = i32(18), h = std::abs(i32(22));
        EXPECT_GE(w, 1536) << name;
        EXPECT_GE(h, 1024) << name;
        EXPECT_EQ(w * 2, h * 3) << name << " is 3:2";
        EXPECT_EQ(u16(28), 8) << name << " is 8-bit";
        tk::Bitmap bmp;
        bmp.LoadFromFile((d / name).string());
        EXPECT_EQ(bmp.PixelFormat(), tk::pf8bit);
        // The set drops repeated entries, so a fixed or padded palette with few real colours falls
        // short of 200.
        std::set<uint32_t> colours(bmp.Palette().begin(), bmp.Palette().end());
        EXPECT_GT(colours.size(), 200u) << name << ": a palette chosen for the picture";
        // The first picture only leaves its palette here; the second one is compared with it.
        if (first.empty()) first = bmp.Palette();
        else EXPECT_NE(first, bmp.Palette()) << "each photograph has its own palette";
        // the toolkit and Qt's own reader see the same colours
        QImage q(QString::fromStdString((d / name).string()));
        ASSERT_EQ(q.width(), bmp.Width());
        // Steps of 97 and 89 spread the samples over the picture without testing every pixel: at
        // 1536 x 1024 that is 11 rows of 18, or 198 points. The mask leaves out the alpha byte,
        // which is not part of the comparison.
        for (int y = 0; y < q.height(); y += 97)
            for (int x = 0; x < q.width(); x += 89)
                ASSERT_EQ(tk::ToQRgb(bmp.Pixel(x, y)) & 0xFFFFFFu, q.pixel(x, y) & 0xFFFFFFu) << name << " " << x << "," << y;
    }
    EXPECT_FALSE(fs::exists(d / "img02.bmp"));

    // The thumbnail sheet starts from photograph 1 and is saved in true colour.
    tk::Bitmap sheet;
    sheet.LoadFromFile((d / "img01.bmp").string());
    // The copy is taken before the format changes and keeps the 8-bit pixels for the comparison
    // with the picture that was saved in 24 bits and read back.
    tk::Bitmap photo = sheet;
    sheet.SetPixelFormat(tk::pf24bit);
    tk::Bitmap again;
    again.LoadFromBytes(sheet.SaveToBytes(), "sheet");
    ASSERT_EQ(again.Width(), photo.Width());
    for (int y = 0; y < photo.Height(); y += 101)
        for (int x = 0; x < photo.Width(); x += 87) ASSERT_EQ(again.Pixel(x, y), photo.Pixel(x, y)) << x << "," << y;
}

// A program directory whose photographs are the installer's own pictures: the
// same conversion as the program's "My Photographs...".
TEST_F(Tool, PhotographsFromAFolderOfPictures) {
    const fs::path pics = Root / "pics", d = Root / "prog";
    fs::create_directories(pics);
    // The names sort the other way round from the expected result: only the harbour picture has a
    // date taken, and it must come first although a-meadow precedes it in the alphabet.
    pics::WriteFile((pics / "b-harbour.jpg").string(), pics::JpegWithExif(pics::RedAcross(900, 400), 0, "2021:09:30 18:00:00"));
    pics::WriteFile((pics / "a-meadow.jpg").string(), pics::JpegBytes(pics::GreenDown(600, 400)));
    // It has the signature of a PNG but no picture behind it, so it must be passed over without
    // stopping the run. That is why the output speaks of two pictures and not three.
    pics::WriteFile((pics / "c-broken.png").string(), "\x89PNG\r\n\x1a\nnot really");
    std::string out;
    ASSERT_EQ(RunTool("--small --photos " + pics.string() + " --out " + d.string() + " --cd " + (Root / "cd").string(), &out), 0) << out;
    EXPECT_EQ(Bytes(Root / "cd" / "img53.bmp"), Bytes(d / "img53.bmp")) << "the CD folder gets the same photographs";
    EXPECT_NE(out.find("53 weekly photographs made from 2 pictures"), std::string::npos) << out;
    for (const auto& name : ExpectedFiles()) EXPECT_TRUE(fs::exists(d / name)) << name;
    EXPECT_TRUE(fs::exists(d / "images.BMP"));
    EXPECT_EQ(Bytes(d / "zelta.bmp"), Bytes(d / "img01.bmp"));
    // The two pictures take turns, so photograph 3 is the first picture again and 2 is the other
    // one.
    EXPECT_EQ(Bytes(d / "img03.bmp"), Bytes(d / "img01.bmp")) << "two pictures, repeated";
    tk::Bitmap first;
    first.LoadFromFile((d / "img01.bmp").string());
    EXPECT_EQ(first.Width(), 384);
    EXPECT_EQ(first.Height(), 256);
    EXPECT_EQ(first.PixelFormat(), tk::pf8bit);
    // The point lies near the right edge of the 384 x 256 picture at half its height. Strong red
    // there identifies the harbour picture, since the other is green.
    EXPECT_GT(qRed(pics::MeanAt(first.Image(), 370, 128)), 180) << "the dated harbour comes first";
    const auto text = Bytes(d / "zelta.txt");
    const std::string file(text.begin(), text.end());
    // The title is the file name without its extension, and the second line comes from the date in
    // the EXIF data. The meadow has no such date, so its text is the title alone.
    EXPECT_EQ(DescriptionFromText(file, 1), "b-harbour\r\nTaken on 30 September 2021\r\n\r\n");
    EXPECT_EQ(DescriptionFromText(file, 2), "a-meadow\r\n\r\n");
    EXPECT_NE(file.find("[About]\r\nProductName="), std::string::npos) << "the About section stays";

    // Nothing usable: a clear refusal, no photographs written.
    const fs::path empty = Root / "empty", none = Root / "none";
    fs::create_directories(empty);
    // Exit code 1 means the folder was there but held nothing usable; a folder that does not exist
    // gives 2, the same as wrong arguments.
    EXPECT_EQ(RunTool("--small --photos " + empty.string() + " --out " + none.string(), &out), 1);
    EXPECT_FALSE(fs::exists(none / "img01.bmp"));
    EXPECT_EQ(RunTool("--small --photos " + (Root / "missing").string() + " --out " + none.string()), 2);
}

TEST_F(Tool, BadArgumentsAreRefused) {
    EXPECT_EQ(RunTool(""), 2);
    // Photographs are numbered 1 to 53, so 54 is the first number past the end.
    EXPECT_EQ(RunTool("--out " + (Root / "x").string() + " --only 54"), 2);
    EXPECT_EQ(RunTool("--bogus"), 2);
}

} // namespace
