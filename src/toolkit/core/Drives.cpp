/*
 * Keeps one process-wide table of drive letters and answers type, root and readiness queries from
 * it by a linear search. LoadDriveTable builds a fresh table in three steps: the fixed C entry,
 * then optical mounts, then the settings file, whose letters replace those given earlier. The live
 * table is replaced only at the end, once the new one is sorted by letter.
 */
#include "toolkit/core/Drives.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "toolkit/core/IniFile.h"

namespace tk {
namespace {

std::vector<DriveEntry>& Table() {
    static std::vector<DriveEntry> table;
    static bool loaded = false;
    // The flag, not an empty table, decides the seeding, so a table that SetDriveTable left empty
    // does not get C back.
    if (!loaded) {
        loaded = true;
        // A fixed drive C for the root folder, as a program would expect one.
        table.push_back({'C', "/", dtFixed});
    }
    return table;
}

const DriveEntry* Find(char letter) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (auto& d : Table())
        if (d.Letter == letter) return &d;
    return nullptr;
}

// /proc/mounts escapes blanks and the like as \040.
std::string Unescape(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        // Needs three characters after the backslash. In "a\040b" the digits 040 are read as
        // octal, 32, which adds a blank, and i moves on by 3 plus the loop's own step.
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
            r += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            r += s[i];
        }
    }
    return r;
}

std::string WithSlash(std::string d) {
    if (d.empty() || d.back() != '/') d += '/';
    return d;
}

} // namespace

int DriveTypeOf(char letter) {
    const DriveEntry* d = Find(letter);
    return d ? d->Type : dtUnknown;
}

std::string DriveRoot(char letter) {
    const DriveEntry* d = Find(letter);
    return d ? d->Root : std::string();
}

bool DriveReadyRaw(char letter) {
    const DriveEntry* d = Find(letter);
    if (!d) return false;
    std::error_code ec;
    // The error_code overload makes a failed lookup count as not ready instead of throwing.
    return std::filesystem::is_directory(d->Root, ec) && ::access(d->Root.c_str(), R_OK | X_OK) == 0;
}

std::vector<DriveEntry> DriveTable() { return Table(); }

void SetDriveTable(std::vector<DriveEntry> table) { Table() = std::move(table); }

void LoadDriveTable(const std::string& settingsFile) {
    std::vector<DriveEntry> table{{'C', "/", dtFixed}};
    // Optical media: iso9660 and udf mounts get letters from D on.
    std::ifstream mounts("/proc/mounts");
    std::string line;
    char next = 'D';
    while (std::getline(mounts, line) && next <= 'Z') {
        std::istringstream ls(line);
        std::string dev, dir, type;
        ls >> dev >> dir >> type;
        if (type == "iso9660" || type == "udf") {
            table.push_back({next, WithSlash(Unescape(dir)), dtCDRom});
            ++next;
        }
    }
    // The settings file may name letters: D=/media/cdrom,cdrom or E=/data
    IniFile ini(settingsFile);
    for (const auto& key : ini.ReadSection("Drives")) {
        if (key.size() != 1 || !std::isalpha(static_cast<unsigned char>(key[0]))) continue;
        char l = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        std::string v = ini.ReadString("Drives", key, "");
        int type = dtFixed;
        if (auto comma = v.rfind(','); comma != std::string::npos) {
            std::string kind = v.substr(comma + 1);
            v = v.substr(0, comma);
            if (kind == "cdrom" || kind == "cd") type = dtCDRom;
        }
        if (v.empty()) continue;
        // Drops the letter's earlier entry first, so the settings win over a mount or the default
        // C. Find stops at the first match and could otherwise return the old folder.
        table.erase(std::remove_if(table.begin(), table.end(), [&](const DriveEntry& e) { return e.Letter == l; }),
                    table.end());
        table.push_back({l, WithSlash(v), type});
    }
    std::sort(table.begin(), table.end(), [](const DriveEntry& a, const DriveEntry& b) { return a.Letter < b.Letter; });
    Table() = std::move(table);
}

} // namespace tk
