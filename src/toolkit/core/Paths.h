#pragma once
// The program directory and file lookup inside it. File names are looked up
// case-blind, as on the original file system.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// Decides the program directory: "--dir DIR" among the arguments, else the
// environment variable ZELTA_HOME, else the executable's folder; an installed
// executable (<prefix>/bin/zelta) whose folder holds no working image reads the
// installation from <prefix>/share/zelta. `exe` names the executable (default:
// this process's).
void InitProgramDir(int argc, char** argv, std::string exe = {});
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
// The user's configuration folder for our own files (win.ini); created on demand,
// private to the user.
std::string ConfigDir();

// What is read and what is written. The installation (photographs, descriptions,
// sound, help, the settings template) is read from the program directory. The
// files each user writes (<user>.ZEL, the settings, the wallpaper copy, the working
// image) go to UserDir(): the program directory itself when this user may write
// there, else the user's data folder. An installed data folder (found through the
// installed layout above) always counts as read-only: it belongs to the system.
// Always ends with '/'. The data folder is created on first use, mode 0700.
const std::string& UserDir();
// True when UserDir() is the user's data folder rather than the program directory.
bool SeparateUserDir();
// $XDG_DATA_HOME/zelta/ (absolute values only), else ~/.local/share/zelta/.
std::string UserDataHome();
// UserDir() + the entry matching `name` case-blind (or `name` as given).
std::string UserDirFile(std::string_view name);
// The user's own copy of a file when there is one, else the program directory's.
std::string UserOrProgramFile(std::string_view name);

} // namespace tk
