#pragma once
// Drive letters mapped to folders. Optical mounts from /proc/mounts report the
// CD type; a [Drives] section of the settings file may name letters and folders
// ("D=/media/cdrom" or "D=/path,cdrom" to report it as a CD).
#include <string>
#include <vector>

namespace tk {

// The old platform reports a CD drive as a remote drive: type 4.
enum TDriveType { dtUnknown = 0, dtNoRoot = 1, dtRemovable = 2, dtFixed = 3, dtCDRom = 4 };

struct DriveEntry {
    char Letter;          // 'A'..'Z'
    std::string Root;     // folder, ending with '/'
    int Type;             // the platform's drive type number: CD drives report 4
};

// GetDriveType as the Parts use it: 4 for a CD drive, 0 for an unknown letter.
int DriveTypeOf(char letter);
std::string DriveRoot(char letter); // empty when the letter is not mapped
bool DriveReadyRaw(char letter);    // mapped, the folder exists and is readable
std::vector<DriveEntry> DriveTable();
// Replaces the table (tests, and the settings file's [Drives] section).
void SetDriveTable(std::vector<DriveEntry> table);
// Rebuilds the table from /proc/mounts and the settings file.
void LoadDriveTable(const std::string& settingsFile);

} // namespace tk
