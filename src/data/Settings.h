#pragma once
// The program's settings file (<executable>.INI where the user writes: the program
// directory, or a copy of the installed one in the user's data folder).
// The user's WIN.INI is tk::WinIni().
#include "toolkit/core/IniFile.h"

// The one settings file object; created on first use from the program directory
// and the executable's name ("zelta.INI").
tk::IniFile& Settings();
// Points the settings object at another file (tests, --dir).
void ResetSettings();
