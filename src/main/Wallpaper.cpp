/*
 * Puts a copy of the working image on the desktop and takes it off again. Both commands end in
 * DeskWallpaper, which passes the path to a replaceable call or, without one, to the toolkit.
 */
#include "main/Wallpaper.h"

#include <cstdio>

#include "data/Helpers.h"
#include "main/ImageCatalog.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/Wallpaper.h"

namespace {
std::function<void(const std::string&)>& DeskCall() {
    static std::function<void(const std::string&)> call;
    return call;
}
void DeskWallpaper(const std::string& path) {
    if (DeskCall()) DeskCall()(path);
    else tk::SetDeskWallpaper(path);
}
} // namespace

void SetDeskWallpaperCall(std::function<void(const std::string&)> call) { DeskCall() = std::move(call); }

void SetZeltaWallpaper() {
    // Written before the wallpaper is set, so the setting is in place when the desktop takes the
    // picture.
    tk::WinIni().WriteString("Desktop", "TileWallPaper", "0");
    // The full path: a cut one would name another file.
    std::string dest = tk::UserDirFile("zelwallp.bmp");
    CopyFileTo(WorkingImageFile(), dest);
    DeskWallpaper(dest);
}

void RemoveZeltaWallpaper() {
    // The desktop lets go of the file before it is deleted.
    DeskWallpaper("(None)");
    std::string copy = tk::UserDirFile("zelwallp.bmp");
    std::remove(copy.c_str()); // a missing copy is fine
}

std::string CurrentWallpaper() { return tk::WinIni().ReadString("Desktop", "WallPaper", ""); }
