#include "data/Settings.h"

#include <gtest/gtest.h>

#include "../core/TempDir.h"
#include "toolkit/core/Paths.h"

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        SavedDir = tk::ProgramDir();
        SavedExe = tk::ExePath();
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
    tk::IniFile other(Dir.File("zelta.INI"));
    EXPECT_EQ(other.ReadString("Desktop", "imagefile", ""), "img07.bmp");
}

} // namespace
