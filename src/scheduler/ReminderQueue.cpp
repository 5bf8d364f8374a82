/*
 * Holds reminders as entries that wait or are snoozed, told apart by SnoozedUntil alone (0 means
 * waiting), and turns them into text and back. Push gives out the ids, and the other methods look
 * an entry up by id and do nothing when it is gone. The file stores a fingerprint instead of the
 * event, so Parse needs the user's events loaded before it can match them. Ids and the Deferred
 * mark are not written: after a restart entries get new ids and count as fresh.
 */
#include "scheduler/ReminderQueue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

namespace {

constexpr std::string_view Header = "ZeltaReminders 1";

// 64-bit FNV-1a. The result depends on the order of the Add calls, and numbers go in as the bytes
// they have in memory.
struct Fnv {
    uint64_t H = 14695981039346656037ull;
    void Add(const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) H = (H ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    }
    template <class T> void Add(const T& v) { Add(&v, sizeof v); }
    void Add(std::string_view s) {
        // The length goes in ahead of the characters, so "ab" then "c" does not hash like "a" then
        // "bc".
        const auto n = static_cast<uint8_t>(s.size());
        Add(n);
        Add(s.data(), s.size());
    }
};

// to_chars writes the shortest text that reads back as exactly the same double. AddDue compares
// occurrences with ==, so a rounded stamp would make a stored reminder look like a different one.
std::string Stamp(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A stamp read back: a finite day between year 1 and year 9999, or 0.
bool ReadStamp(std::string_view s, double& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts "inf" and "nan", hence the test for a finite value; the pointer test
    // refuses text left over after the number.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    return v == 0.0 || (v >= 1.0 && v < 3652060.0);
}

// Only spaces separate fields, and a run of them counts as one. A carriage return at the line's
// end would stay in the last field, and Parse then refuses the line for its length.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

} // namespace

// Adding, dropping or reordering a field here changes the fingerprints, so entries in files
// already written would no longer find their events and Parse would drop them.
uint64_t EventFingerprint(const TEventRec& e) {
    Fnv f;
    f.Add(+e.DateTime);
    f.Add(e.EventType);
    f.Add(e.Descript.view());
    f.Add(e.Notes.view());
    f.Add(e.Untimed);
    f.Add(e.Alarm);
    f.Add(e.FiveMinEarly);
    f.Add(e.RedLetter);
    f.Add(e.Recurrence);
    f.Add(e.IconNo);
    return f.H;
}

TReminder& TReminderQueue::Push(const TEventRec& e, uint16_t hint, TDateStamp occurrence, TDateStamp snoozedUntil) {
    TReminder& r = Items.emplace_back();
    // NextId is not reset by Clear or Parse, so an id still held by a window does not come to mean
    // another entry.
    r.Id = NextId++;
    r.Event = e;
    r.Hint = hint;
    r.Occurrence = occurrence;
    r.SnoozedUntil = snoozedUntil;
    return r;
}

int TReminderQueue::AddDue(const TUserData& data, const std::vector<TDueAlarm>& due) {
    int added = 0;
    for (const TDueAlarm& d : due) {
        const TEventRec& e = *data.Events[d.Index];
        // A snoozed entry for the same occurrence does not count as known. Items grows inside the
        // loop, so a repeat within `due` is caught as well.
        const bool known = std::any_of(Items.begin(), Items.end(), [&](const TReminder& r) {
            return r.SnoozedUntil == 0.0 && r.Occurrence == d.Occurrence && SameEvent(r.Event, e);
        });
        if (known) continue;
        Push(e, d.Index, d.Occurrence, 0.0);
        ++added;
    }
    return added;
}

int TReminderQueue::WakeSnoozed(TDateStamp now) {
    int woken = 0;
    for (TReminder& r : Items)
        if (r.SnoozedUntil != 0.0 && r.SnoozedUntil <= now) {
            // The entry keeps its place in Items, so it is listed by when it first came, not by
            // when it woke.
            r.SnoozedUntil = 0.0;
            r.Deferred = false;
            ++woken;
        }
    return woken;
}

// Returns ids instead of pointers, so the caller may dismiss entries while walking the result, as
// CheckAlarms does.
std::vector<uint32_t> TReminderQueue::Waiting(bool fresh) const {
    std::vector<uint32_t> ids;
    for (const TReminder& r : Items)
        if (r.SnoozedUntil == 0.0 && !(fresh && r.Deferred)) ids.push_back(r.Id);
    return ids;
}

// The pointer is good until Items next grows or shrinks.
TReminder* TReminderQueue::Find(uint32_t id) {
    auto it = std::find_if(Items.begin(), Items.end(), [id](const TReminder& r) { return r.Id == id; });
    return it == Items.end() ? nullptr : &*it;
}

void TReminderQueue::Snooze(uint32_t id, TDateStamp until) {
    if (TReminder* r = Find(id)) {
        r->SnoozedUntil = until;
        r->Deferred = false;
    }
}

void TReminderQueue::Dismiss(uint32_t id) {
    Items.erase(std::remove_if(Items.begin(), Items.end(), [id](const TReminder& r) { return r.Id == id; }),
                Items.end());
}

// The entry stays in Waiting() but leaves Waiting(true), which is what ends the loop in
// ShowWaiting; it is shown again together with the next fresh reminder.
void TReminderQueue::Defer(uint32_t id) {
    if (TReminder* r = Find(id)) r->Deferred = true;
}

// 0 can stand for "gone" because events are numbered from 1.
uint16_t TReminderQueue::EventOf(const TUserData& data, uint32_t id) const {
    auto it = std::find_if(Items.begin(), Items.end(), [id](const TReminder& r) { return r.Id == id; });
    return it == Items.end() ? 0 : FindEventLike(data, it->Event, it->Hint);
}

// An entry waiting since noon of day 45000 gives "W 45000.5 0 " and 16 hex digits.
std::string TReminderQueue::Serialize() const {
    std::string out(Header);
    out += '\n';
    for (const TReminder& r : Items) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(EventFingerprint(r.Event)));
        out += r.SnoozedUntil != 0.0 ? "S " : "W ";
        out += Stamp(r.Occurrence) + ' ' + Stamp(r.SnoozedUntil) + ' ' + hex + '\n';
    }
    return out;
}

void TReminderQueue::Parse(const TUserData& data, std::string_view text) {
    Items.clear();
    const size_t eol = text.find('\n');
    if (text.substr(0, eol) != Header) return;
    std::unordered_map<uint64_t, uint16_t> byPrint;
    // Runs from the last event down, so that among events with equal fingerprints the lowest index
    // is the one kept.
    for (size_t i = data.EventCount; i >= 1; --i) byPrint[EventFingerprint(*data.Events[i])] = static_cast<uint16_t>(i);
    size_t pos = eol;
    // pos stands on the newline before the line to read. After the final newline this yields one
    // empty line, which the field count rejects.
    while (pos != std::string_view::npos && pos < text.size()) {
        const size_t next = text.find('\n', pos + 1);
        const std::string_view line = text.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
        pos = next;
        const std::vector<std::string_view> f = Fields(line);
        if (f.size() != 4 || (f[0] != "W" && f[0] != "S") || f[3].size() != 16) continue;
        double occurrence = 0, until = 0;
        if (!ReadStamp(f[1], occurrence) || occurrence == 0.0 || !ReadStamp(f[2], until)) continue;
        // The letter and the stamp must agree: S needs a moment to wake at, W needs 0.
        if ((f[0] == "S") != (until != 0.0)) continue;
        uint64_t print = 0;
        auto r = std::from_chars(f[3].data(), f[3].data() + f[3].size(), print, 16);
        if (r.ec != std::errc() || r.ptr != f[3].data() + f[3].size()) continue;
        auto found = byPrint.find(print);
        if (found == byPrint.end()) continue; // the event is gone or was changed
        Push(*data.Events[found->second], found->second, occurrence, until);
    }
}

std::string ReminderStateFile(std::string_view userFile) {
    Fnv f;
    f.Add(userFile.data(), userFile.size());
    std::string name = tk::ExtractFileName(userFile);
    // A leading dot is no extension: "ann.dat" becomes "ann", while ".ann" stays whole.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    char digest[9];
    // Both halves of the hash are folded into eight hex digits. The path is hashed as spelled, so
    // another spelling of the same path gives another file.
    std::snprintf(digest, sizeof digest, "%08x", static_cast<unsigned>(f.H ^ (f.H >> 32)));
    return tk::UserDataHome() + "reminders/" + name + "-" + digest + ".txt";
}

void SaveReminderState(const TReminderQueue& queue, const std::string& path) {
    if (queue.Items.empty()) {
        ::unlink(path.c_str());
        return;
    }
    // The folders on the way are the user's own.
    const std::string dir = tk::ExtractFilePath(path);
    std::error_code ec;
    // The first parent_path only strips the trailing slash, the second goes up a folder: "/a/b/"
    // to "/a/b" to "/a". The last two folders are left to mkdir, which creates them with mode
    // 0700, the outer one first. Errors are not looked at here; a folder that is still lacking
    // makes the write below fail.
    std::filesystem::create_directories(std::filesystem::path(tk::UserDataHome()).parent_path().parent_path(), ec);
    for (const std::string& d : {tk::UserDataHome(), dir}) ::mkdir(d.c_str(), 0700);
    const std::string text = queue.Serialize();
    tk::SafeWriteFile(path, text.data(), text.size());
}

bool LoadReminderState(TReminderQueue& queue, const TUserData& data, const std::string& path) {
    queue.Clear();
    // A missing file is the normal state when nothing was waiting, so it counts as success. On
    // false, StartReminders gives up the path so that the unread file is not overwritten.
    if (!tk::FileExists(path)) return true;
    try {
        const std::vector<uint8_t> bytes = tk::ReadWholeFile(path);
        queue.Parse(data, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return true;
    } catch (const tk::EInOutError&) {
        return false;
    }
}
