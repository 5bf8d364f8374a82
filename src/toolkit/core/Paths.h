#pragma once
// The program directory and file lookup inside it. File names are looked up
// case-blind, as on the original file system.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// Decides the program directory: "--dir DIR" among the arguments, else the
// environment variable ZELTA_HOME, else the executable's folder.
void InitProgramDir(int argc, char** argv);
void SetProgramDir(std::string dir);
// Always ends with '/'.
const std::string& ProgramDir();
// Full path of the executable (used for the names of the settings file).
const std::string& ExePath();
void SetExePath(std::string path);

// dir + the entry whose name matches `name` case-blind; when none exists,
// dir + name as given (so it can be created).
std::string ProgramFile(std::string_view name);
std::string FindCaseBlind(std::string_view dir, std::string_view name);
bool FileExists(std::string_view path);
// Size of a file, -1 when not found.
int64_t FileSize(std::string_view path);
// Names (without folder) of the entries of dir matching a mask such as "*.ZEL"
// case-blind ('*' and '?'), sorted case-blind. Only regular files.
std::vector<std::string> FindFiles(std::string_view dir, std::string_view mask);
bool MatchesMask(std::string_view name, std::string_view mask);
// Folder part of a path, with its trailing '/'.
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
// The user's configuration folder for our own files (win.ini); created on demand.
std::string ConfigDir();

} // namespace tk
