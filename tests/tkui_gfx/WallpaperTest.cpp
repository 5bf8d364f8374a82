/*
 * Checks which commands set the desktop's wallpaper and that setting it stores the name in the
 * Windows-style ini settings. WallpaperCommands only builds argument lists from its inputs, so it
 * is tested without running anything. SetDeskWallpaper is tested with a runner that records calls
 * instead of starting programs.
 */
#include "toolkit/core/IniFile.h"
#include "toolkit/ui/Wallpaper.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tk;

using Cmds = std::vector<std::vector<std::string>>;

TEST(Wallpaper, GnomeGetsArgumentVectorsOthersNothing) {
    const std::string g = "/usr/bin/gsettings";
    const std::string path = "/opt/zelta/zelwallp.bmp";
    const std::string uri = "file:///opt/zelta/zelwallp.bmp";
    const std::string schema = "org.gnome.desktop.background";
    // The desktop name may be a colon-separated list, and GNOME as one of its parts is enough.
    EXPECT_EQ(WallpaperCommands(path, false, "ubuntu:GNOME", g),
              (Cmds{{g, "set", schema, "picture-uri", uri},
                    {g, "set", schema, "picture-uri-dark", uri},
                    {g, "set", schema, "picture-options", "centered"}}));
    // The last word of the last command is the picture option: tiling turns "centered" into
    // "wallpaper".
    EXPECT_EQ(WallpaperCommands(path, true, "GNOME", g).back().back(), "wallpaper");
    // "(None)" needs a single command, since no picture is named.
    EXPECT_EQ(WallpaperCommands("(None)", false, "GNOME", g), (Cmds{{g, "set", schema, "picture-options", "none"}}));
    EXPECT_TRUE(WallpaperCommands(path, false, "KDE", g).empty());
    EXPECT_TRUE(WallpaperCommands(path, false, "GNOME", "").empty()) << "no gsettings";
    // a path with shell characters stays one argument, percent-encoded in the URI
    const auto odd = WallpaperCommands("/tmp/a b;$(rm).bmp", false, "GNOME", g);
    ASSERT_EQ(odd.size(), 3u);
    // Element 4 is the value, after program, verb, schema and key. Only the space is encoded here.
    EXPECT_EQ(odd[0][4], "file:///tmp/a%20b;$(rm).bmp");
}

TEST(Wallpaper, WritesWinIniAndRunsOnlyThroughTheRunner) {
    std::vector<std::pair<std::string, std::vector<std::string>>> ran;
    SetWallpaperCommandRunner([&](const std::string& p, const std::vector<std::string>& a) { ran.emplace_back(p, a); });
    const char* old = std::getenv("XDG_CURRENT_DESKTOP");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    SetDeskWallpaper("/opt/zelta/zelwallp.bmp");
    EXPECT_EQ(WinIni().ReadString("Desktop", "WallPaper", ""), "/opt/zelta/zelwallp.bmp");
    EXPECT_TRUE(ran.empty()) << "no known command on this desktop";
    SetDeskWallpaper("(None)");
    EXPECT_EQ(WinIni().ReadString("Desktop", "WallPaper", ""), "(None)");
    if (old) setenv("XDG_CURRENT_DESKTOP", saved.c_str(), 1);
    else unsetenv("XDG_CURRENT_DESKTOP");
    // The runner refers to the local list, so it must be gone before the test returns.
    SetWallpaperCommandRunner(nullptr);
}
