/*
 * Turns the synchronization settings into what an external sync engine needs, and makes sense of
 * what the engine prints. Settings travel from the INI file into a TSyncSettings and from there
 * into the configuration text, where a keyring command supplies the password and a resolver
 * command settles conflicts. After a run, the output and exit code become a count, a kind of
 * failure and a message, found by matching fixed texts. The "zelta_" section names written into
 * the configuration are the ones searched for in that output, so the two must change together. The
 * last functions do the resolver's work on two item files.
 */
#include "sync/SyncConfig.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "toolkit/core/Errors.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/IniFile.h"

namespace {

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

// A value in the engine's configuration is JSON: a quoted string.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
        else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else out += static_cast<char>(c);
    }
    return out + "\"";
}

std::string List(const std::vector<std::string>& v) {
    std::string out = "[";
    for (size_t k = 0; k < v.size(); ++k) out += (k ? ", " : "") + Quoted(v[k]);
    return out + "]";
}

// Accepts 1 to 100 bytes. "." and ".." consist of allowed characters but mean folders in a path,
// so they are refused by name.
bool PlainName(const std::string& s) {
    if (s.empty() || s.size() > 100 || s == "." || s == "..") return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}

int64_t ParseStamp(std::string v) {
    // 20270103T101500Z; a local time without Z is taken as UTC (only compared).
    std::string digits;
    for (char c : v)
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    // Fewer than 14 digits, such as a bare date "20270103", gives 0, which sorts before a stamp
    // later than 1970. The check also keeps the substr and stoi calls below within the string;
    // digits after the 14th are ignored.
    if (digits.size() < 14) return 0;
    std::tm t{};
    t.tm_year = std::stoi(digits.substr(0, 4)) - 1900;
    t.tm_mon = std::stoi(digits.substr(4, 2)) - 1;
    t.tm_mday = std::stoi(digits.substr(6, 2));
    t.tm_hour = std::stoi(digits.substr(8, 2));
    t.tm_min = std::stoi(digits.substr(10, 2));
    t.tm_sec = std::stoi(digits.substr(12, 2));
    return static_cast<int64_t>(timegm(&t));
}

} // namespace

static std::string IntervalProblem() {
    return "Sync every: a whole number of minutes from 0 (only when asked) to " + std::to_string(MaxSyncInterval) + ".";
}

// Returns the message for the first rule broken, or an empty string when the settings pass.
std::string CheckSyncSettings(const TSyncSettings& s) {
    const std::string& u = s.Server;
    if (!(u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0) || u.size() < 10)
        return "The server address must begin with https:// (or http://) and name the server.";
    for (unsigned char c : u)
        if (c <= ' ' || c == '"' || c == '\\' || c >= 0x7f) return "The server address cannot hold spaces or quotes.";
    if (s.User.empty()) return "Enter the user name for the server.";
    for (unsigned char c : s.User)
        if (c < ' ') return "The user name cannot hold control characters.";
    if (!PlainName(s.Calendar) || !PlainName(s.ToDos) || !PlainName(s.AddressBook))
        return "The names of the calendar, the to-do list and the address book may hold only letters, digits, '-', '_' and '.'.";
    // Events and to-do items go through the same pair of storages, so one name would send both to
    // the same collection on the server. The address book has its own pair and may share a name.
    if (s.Calendar == s.ToDos) return "The calendar and the to-do list need two names.";
    if (s.Interval < 0 || s.Interval > MaxSyncInterval) return IntervalProblem();
    return {};
}

// Returns an empty string and sets `minutes` on success; on failure it returns the message and
// leaves `minutes` as it was.
std::string ReadSyncInterval(const std::string& text, int& minutes) {
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    const std::string t = b == std::string::npos ? "" : text.substr(b, e - b + 1);
    // The limit of four characters comes before stoi, which would throw on a number too large for
    // an int. Signs and inner spaces fail the digit test: " 15 " gives 15, "-5" is refused.
    if (t.empty() || t.size() > 4 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return IntervalProblem();
    const int n = std::stoi(t);
    if (n > MaxSyncInterval) return IntervalProblem();
    minutes = n;
    return {};
}

TSyncSettings ReadSyncSettings(const std::string& iniPath) {
    tk::IniFile ini(iniPath);
    TSyncSettings s;
    s.Server = ini.ReadString("Synchronization", "Server", "");
    s.User = ini.ReadString("Synchronization", "User", "");
    // The names of the collections fall back to the values a new TSyncSettings starts with, while
    // a missing server or user stays empty, which CheckSyncSettings refuses.
    s.Calendar = ini.ReadString("Synchronization", "Calendar", s.Calendar);
    s.ToDos = ini.ReadString("Synchronization", "ToDos", s.ToDos);
    s.AddressBook = ini.ReadString("Synchronization", "AddressBook", s.AddressBook);
    // A value that is no interval (edited by hand) is taken as never.
    if (!ReadSyncInterval(ini.ReadString("Synchronization", "Interval", "0"), s.Interval).empty()) s.Interval = 0;
    return s;
}

void WriteSyncSettings(const std::string& iniPath, const TSyncSettings& s) {
    tk::IniFile ini(iniPath);
    ini.WriteString("Synchronization", "Server", s.Server);
    ini.WriteString("Synchronization", "User", s.User);
    ini.WriteString("Synchronization", "Calendar", s.Calendar);
    ini.WriteString("Synchronization", "ToDos", s.ToDos);
    ini.WriteString("Synchronization", "AddressBook", s.AddressBook);
    ini.WriteInteger("Synchronization", "Interval", s.Interval);
}

std::vector<std::string> KeyringAttributes(const TSyncSettings& s) {
    // The engine reads each word of a command as a path ("//" becomes "/", a
    // leading "~" the home folder): the account holds neither.
    std::string account;
    for (char c : s.User + "@" + s.Server) {
        if (c == '/') account += "%2F";
        else if (c == '~') account += "%7E";
        else if (c == '%') account += "%25";
        else account += c;
    }
    return {"service", "zelta-sync", "account", account};
}

// The command stays a list of words, so an account with spaces remains one argument.
std::vector<std::string> KeyringLookupCommand(const TSyncSettings& s) {
    std::vector<std::string> cmd{"secret-tool", "lookup"};
    for (const std::string& a : KeyringAttributes(s)) cmd.push_back(a);
    return cmd;
}

std::string SyncEngineConfig(const TSyncSettings& s, const std::string& mirror,
                             const std::vector<std::string>& passwordCommand, const std::string& resolver) {
    std::vector<std::string> fetch{"command"};
    fetch.insert(fetch.end(), passwordCommand.begin(), passwordCommand.end());
    // The engine adds the paths of the two copies after these words, which makes up the three
    // arguments the resolver expects. As `a` is the local storage in the pairs below, the
    // resolver's A is the mirror's copy and B the server's.
    const std::string conflict = List({"command", resolver, mirror + "/conflicts"});
    std::string c = "# Made by the program from its synchronization settings; changes here are replaced.\n"
                    "[general]\nstatus_path = " + Quoted(mirror + "/.engine-status/") + "\n\n";
    // Writes three sections for one kind of item: the pair, the local folder and the server. Their
    // names must agree, since the pair refers to the storages by name.
    auto pair = [&](const char* name, const char* ext, const char* type,
                    const std::vector<std::pair<std::string, std::string>>& collections) {
        // Each collection is a triple: its name in the pair, its name in `a` and its name in `b`.
        // With the calendar called "work", events become ["events", "events", "work"]: the
        // mirror's folder is fixed, only the server's name varies.
        std::string cols = "[";
        for (size_t k = 0; k < collections.size(); ++k)
            cols += (k ? ", " : "") + List({collections[k].first, collections[k].first, collections[k].second});
        cols += "]";
        c += std::string("[pair zelta_") + name + "]\na = \"zelta_local_" + name + "\"\nb = \"zelta_server_" + name +
             "\"\ncollections = " + cols + "\nconflict_resolution = " + conflict +
             "\nmetadata = []\n\n";
        c += std::string("[storage zelta_local_") + name + "]\ntype = \"filesystem\"\npath = " + Quoted(mirror) +
             "\nfileext = \"" + ext + "\"\n\n";
        c += std::string("[storage zelta_server_") + name + "]\ntype = \"" + type + "\"\nurl = " + Quoted(s.Server) +
             "\nusername = " + Quoted(s.User) + "\npassword.fetch = " + List(fetch) + "\n\n";
    };
    pair("calendar", ".ics", "caldav", {{"events", s.Calendar}, {"todos", s.ToDos}});
    pair("contacts", ".vcf", "carddav", {{"contacts", s.AddressBook}});
    return c;
}

TSyncOutcome ReadSyncOutput(const std::string& output, int exitCode) {
    TSyncOutcome o;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        // Uploads and updates name the server after " to ", deletions after " from ". Items copied
        // to the local side are not counted.
        const bool toServer = Contains(line, " to zelta_server_") || Contains(line, " from zelta_server_");
        if (toServer && (Contains(line, "Copying (uploading) item") || Contains(line, "Copying (updating) item") ||
                         Contains(line, "Deleting item")))
            ++o.Sent;
    }
    // Failure texts count only when the exit code is not 0; Sent is counted either way.
    if (exitCode != 0) {
        // A refused connection first: its text may hold any number (a port of 40177).
        if (Contains(output, "Cannot connect") || Contains(output, "Connection refused") ||
            Contains(output, "Connect call failed") || Contains(output, "ClientConnectorError") ||
            Contains(output, "Name or service not known") || Contains(output, "Temporary failure in name resolution") ||
            Contains(output, "timed out") || Contains(output, "No route to host"))
            o.Failure = TSyncFailure::Unreachable;
        else if (Contains(output, "Unauthorized") || Contains(output, "401, message") || Contains(output, "Forbidden") ||
                 Contains(output, "403, message"))
            o.Failure = TSyncFailure::Password;
        else
            o.Failure = TSyncFailure::Other;
    }
    return o;
}

std::vector<TEmptied> EmptiedCollections(const std::string& output) {
    std::vector<TEmptied> out;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("error: zelta_");
        if (at == std::string::npos || !Contains(line, "was completely emptied")) continue;
        // Skips the 7 characters of "error: ". From "error: zelta_calendar/events: ..." the name
        // is "zelta_calendar/events" and the part after the slash "events"; the last value tells
        // whether the emptied side was the server's.
        const size_t start = at + 7, colon = line.find(':', start);
        if (colon == std::string::npos) continue;
        const std::string name = line.substr(start, colon - start);
        const size_t slash = name.find('/');
        if (slash == std::string::npos) continue;
        out.push_back(TEmptied{name, name.substr(slash + 1), Contains(line, "Storage \"zelta_server_")});
    }
    return out;
}

std::string SyncFailureText(TSyncFailure f, const TSyncSettings& s, const std::string& output) {
    switch (f) {
    case TSyncFailure::None: return {};
    case TSyncFailure::Password:
        return "The server " + s.Server + " refused the user name or the password. Nothing was changed.";
    case TSyncFailure::Unreachable:
        return "The server " + s.Server + " cannot be reached. Check the address and the network. Nothing was changed.";
    case TSyncFailure::Other: break;
    }
    // The engine's last error line says the most.
    std::string last;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if ((Contains(line, "error:") || Contains(line, "Error")) && !Contains(line, "-vdebug")) last = line;
    if (last.size() > 300) last.resize(300);
    return "The synchronization failed" + (last.empty() ? std::string(".") : ":\r" + last);
}

int64_t ItemStamp(const std::string& item) {
    std::istringstream in(item);
    std::string line;
    while (std::getline(in, line)) {
        // 14 characters are enough to compare the property name without regard to case. The value
        // is taken after the colon, so parameters in between do no harm.
        std::string head = line.substr(0, std::min<size_t>(line.size(), 14));
        for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (head.rfind("LAST-MODIFIED", 0) == 0 || head.rfind("REV", 0) == 0) {
            const size_t colon = line.find(':');
            if (colon != std::string::npos) return ParseStamp(line.substr(colon + 1));
        }
    }
    return 0;
}

// A tie goes to the second copy, also when neither has a readable stamp and both count as 0.
bool SecondIsNewer(const std::string& a, const std::string& b) { return ItemStamp(b) >= ItemStamp(a); }

// Drops the UID so that the saved copy no longer carries the identity of the item that won. Other
// lines are kept, including a carriage return at their end, and the last line gets a line feed if
// it had none.
std::string WithoutUid(const std::string& item) {
    std::istringstream in(item);
    std::string line, out;
    while (std::getline(in, line)) {
        std::string head = line.substr(0, std::min<size_t>(line.size(), 4));
        for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (head == "UID:" || head == "UID;") continue;
        out += line + "\n";
    }
    return out;
}

bool ResolveConflictFiles(const std::string& conflictsFolder, const std::string& a, const std::string& b,
                          std::string& error) {
    try {
        const std::vector<uint8_t> ba = tk::ReadWholeFile(a), bb = tk::ReadWholeFile(b);
        const std::string ta(ba.begin(), ba.end()), tb(bb.begin(), bb.end());
        const bool bWins = SecondIsNewer(ta, tb);
        const std::string& winner = bWins ? tb : ta;
        const std::string loser = WithoutUid(bWins ? ta : tb);
        // The error code overloads do not throw; a filesystem_error would get past the catch
        // below, which takes only EInOutError.
        std::error_code ec;
        std::filesystem::create_directories(conflictsFolder, ec);
        std::filesystem::permissions(conflictsFolder, std::filesystem::perms::owner_all, ec);
        const bool card = winner.find("BEGIN:VCARD") != std::string::npos;
        std::string name;
        // The number sets apart copies saved within the same second: "-1", then "-2".
        for (int n = 1;; ++n) {
            name = conflictsFolder + "/copy-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n) +
                   (card ? ".vcf" : ".ics");
            if (!std::filesystem::exists(name, ec)) break;
        }
        // The losing copy is saved before its file is overwritten: if this write raises, both item
        // files are still as they were.
        tk::SafeWriteFile(name, loser.data(), loser.size());
        // Only the loser's file needs writing, as the other already holds the winning text.
        tk::SafeWriteFile(bWins ? a : b, winner.data(), winner.size());
        return true;
    } catch (const tk::EInOutError& e) {
        error = e.what();
        return false;
    }
}
