#pragma once
// The program's settings file (<executable>.INI in the program directory).
// The user's WIN.INI is tk::WinIni().
#include "toolkit/core/IniFile.h"

// The one settings file object; created on first use from the program directory
// and the executable's name ("zelta.INI").
tk::IniFile& Settings();
// Points the settings object at another file (tests, --dir).
void ResetSettings();
