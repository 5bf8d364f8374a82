#pragma once
// An installation laid out as `cmake --install` does (<prefix>/bin/zelta and the
// data in <prefix>/share/zelta) with its own user data folder, for the tests of
// what is read from the installation and what is written for the user. Restores
// the program directory, the executable and XDG_DATA_HOME afterwards.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "TempDir.h"
#include "toolkit/core/Paths.h"

class InstalledLayout {
public:
    InstalledLayout() : SavedDir(tk::ProgramDir()), SavedExe(tk::ExePath()) {
        if (const char* x = std::getenv("XDG_DATA_HOME")) SavedXdg = x;
        std::filesystem::create_directories(Root.File("usr/bin"));
        std::filesystem::create_directories(Data());
        WriteText(Root.File("usr/bin/zelta"), "");
        WriteText(Data() + "zelta.bmp", "BM");
        ::setenv("XDG_DATA_HOME", Root.File("home/.local/share").c_str(), 1);
    }
    ~InstalledLayout() {
        if (SavedXdg) ::setenv("XDG_DATA_HOME", SavedXdg->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        tk::SetProgramDir(SavedDir);
        tk::SetExePath(SavedExe);
    }
    // Starts as the installed executable would, with these further arguments.
    void Start(std::vector<std::string> args = {}) {
        std::string exe = Exe();
        std::vector<char*> argv{exe.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        tk::InitProgramDir(static_cast<int>(argv.size() - 1), argv.data(), exe);
    }
    std::string Exe() const { return Root.File("usr/bin/zelta"); }
    std::string Data() const { return Root.File("usr/share/zelta/"); }
    std::string UserData() const { return Root.File("home/.local/share/zelta/"); }
    static unsigned ModeOf(const std::string& path) {
        struct stat st{};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
    }

    TempDir Root;

private:
    std::string SavedDir, SavedExe;
    std::optional<std::string> SavedXdg;
};
