#pragma once
// Dated copies of the user file: before the first save of a day the file as it
// was is kept beside it as "<file>.~YYYY-MM-DD~" (private to the user), and only
// the newest BackupDays of them stay. A damaged file can then be replaced by the
// newest copy that still reads.
#include <string>
#include <vector>

constexpr int BackupDays = 7;

// "YYYY-MM-DD" of the program's clock today.
std::string BackupDateToday();
// "<file>.~<date>~".
std::string BackupPath(const std::string& file, const std::string& date);
// Keeps the file as it is now under today's date (date: BackupDateToday()) unless
// that copy exists already or there is no file yet, then removes the oldest
// copies beyond BackupDays. Raises tk::EInOutError when the copy cannot be made.
void KeepDailyBackup(const std::string& file, const std::string& date);
// The dated copies beside file, newest first: their dates ("YYYY-MM-DD").
std::vector<std::string> BackupDates(const std::string& file);
