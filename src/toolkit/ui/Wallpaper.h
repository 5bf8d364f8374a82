#pragma once
// The desktop wallpaper. The program's record of it is WIN.INI ("Desktop",
// "WallPaper"); where the desktop has a documented command for its background
// (GNOME's gsettings), that is run too, with an argument vector and no shell.
#include <functional>
#include <string>
#include <vector>

namespace tk {

// Writes "WallPaper" = path into WIN.INI's "Desktop" section and, when the
// desktop offers it, sets the real background ("(None)" removes it). Never blocks;
// a missing desktop command is skipped silently.
void SetDeskWallpaper(const std::string& path);

// Tests see the commands instead of running them; an empty runner puts back the real one.
using CommandRunner = std::function<void(const std::string& program, const std::vector<std::string>& args)>;
void SetWallpaperCommandRunner(CommandRunner runner);

// The commands that would set the background on this desktop (empty: none known).
// desktop: the XDG_CURRENT_DESKTOP value; gsettings: its path or empty when absent.
std::vector<std::vector<std::string>> WallpaperCommands(const std::string& path, bool tiled,
                                                        const std::string& desktop, const std::string& gsettings);

} // namespace tk
