#pragma once
// A fresh program directory for one test: settings and user files are looked up
// in it (a settings file only when the test writes one); put back afterwards.
#include <string>

#include "../core/TempDir.h"
#include "data/Settings.h"
#include "toolkit/core/Paths.h"

class ScratchProgramDir {
public:
    ScratchProgramDir() : SavedDir(tk::ProgramDir()), SavedExe(tk::ExePath()) {
        tk::SetProgramDir(Dir.Path);
        tk::SetExePath(Dir.File("zelta"));
        ResetSettings();
    }
    ~ScratchProgramDir() {
        tk::SetProgramDir(SavedDir);
        tk::SetExePath(SavedExe);
        ResetSettings();
    }
    ScratchProgramDir(const ScratchProgramDir&) = delete;
    ScratchProgramDir& operator=(const ScratchProgramDir&) = delete;

    TempDir Dir;

private:
    std::string SavedDir, SavedExe;
};
