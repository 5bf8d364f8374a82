/*
 * Covers file name handling and the choice of folders: where the program's data is found and where
 * the user's files are written. The first group tests masks, case-blind lookup and path splitting
 * in temporary folders. The second starts the program within InstalledLayout and checks the order
 * of choice: --dir, ZELTA_HOME, the executable's folder if it holds the working image, the shared
 * data folder, and the executable's folder again as the last resort. If the chosen folder cannot
 * be written, user files go to a separate one. Program directory and environment belong to the
 * whole process, so tests must put them back.
 */
#include "toolkit/core/Paths.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "TempDir.h"
#include "InstalledLayout.h"

namespace {

TEST(Paths, FindFilesMatchesTheMaskCaseBlind) {
    TempDir dir;
    for (const char* n : {"smith.zel", "JONES.ZEL", "Brown.Zel", "notes.zelx", "zel", "a.txt"})
        WriteText(dir.File(n), "x");
    std::filesystem::create_directory(dir.File("folder.ZEL"));
    // Bare names come back in sorted order. The folder is left out although its name fits, and
    // notes.zelx is not taken because the mask must cover the whole name.
    EXPECT_EQ(tk::FindFiles(dir.Path, "*.ZEL"),
              (std::vector<std::string>{"Brown.Zel", "JONES.ZEL", "smith.zel"}));
    EXPECT_EQ(tk::FindFiles(dir.Path, "IMG??.BMP"), std::vector<std::string>{});
    WriteText(dir.File("img07.bmp"), "x");
    WriteText(dir.File("img7.bmp"), "x");
    // Each ? stands for exactly one character, so img7.bmp is one short.
    EXPECT_EQ(tk::FindFiles(dir.Path, "IMG??.BMP"), std::vector<std::string>{"img07.bmp"});
    // A missing folder gives an empty list, not an exception.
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
    // A * may also stand for nothing: with a*c* against abc the first takes "b" and the second is
    // empty, and * alone matches an empty name.
    for (auto& c : cases)
        EXPECT_EQ(tk::MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(Paths, CaseBlindLookupInTheProgramDirectory) {
    TempDir dir;
    std::string saved = tk::ProgramDir();
    tk::SetProgramDir(dir.Path);
    WriteText(dir.File("ZELTA.BMP"), "x");
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(tk::ProgramFile("zelta.bmp"), dir.File("ZELTA.BMP"));
    // Not there: the name as given, so that it can be created.
    EXPECT_EQ(tk::ProgramFile("images.BMP"), dir.File("images.BMP"));
    EXPECT_EQ(tk::FileSize(dir.File("ZELTA.BMP")), 1);
    EXPECT_EQ(tk::FileSize(dir.File("none")), -1);
    // A folder counts as no file and gives -1 like a missing name; 0 would mean an empty file.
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
    // Both sources are set at this point, so this shows that --dir wins over ZELTA_HOME.
    tk::InitProgramDir(3, argv);
    EXPECT_EQ(tk::ProgramDir(), a.Path);
    // With a count of 1 the --dir entries still in argv must not be looked at.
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
    // No folder part gives an empty string rather than "./", so path and name joined give the
    // input again.
    EXPECT_EQ(tk::ExtractFilePath("smith.zel"), "");
    EXPECT_EQ(tk::ExtractFileName("C:\\ZELTA\\SMITH.ZEL"), "SMITH.ZEL");
}

} // namespace

namespace {

TEST(ProgramDirectorySplit, AWritableProgramDirectoryHoldsEverything) {
    InstalledLayout inst;
    TempDir own;
    inst.Start({"--dir", own.Path});
    EXPECT_EQ(tk::ProgramDir(), own.Path);
    EXPECT_FALSE(tk::SeparateUserDir());
    // When the program directory can be written, it is the user's folder as well.
    EXPECT_EQ(tk::UserDir(), own.Path);
    EXPECT_EQ(tk::UserDirFile("smith.ZEL"), own.File("smith.ZEL"));
    EXPECT_FALSE(std::filesystem::exists(inst.UserData())) << "no data folder made for nothing";
}

TEST(ProgramDirectorySplit, TheInstalledDataFolderIsReadAndTheUserFolderWritten) {
    InstalledLayout inst;
    inst.Start();
    EXPECT_EQ(tk::ProgramDir(), inst.Data()) << "found beside the executable's bin folder";
    EXPECT_TRUE(tk::SeparateUserDir());
    EXPECT_EQ(tk::UserDir(), inst.UserData());
    // The layout prepares only the path of this folder; the program has created it by now, with
    // access for its owner alone.
    EXPECT_EQ(InstalledLayout::ModeOf(inst.UserData()), 0700u);
    EXPECT_EQ(tk::UserDirFile("smith.ZEL"), inst.UserData() + "smith.ZEL");
    // The working image: the installation's until the user has a copy of their own.
    EXPECT_EQ(tk::UserOrProgramFile("ZELTA.BMP"), inst.Data() + "zelta.bmp");
    WriteText(inst.UserData() + "Zelta.bmp", "BM");
    // The user's folder is searched case-blind too, and a file there hides the installed one.
    EXPECT_EQ(tk::UserOrProgramFile("zelta.bmp"), inst.UserData() + "Zelta.bmp");
    EXPECT_EQ(tk::UserOrProgramFile("zelta.txt"), inst.Data() + "zelta.txt") << "missing: the installation's name";
}

TEST(ProgramDirectorySplit, WhereTheProgramLooksFirst) {
    InstalledLayout inst;
    // A folder of its own beside the executable (a copied installation) wins.
    WriteText(inst.Root.File("usr/bin/ZELTA.BMP"), "BM");
    // The working image marks a folder as the program's own. The data folder has one too, but the
    // one beside the executable is tried first.
    inst.Start();
    EXPECT_EQ(tk::ProgramDir(), inst.Root.File("usr/bin/"));
    EXPECT_FALSE(tk::SeparateUserDir());
    std::filesystem::remove(inst.Root.File("usr/bin/ZELTA.BMP"));
    // ZELTA_HOME names a folder that is then written as before.
    TempDir home;
    ::setenv("ZELTA_HOME", home.Path.c_str(), 1);
    inst.Start();
    ::unsetenv("ZELTA_HOME");
    // This folder is empty, so one named by ZELTA_HOME is taken without looking for the image.
    EXPECT_EQ(tk::ProgramDir(), home.Path);
    EXPECT_EQ(tk::UserDir(), home.Path);
    // No installation anywhere: the executable's folder, as before (the start-up
    // then reports the missing working image).
    std::filesystem::remove(inst.Data() + "zelta.bmp");
    // The data folder still exists here; it is passed over because its image is gone.
    inst.Start();
    EXPECT_EQ(tk::ProgramDir(), inst.Root.File("usr/bin/"));
}

TEST(ProgramDirectorySplit, DataFolderFromTheEnvironment) {
    // Needed for its destructor, which puts back the XDG_DATA_HOME that the loop below changes.
    InstalledLayout inst;
    struct Case {
        const char* xdg; // null: unset
        std::string expected;
    } cases[] = {{"/srv/people/ann/data", "/srv/people/ann/data/zelta/"},
                 {"/srv/people/ann/data/", "/srv/people/ann/data/zelta/"},
                 // Relative values are not allowed there and are ignored.
                 {"data", "/home/ann/.local/share/zelta/"},
                 {"", "/home/ann/.local/share/zelta/"},
                 {nullptr, "/home/ann/.local/share/zelta/"}};
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/ann", 1);
    for (auto& c : cases) {
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else ::unsetenv("XDG_DATA_HOME");
        // With or without a slash at the end of the variable, the result has a single one before
        // zelta/.
        EXPECT_EQ(tk::UserDataHome(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    ::setenv("HOME", home.c_str(), 1);
}

TEST(ProgramDirectorySplit, AFolderThisUserCannotWriteIsOnlyRead) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    InstalledLayout inst;
    // Gets its write permission back at the end of the test; without it the destructor could not
    // delete the file inside, and the folder would stay behind.
    TempDir shared;
    WriteText(shared.File("zelta.bmp"), "BM");
    ::chmod(shared.Path.c_str(), 0555);
    inst.Start({"--dir", shared.Path});
    // The folder is still used for reading; just the writing moves elsewhere.
    EXPECT_EQ(tk::ProgramDir(), shared.Path);
    EXPECT_TRUE(tk::SeparateUserDir());
    EXPECT_EQ(tk::UserDir(), inst.UserData());
    ::chmod(shared.Path.c_str(), 0755);
}

TEST(ProgramDirectorySplit, TheConfigurationFolderIsPrivate) {
    TempDir dir;
    ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    // Fetched before the variable is set back, since the folder depends on its value at the time
    // of the call.
    std::string config = tk::ConfigDir();
    ::setenv("XDG_CONFIG_HOME", ZELTA_TEST_CONFIG_DIR, 1);
    EXPECT_EQ(config, dir.File("config/zelta/"));
    EXPECT_EQ(InstalledLayout::ModeOf(config), 0700u);
}

} // namespace
