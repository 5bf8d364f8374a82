// Setting and removing the wallpaper copy.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "main/Wallpaper.h"
#include "toolkit/core/IniFile.h"

TEST(ZeltaWallpaper, SetCopiesTheWorkingImageAndRemoveDeletesTheCopy) {
    TempProgramDir dir;
    std::vector<std::string> calls;
    SetDeskWallpaperCall([&](const std::string& p) {
        calls.push_back(p);
        tk::WinIni().WriteString("Desktop", "WallPaper", p);
    });
    dir.Write("zelta.bmp", "week image");
    SetZeltaWallpaper();
    EXPECT_EQ(dir.Read("zelwallp.bmp"), "week image");
    EXPECT_EQ(tk::WinIni().ReadString("Desktop", "TileWallPaper", ""), "0");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], dir.Path("zelwallp.bmp"));
    EXPECT_EQ(CurrentWallpaper(), dir.Path("zelwallp.bmp"));

    dir.Write("zelta.bmp", "next image");
    EXPECT_EQ(dir.Read("zelwallp.bmp"), "week image") << "the desktop keeps its copy";

    RemoveZeltaWallpaper();
    EXPECT_EQ(calls.back(), "(None)");
    EXPECT_FALSE(tk::FileExists(dir.Path("zelwallp.bmp")));
    RemoveZeltaWallpaper(); // no copy: ignored
    // One call for setting and one for each removal: the second removal still resets the desktop
    // although no copy is left.
    EXPECT_EQ(calls.size(), 3u);
    SetDeskWallpaperCall({});
}
