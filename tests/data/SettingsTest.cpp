/*
 * Checks which settings file the program opens, what it is called, and which mode a private copy
 * gets. Each test sets the program's paths to a temporary folder, calls ResetSettings so that the
 * next Settings() call works from those paths, then compares names, values and modes. The first
 * tests keep settings beside the program; the later ones use an installation whose data folder and
 * user folder differ. Paths and settings object belong to the whole process, so the tests reset
 * what they changed.
 */
#include "data/Settings.h"

#include <gtest/gtest.h>

#include "../core/TempDir.h"
#include "../core/InstalledLayout.h"
#include "toolkit/core/Paths.h"

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        SavedDir = tk::ProgramDir();
        SavedExe = tk::ExePath();
        // The executable path is left to each test, which must set it and call ResetSettings
        // before it first uses Settings().
        tk::SetProgramDir(Dir.Path);
    }
    void TearDown() override {
        tk::SetProgramDir(SavedDir);
        tk::SetExePath(SavedExe);
        ResetSettings();
    }
    TempDir Dir;
    std::string SavedDir, SavedExe;
};

TEST_F(SettingsFile, NamedAfterTheExecutableInTheProgramDirectory) {
    struct Case {
        const char* exe;
        const char* existing; // a file already there, or null
        const char* expected;
    } cases[] = {{"/usr/bin/zelta", nullptr, "zelta.INI"},
                 {"/opt/zelta.bin", nullptr, "zelta.INI"},
                 {"/usr/bin/zelta", "ZELTA.ini", "ZELTA.ini"}};
    // The case with an existing file has to come last: ZELTA.ini stays in the folder, where the
    // other cases would find it too, and the read after the loop needs it.
    for (auto& c : cases) {
        if (c.existing) WriteText(Dir.File(c.existing), "[Desktop]\r\nUser_Name=smith\r\n");
        tk::SetExePath(c.exe);
        ResetSettings();
        EXPECT_EQ(Settings().FileName(), Dir.File(c.expected)) << c.exe;
    }
    // The file found case-blind is the one read.
    EXPECT_EQ(Settings().ReadString("DESKTOP", "user_name", ""), "smith");
}

TEST_F(SettingsFile, OneObjectWhoseWritesAreSeenAtOnce) {
    tk::SetExePath("/usr/bin/zelta");
    ResetSettings();
    tk::IniFile& a = Settings();
    EXPECT_EQ(&a, &Settings());
    EXPECT_EQ(a.ReadString("DESKTOP", "ImageFile", "img01.bmp"), "img01.bmp");
    a.WriteString("DESKTOP", "ImageFile", "img07.bmp");
    // A second object on the same path sees img07.bmp only if the write has already reached the
    // file.
    tk::IniFile other(Dir.File("zelta.INI"));
    EXPECT_EQ(other.ReadString("Desktop", "imagefile", ""), "img07.bmp");
}

} // namespace

namespace {

// An installed copy that cannot be written: each user starts with a private copy of
// the installed settings, and the installed file is never touched.
TEST(SettingsOfAnInstallation, EachUserWritesACopyOfTheInstalledTemplate) {
    InstalledLayout inst;
    const std::string tmpl = "[Holidays]\r\nCount=1\r\n1=USA\r\n[USA]\r\nCount=1\r\n1=New Year\r\n";
    WriteText(inst.Data() + "zelta.INI", tmpl);
    inst.Start();
    ResetSettings();
    EXPECT_EQ(Settings().FileName(), inst.UserData() + "zelta.INI");
    EXPECT_EQ(InstalledLayout::ModeOf(inst.UserData()), 0700u);
    EXPECT_EQ(InstalledLayout::ModeOf(Settings().FileName()), 0600u);
    EXPECT_EQ(Settings().ReadString("Holidays", "1", ""), "USA") << "the holiday sets came along";
    Settings().WriteString("Desktop", "User_Name", "Smith");
    EXPECT_EQ(InstalledLayout::ModeOf(Settings().FileName()), 0600u) << "a write keeps the mode";
    std::ifstream in(inst.Data() + "zelta.INI", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), tmpl) << "the installed file is as it was";

    // The copy is made once: the next start reads what this user wrote.
    ResetSettings();
    // The template now differs from the user's copy. Were the copy made again, User_Name would be
    // gone and holiday entry 1 would read as empty.
    WriteText(inst.Data() + "zelta.INI", "[Holidays]\r\nCount=0\r\n");
    EXPECT_EQ(Settings().ReadString("Desktop", "User_Name", ""), "Smith");
    EXPECT_EQ(Settings().ReadString("Holidays", "1", ""), "USA");
    ResetSettings();
}

TEST(SettingsOfAnInstallation, NoTemplateGivesAnEmptyPrivateFile) {
    InstalledLayout inst;
    inst.Start();
    ResetSettings();
    // The test writes nothing itself, yet the private file must exist with mode 0600 after this
    // first read.
    EXPECT_EQ(Settings().ReadInteger("Holidays", "Count", 0), 0);
    EXPECT_EQ(InstalledLayout::ModeOf(Settings().FileName()), 0600u);
    ResetSettings();
}

} // namespace
