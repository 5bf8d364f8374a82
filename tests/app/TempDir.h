#pragma once
// A fresh program directory for one test, removed afterwards; points the program
// directory, the executable name and the settings file at it.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "data/Settings.h"
#include "toolkit/core/Paths.h"

class TempProgramDir {
public:
    TempProgramDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelta_app_XXXXXX").string();
        Dir = mkdtemp(pattern.data());
        tk::SetProgramDir(Dir);
        tk::SetExePath(Dir + "/zelta");
        ResetSettings();
    }
    ~TempProgramDir() {
        ResetSettings();
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    std::string Path(const std::string& name) const { return Dir + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream f(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::string Dir;
};
