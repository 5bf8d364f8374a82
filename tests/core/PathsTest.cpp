#include "toolkit/core/Paths.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

TEST(Paths, FindFilesMatchesTheMaskCaseBlind) {
    TempDir dir;
    for (const char* n : {"smith.zel", "JONES.ZEL", "Brown.Zel", "notes.zelx", "zel", "a.txt"})
        WriteText(dir.File(n), "x");
    std::filesystem::create_directory(dir.File("folder.ZEL"));
    EXPECT_EQ(tk::FindFiles(dir.Path, "*.ZEL"),
              (std::vector<std::string>{"Brown.Zel", "JONES.ZEL", "smith.zel"}));
    EXPECT_EQ(tk::FindFiles(dir.Path, "IMG??.BMP"), std::vector<std::string>{});
    WriteText(dir.File("img07.bmp"), "x");
    WriteText(dir.File("img7.bmp"), "x");
    EXPECT_EQ(tk::FindFiles(dir.Path, "IMG??.BMP"), std::vector<std::string>{"img07.bmp"});
    EXPECT_TRUE(tk::FindFiles(dir.File("missing/"), "*").empty());
}

TEST(Paths, MatchesMask) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {{"SMITH.ZEL", "*.zel", true},
                 {"smith.zel", "*.ZEL", true},
                 {"smith.zelx", "*.ZEL", false},
                 {"a.b.zel", "*.zel", true},
                 {"img01.bmp", "img??.bmp", true},
                 {"img1.bmp", "img??.bmp", false},
                 {"", "*", true},
                 {"abc", "a*c*", true},
                 {"abc", "*d", false}};
    for (auto& c : cases)
        EXPECT_EQ(tk::MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(Paths, CaseBlindLookupInTheProgramDirectory) {
    TempDir dir;
    std::string saved = tk::ProgramDir();
    tk::SetProgramDir(dir.Path);
    WriteText(dir.File("ZELTA.BMP"), "x");
    EXPECT_EQ(tk::ProgramFile("zelta.bmp"), dir.File("ZELTA.BMP"));
    // Not there: the name as given, so that it can be created.
    EXPECT_EQ(tk::ProgramFile("images.BMP"), dir.File("images.BMP"));
    EXPECT_EQ(tk::FileSize(dir.File("ZELTA.BMP")), 1);
    EXPECT_EQ(tk::FileSize(dir.File("none")), -1);
    EXPECT_EQ(tk::FileSize(dir.Path), -1);
    tk::SetProgramDir(saved);
}

TEST(Paths, ProgramDirectoryFromArgumentsOrEnvironment) {
    TempDir a, b;
    std::string saved = tk::ProgramDir();
    ::setenv("ZELTA_HOME", b.Path.c_str(), 1);
    char prog[] = "zelta", flag[] = "--dir";
    std::string aPath = a.Path;
    char* argv[] = {prog, flag, aPath.data(), nullptr};
    tk::InitProgramDir(3, argv);
    EXPECT_EQ(tk::ProgramDir(), a.Path);
    tk::InitProgramDir(1, argv);
    EXPECT_EQ(tk::ProgramDir(), b.Path);
    ::unsetenv("ZELTA_HOME");
    tk::InitProgramDir(1, argv);
    EXPECT_EQ(tk::ProgramDir(), tk::ExtractFilePath(tk::ExePath()));
    tk::SetProgramDir(saved);
}

TEST(Paths, ExtractPathAndName) {
    EXPECT_EQ(tk::ExtractFilePath("/opt/zelta/smith.zel"), "/opt/zelta/");
    EXPECT_EQ(tk::ExtractFileName("/opt/zelta/smith.zel"), "smith.zel");
    EXPECT_EQ(tk::ExtractFilePath("smith.zel"), "");
    EXPECT_EQ(tk::ExtractFileName("C:\\ZELTA\\SMITH.ZEL"), "SMITH.ZEL");
}

} // namespace
