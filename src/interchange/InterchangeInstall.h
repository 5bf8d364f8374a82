#pragma once
// The File menu's Import... and Export... commands.
#include <string>

#include "data/UserData.h"

void InstallInterchange();

// The commands themselves (the main window calls them through its hooks).
void ExportCommand(TUserData& data);
void ImportCommand(TUserData& data);
// Reads a file for import and applies it after the user's yes; false when nothing
// changed (a bad file, a refusal, nothing new).
bool ImportFile(TUserData& data, const std::string& path);
