#include "storage/Backups.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "toolkit/core/Clock.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

namespace {

// "YYYY-MM-DD" with digits where they belong.
bool IsDate(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
    return true;
}

} // namespace

std::string BackupDateToday() {
    const tk::LocalTime t = tk::NowLocal();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.Year % 10000, t.Month % 100, t.Day % 100);
    return buf;
}

std::string BackupPath(const std::string& file, const std::string& date) { return file + ".~" + date + "~"; }

std::vector<std::string> BackupDates(const std::string& file) {
    const std::string dir = tk::ExtractFilePath(file), name = tk::ExtractFileName(file);
    std::vector<std::string> dates;
    // Exactly this file's copies: the name as it is (a copy of SMITH.ZEL is not smith.zel's).
    for (const std::string& f : tk::FindFiles(dir.empty() ? "." : dir, name + ".~*~")) {
        if (f.size() != name.size() + 13 || f.compare(0, name.size(), name) != 0) continue;
        std::string date = f.substr(name.size() + 2, 10);
        if (IsDate(date)) dates.push_back(date);
    }
    std::sort(dates.rbegin(), dates.rend());
    return dates;
}

void KeepDailyBackup(const std::string& file, const std::string& date) {
    if (!tk::FileExists(file)) return;
    const std::string copy = BackupPath(file, date);
    // Once a day: the other saves of the day find the copy made.
    if (tk::FileExists(copy)) return;
    const std::vector<uint8_t> bytes = tk::ReadWholeFile(file);
    tk::SafeWriteFile(copy, bytes.data(), bytes.size()); // a new file: 0600
    const std::vector<std::string> dates = BackupDates(file);
    for (size_t i = BackupDays; i < dates.size(); ++i) ::unlink(BackupPath(file, dates[i]).c_str());
}
