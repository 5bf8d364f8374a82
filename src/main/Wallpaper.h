#pragma once
// The desktop wallpaper commands of the Image menu: the wallpaper is a copy of
// the working image, "zelwallp.bmp", so later changes of the photograph leave
// the desktop as it is.
#include <functional>
#include <string>

// Copies the working image to "zelwallp.bmp", sets it centred as the wallpaper.
void SetZeltaWallpaper();
// Tells the desktop to use no wallpaper and deletes the copy.
void RemoveZeltaWallpaper();
// The current WIN.INI wallpaper names the copy (the menu item's enabling).
std::string CurrentWallpaper();

// The system call that sets the wallpaper (the toolkit's by default; tests watch it).
void SetDeskWallpaperCall(std::function<void(const std::string& path)> call);
