#include "sync/Mirror.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "address/AddressList.h"
#include "calendar/Events.h"
#include "interchange/Interchange.h"
#include "storage/Identities.h"
#include "sync/SyncConfig.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/FileIO.h"
#include "todo/ToDoList.h"

namespace fs = std::filesystem;

namespace {

struct TKind {
    TTableKind Table;
    const char* Folder;
    const char* Ext;
};
constexpr TKind Kinds[] = {{TTableKind::Events, "events", ".ics"},
                           {TTableKind::ToDos, "todos", ".ics"},
                           {TTableKind::Addresses, "contacts", ".vcf"}};

// A file's stat stamp as the state keeps it. Known only when it was taken after
// the file's last change had become the past on the file system's own clock:
// then any later change gives the file another change time (or inode), and an
// unchanged stamp means unchanged bytes.
struct TStamp {
    bool Known = false;
    uint64_t Size = 0, Inode = 0;
    int64_t MtimeNs = 0, CtimeNs = 0;
    bool operator==(const TStamp&) const = default;
};

TStamp StampOf(const tk::TFileStamp& f) {
    if (!f.Known) return {};
    return TStamp{true, f.Size, f.Inode, f.MtimeNs, f.CtimeNs};
}

// "Now" on the clock of the file system that holds folder, in its own steps
// (whole seconds on some): the times of a file made there and dropped at once.
// The smallest time when none can be made, so that no stamp counts as settled.
int64_t FileSystemNow(const std::string& folder) {
    constexpr int64_t never = INT64_MIN;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string tmpl = folder + "/.clock-XXXXXX";
        fd = ::mkstemp(tmpl.data());
        if (fd < 0) return never;
        ::unlink(tmpl.c_str());
    }
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok) return never;
    const tk::TFileStamp s = tk::FileStampOf(st);
    return std::max(s.MtimeNs, s.CtimeNs);
}

// A stamp taken after `now` was read counts only when its change time is before
// `now`: a change within the same step of the clock would leave it as it is.
TStamp Settled(const TStamp& s, int64_t now) { return s.Known && s.CtimeNs < now ? s : TStamp{}; }

// What was last written to or read from one item file.
struct TItemState {
    std::string Uid;
    uint64_t FileHash = 0;
    // The record's mirror hash then; 0: no record holds this item (a file this
    // program cannot read), which is never removed by a save.
    uint64_t RecordHash = 0;
    // What a rewrite from the record would lose of the file, lines joined by '|';
    // empty: nothing, or the file is the record's own.
    std::string Losses;
    // The file's stamp when it was last read whole; not Known: read it again.
    TStamp Stamp;
    // Seen by the save at work (a record holds it).
    bool Seen = false;
};
using TState = std::map<std::string, TItemState>; // "folder/name"

uint64_t Fnv(std::string_view s, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string StatePath(const std::string& folder) { return folder + "/.state"; }

// One line of the state: key, UID, file hash, record hash and what a rewrite
// would lose, by tabs. The file's stamp follows the file hash after a ':'
// ("<hash>:<size>:<mtime ns>:<ctime ns>:<inode>"): a reader from before the
// stamps takes the hash and stops there, and a state from before reads as
// stamps unknown. Further columns after the losses are for later and left.
uint64_t Hex(std::string_view s, size_t& at) {
    uint64_t v = 0;
    for (; at < s.size(); ++at) {
        const char c = s[at];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) break;
        v = v << 4 | static_cast<uint64_t>(d);
    }
    return v;
}

bool Decimal(std::string_view s, size_t& at, int64_t& v) {
    const bool negative = at < s.size() && s[at] == '-';
    if (negative) ++at;
    const size_t from = at;
    uint64_t u = 0;
    for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at) u = u * 10 + static_cast<uint64_t>(s[at] - '0');
    v = negative ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
    return at > from && at - from <= 19;
}

TStamp ParseStamp(std::string_view s) {
    TStamp st;
    size_t at = 0;
    int64_t v[4];
    for (int k = 0; k < 4; ++k) {
        if (at >= s.size() || s[at] != ':') return {};
        ++at;
        if (!Decimal(s, at, v[k])) return {};
    }
    if (at != s.size() || v[0] < 0) return {};
    st.Known = true;
    st.Size = static_cast<uint64_t>(v[0]);
    st.MtimeNs = v[1];
    st.CtimeNs = v[2];
    st.Inode = static_cast<uint64_t>(v[3]);
    return st;
}

// A last line without its end is what an append cut short left: it is left out.
TState ParseState(std::string_view text, size_t* lines = nullptr) {
    TState st;
    if (const size_t end = text.rfind('\n'); end != text.size() - 1) text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    if (lines) *lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::string_view f[5];
        int n = 0;
        for (; n < 5; ++n) {
            const size_t tab = line.find('\t');
            f[n] = line.substr(0, tab);
            if (tab == std::string_view::npos) {
                line = {};
                ++n;
                break;
            }
            line.remove_prefix(tab + 1);
        }
        if (n < 4) continue;
        TItemState s;
        s.Uid = f[1];
        size_t at = 0;
        s.FileHash = Hex(f[2], at);
        s.Stamp = ParseStamp(f[2].substr(at));
        at = 0;
        s.RecordHash = Hex(f[3], at);
        if (n > 4) s.Losses = f[4];
        st.insert_or_assign(std::string(f[0]), std::move(s));
    }
    return st;
}

void AppendLine(std::string& out, const std::string& key, const TItemState& s) {
    char buf[160];
    int n = std::snprintf(buf, sizeof buf, "\t%016llx", static_cast<unsigned long long>(s.FileHash));
    if (s.Stamp.Known)
        n += std::snprintf(buf + n, sizeof buf - n, ":%llu:%lld:%lld:%llu", static_cast<unsigned long long>(s.Stamp.Size),
                           static_cast<long long>(s.Stamp.MtimeNs), static_cast<long long>(s.Stamp.CtimeNs),
                           static_cast<unsigned long long>(s.Stamp.Inode));
    n += std::snprintf(buf + n, sizeof buf - n, "\t%016llx", static_cast<unsigned long long>(s.RecordHash));
    out += key;
    out += '\t';
    out += s.Uid;
    out.append(buf, static_cast<size_t>(n));
    if (!s.Losses.empty()) {
        out += '\t';
        out += s.Losses;
    }
    out += '\n';
}

std::string StateText(const TState& st) {
    std::string out;
    out.reserve(st.size() * 160);
    for (const auto& [key, s] : st) AppendLine(out, key, s);
    return out;
}

// The state as this program last wrote or read it, kept for the next save or
// read while the file is the same one (its stamp unchanged: a rewrite by
// anyone else is a new file by rename, so another inode and change time). One
// folder: the user's.
struct TStateCache {
    std::string Folder;
    tk::TFileStamp File;
    TState State;
    // Each item folder as last seen while every file the state names was in it
    // and no temporary beside them: when it is the same, nothing came or went.
    std::map<std::string, TStamp> Folders;
    // Each item folder's entries by UID (the first in key order), for the saves.
    bool Indexed = false;
    std::unordered_map<std::string, TState::iterator> ByUid[3];
    // The file's bytes that are the state as it is, and those of lines added
    // since that later lines replaced: when these grow past an eighth, or the
    // file ends in a cut line, it is written whole again.
    size_t Live = 0, Stale = 0;
    bool Whole = false;
};
TStateCache& Cache() {
    static TStateCache c;
    return c;
}
void ForgetState() { Cache() = TStateCache{}; }

// The state of folder, from the cache when the file is as this program left it.
// The caller changes it in place and saves it, or forgets it on a failure.
TState& LoadState(const std::string& folder) {
    TStateCache& c = Cache();
    const tk::TFileStamp now = tk::FileStampOf(StatePath(folder));
    if (c.Folder == folder && c.File.Known && now == c.File) return c.State;
    ForgetState();
    c.Folder = folder;
    if (!now.Known) return c.State; // none yet
    try {
        tk::FileReader in(StatePath(folder));
        const std::vector<uint8_t> bytes = in.ReadRest();
        size_t lines = 0;
        c.State = ParseState(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &lines);
        c.File = in.Stamp();
        c.Live = lines ? bytes.size() * c.State.size() / lines : 0;
        c.Stale = bytes.size() - c.Live;
        c.Whole = !bytes.empty() && bytes.back() != '\n';
    } catch (const tk::EInOutError&) {
        c.State.clear();
    }
    return c.State;
}

// What changed in the state since its file was written: the entries set (a key
// may repeat), and whether any went.
struct TStateChanges {
    std::vector<std::string> Set;
    bool Removed = false;
    bool Any() const { return Removed || !Set.empty(); }
};

// Adds lines at the end of the state file, made durable; false when that failed
// (then the file is written whole, which also replaces a line cut short).
bool AppendToState(const std::string& folder, const std::string& lines, tk::TFileStamp& stamp) {
    const int fd = ::open(StatePath(folder).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < lines.size();) {
        const ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    struct stat st {};
    ok = ok && ::fdatasync(fd) == 0 && ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!ok) return false;
    stamp = tk::FileStampOf(st);
    return true;
}

// Writes the state after the files it names are durable. A few entries set are
// added as lines at the end of the file as this program left it (a reader,
// also one from before, takes the last line of a key); a removal, or lines
// grown past an eighth of the file, write it whole.
void SaveState(const std::string& folder, const TState& st, const TStateChanges& changes) {
    TStateCache& c = Cache();
    if (!changes.Removed && !c.Whole && c.File.Known && c.Folder == folder) {
        std::string lines;
        for (const std::string& key : changes.Set)
            if (const auto it = st.find(key); it != st.end()) AppendLine(lines, key, it->second);
        if (c.Stale + lines.size() <= std::max<size_t>(size_t{1} << 16, c.Live / 8) && AppendToState(folder, lines, c.File)) {
            c.Stale += lines.size();
            return;
        }
    }
    const std::string out = StateText(st);
    try {
        tk::SafeWriteFile(StatePath(folder), out.data(), out.size());
    } catch (...) {
        ForgetState();
        throw;
    }
    c.File = tk::FileStampOf(StatePath(folder));
    c.Live = out.size();
    c.Stale = 0;
    c.Whole = false;
}

bool MakePrivateFolder(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    return ::mkdir(path.c_str(), 0700) == 0 || fs::is_directory(path, ec);
}

// Holiday and moon entries are made again from the settings: they are no items.
bool IsItem(const TUserData& data, TTableKind t, size_t i) {
    return t != TTableKind::Events || (data.Events[i]->EventType != 22 && data.Events[i]->EventType != 23);
}

size_t TableSize(const TUserData& data, TTableKind t) {
    switch (t) {
    case TTableKind::Events: return data.Events.Size();
    case TTableKind::ToDos: return data.ToDos.Size();
    case TTableKind::Addresses: return data.Addresses.Size();
    }
    return 0;
}

// A record's content as its item shows it; a to-do item's place in the list is
// left out, so that removing one item does not rewrite every one after it.
uint64_t MirrorHash(const TUserData& data, TTableKind t, size_t i) {
    uint64_t h = 0;
    switch (t) {
    case TTableKind::Events: h = ContentHash(*data.Events[i]) ^ static_cast<uint64_t>(data.Events.Id(i).Length); break;
    case TTableKind::ToDos: {
        TToDoRec r = *data.ToDos[i];
        r.ItemNo = 0;
        h = ContentHash(r);
        break;
    }
    case TTableKind::Addresses: h = ContentHash(*data.Addresses[i]); break;
    }
    return h ? h : 1;
}

std::string ItemText(const TUserData& data, TTableKind t, size_t i) {
    switch (t) {
    case TTableKind::Events: return EventItemText(data, i);
    case TTableKind::ToDos: return ToDoItemText(data, i);
    case TTableKind::Addresses: return CardItemText(data, i);
    }
    return {};
}

std::string TextOf(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// The UID an item's text gives (a card's "urn:uuid:" taken off, as the import does).
std::string ItemUid(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 4) continue;
        std::string head = line.substr(0, 4);
        for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (head != "UID:" && head != "UID;") continue;
        const size_t colon = line.find(':');
        std::string v = line.substr(colon + 1);
        if (v.rfind("urn:uuid:", 0) == 0) v.erase(0, 9);
        std::string plain;
        for (size_t k = 0; k < v.size(); ++k) {
            if (v[k] == '\\' && k + 1 < v.size()) ++k;
            plain += v[k];
        }
        return plain;
    }
    return {};
}

int64_t RecordStamp(const TUserData& data, TTableKind t, size_t i) {
    switch (t) {
    case TTableKind::Events: return data.Events.Id(i).Modified;
    case TTableKind::ToDos: return data.ToDos.Id(i).Modified;
    case TTableKind::Addresses: return data.Addresses.Id(i).Modified;
    }
    return 0;
}

void SetRecordStamp(TUserData& data, TTableKind t, size_t i, int64_t stamp) {
    switch (t) {
    case TTableKind::Events: data.Events.Id(i).Modified = stamp; break;
    case TTableKind::ToDos: data.ToDos.Id(i).Modified = stamp; break;
    case TTableKind::Addresses: data.Addresses.Id(i).Modified = stamp; break;
    }
}

void RemoveRecord(TUserData& data, TTableKind t, size_t i) {
    switch (t) {
    case TTableKind::Events: DeleteEvent(data, static_cast<uint16_t>(i)); break;
    case TTableKind::ToDos: DeleteToDo(data, static_cast<uint16_t>(i)); break;
    case TTableKind::Addresses: DeleteAddress(data, static_cast<uint16_t>(i)); break;
    }
}

// Where each UID is in a table now.
std::unordered_map<std::string, size_t> UidIndex(const TUserData& data, TTableKind t) {
    std::unordered_map<std::string, size_t> m;
    for (size_t i = 1; i <= TableSize(data, t); ++i) m.emplace(RecordUid(data, t, i), i);
    return m;
}

// Where UIDs are in a table: a few are looked for through it, more through an
// index made at the first of those (one change must not cost a pass per record).
class TUidLookup {
public:
    TUidLookup(const TUserData& data, TTableKind t) : Data(data), Table(t) {}
    size_t Find(const std::string& uid) { // 0: none
        if (!Indexed && ++Asked > 16) {
            Index = UidIndex(Data, Table);
            Indexed = true;
        }
        if (Indexed) {
            const auto w = Index.find(uid);
            return w == Index.end() ? 0 : w->second;
        }
        for (size_t i = 1; i <= TableSize(Data, Table); ++i)
            if (RecordUid(Data, Table, i) == uid) return i;
        return 0;
    }

private:
    const TUserData& Data;
    TTableKind Table;
    bool Indexed = false;
    int Asked = 0;
    std::unordered_map<std::string, size_t> Index;
};

void Append(TImportBatch& into, TImportBatch&& from) {
    into.EventIds.resize(into.Events.size());
    for (size_t k = 0; k < from.Events.size(); ++k) {
        into.Events.push_back(from.Events[k]);
        into.EventIds.push_back(k < from.EventIds.size() ? from.EventIds[k] : TImportedId{});
    }
    for (auto& t : from.ToDos) into.ToDos.push_back(std::move(t));
    into.AddressIds.resize(into.Addresses.size());
    for (size_t k = 0; k < from.Addresses.size(); ++k) {
        into.Addresses.push_back(from.Addresses[k]);
        into.AddressIds.push_back(k < from.AddressIds.size() ? from.AddressIds[k] : TImportedId{});
    }
}

// What a calendar holds inside its BEGIN and END lines, without its own properties.
std::string CalendarBody(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    int depth = 0;
    while (std::getline(in, line)) {
        std::string bare = line;
        if (!bare.empty() && bare.back() == '\r') bare.pop_back();
        std::string upper = bare;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "BEGIN:VCALENDAR" || upper == "END:VCALENDAR") continue;
        if (upper.rfind("BEGIN:", 0) == 0) ++depth;
        if (depth > 0) out += bare + "\r\n";
        if (upper.rfind("END:", 0) == 0 && depth > 0) --depth;
    }
    return out;
}

// The file another program wrote, with more than the record holds, is about to
// be replaced by the record's copy: it is kept in replaced/ first.
void KeepReplaced(const TUserData& data, TTableKind t, size_t i, const std::string& folder, const std::string& key,
                  const TItemState& was, TMirrorReport& report) {
    const std::string path = folder + "/" + key;
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    const std::string old = TextOf(tk::ReadWholeFile(path));
    if (Fnv(old) != was.FileHash) return; // not the copy the losses were found in
    const std::string kept = folder + "/replaced";
    if (!MakePrivateFolder(kept)) throw tk::EInOutError(kept, "cannot make the folder");
    const std::string to = kept + "/" + std::to_string(NowUnixSeconds()) + "-" + fs::path(key).filename().string();
    tk::SafeWriteFile(to, old.data(), old.size(), tk::TBatchWrite{});
    TMirrorReport::TReplaced r{was.Uid, RecordName(data, t, i), {}, to};
    std::istringstream in(was.Losses);
    std::string line;
    while (std::getline(in, line, '|')) r.Losses.push_back(line);
    report.Replaced.push_back(std::move(r));
}

struct TReadItem {
    std::string Key, Path, Text;
    TStamp Stamp; // settled, or not Known
};

// The properties of an item's main part (event, to-do item or card) by name,
// with how often each appears; a part inside it (a reminder) counts as its name.
// Properties that are the writer's own bookkeeping, or that a rewrite keeps in
// another form, are left out.
std::map<std::string, int> PropertyCounts(const std::string& text) {
    static const std::set<std::string> bookkeeping{"DTSTAMP", "PRODID",  "VERSION", "SEQUENCE",         "CREATED",
                                                   "LAST-MODIFIED", "REV", "UID",   "CALSCALE",        "METHOD",
                                                   "TRANSP",  "COMPLETED", "PERCENT-COMPLETE", "KIND"};
    std::map<std::string, int> counts;
    std::istringstream in(text);
    std::string line;
    int depth = 0;      // inside the main part: 1; inside a part of it: 2 and more
    bool done = false;  // the first main part was read
    while (!done && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ' ' || line[0] == '\t') continue; // a fold
        std::string name = line.substr(0, line.find_first_of(";:"));
        if (const size_t dot = name.find('.'); dot != std::string::npos) name.erase(0, dot + 1); // a card's group
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string value = line.substr(std::min(line.size(), line.find(':') + 1));
        for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "BEGIN") {
            if (depth > 0) {
                if (depth == 1) ++counts[value];
                ++depth;
            } else if (value == "VEVENT" || value == "VTODO" || value == "VCARD") {
                depth = 1;
            }
            continue;
        }
        if (name == "END") {
            if (depth > 0 && --depth == 0) done = true;
            continue;
        }
        if (depth != 1 || name.rfind("X-", 0) == 0 || bookkeeping.count(name)) continue;
        if (name == "DURATION") name = "DTEND"; // an event's length either way
        ++counts[name];
    }
    return counts;
}

// A property's name as the user knows it.
std::string PropertyWords(const std::string& name) {
    static const std::map<std::string, std::string> words{
        {"LOCATION", "place (LOCATION)"},       {"ATTENDEE", "attendee"},
        {"ORGANIZER", "organizer"},             {"URL", "web address (URL)"},
        {"ATTACH", "attachment"},               {"GEO", "map position (GEO)"},
        {"CLASS", "privacy (CLASS)"},           {"PRIORITY", "priority"},
        {"EXDATE", "excluded date"},            {"RDATE", "extra date (RDATE)"},
        {"RRULE", "repeat rule"},               {"VALARM", "reminder"},
        {"CATEGORIES", "category"},             {"DESCRIPTION", "description"},
        {"PHOTO", "photo"},                     {"BDAY", "birthday"},
        {"NICKNAME", "nickname"},               {"TEL", "phone number"},
        {"EMAIL", "e-mail address"},            {"ADR", "postal address"},
        {"TITLE", "job title"},                 {"ROLE", "role"},
        {"NOTE", "note"},                       {"ORG", "organisation"},
        {"ANNIVERSARY", "anniversary"},         {"IMPP", "chat address (IMPP)"},
        {"DTEND", "end or length"},             {"DUE", "due date"},
        {"STATUS", "status"},                   {"RELATED-TO", "relation to another item"}};
    const auto w = words.find(name);
    return w != words.end() ? w->second : name;
}

std::string JoinedLosses(const std::vector<std::string>& lines) {
    std::string out;
    for (std::string l : lines) {
        for (char& c : l)
            if (c == '|' || c == '\t' || c == '\n' || c == '\r') c = ' ';
        if (!out.empty()) out += '|';
        out += l;
    }
    return out;
}

// What reading an item had to leave out or simplify, as the import counted it.
std::vector<std::string> ReadLosses(const TImportReport& r) {
    std::vector<std::string> lines;
    for (const TImportReport::TLoss& l : r.Losses) lines.push_back(l.One);
    for (const std::string& note : r.Notes) {
        // "\"Physio\": only the first occurrence of ..." without the name, which the question gives.
        const size_t cut = note.size() > 1 && note[0] == '"' ? note.find("\": ") : std::string::npos;
        std::string line = cut != std::string::npos ? note.substr(cut + 3) : note;
        const std::string first = "only the first occurrence of ";
        if (line.rfind(first, 0) == 0) {
            std::string rule = line.substr(first.size());
            if (rule.size() >= 2 && rule.front() == '"' && rule.back() == '"') rule = rule.substr(1, rule.size() - 2);
            line = "its repeat rule (" + rule + "): only its first day is kept";
        }
        lines.push_back(line);
    }
    if (r.Cut) lines.push_back("a text longer than its field was cut");
    return lines;
}

} // namespace

std::string MirrorFolder(const std::string& userFile) {
    const size_t sep = userFile.find_last_of('/');
    const size_t dot = userFile.rfind('.');
    const std::string base = dot != std::string::npos && (sep == std::string::npos || dot > sep + 1)
                                 ? userFile.substr(0, dot)
                                 : userFile;
    return base + ".sync";
}

std::string MirrorFileName(const std::string& uid, const char* ext) {
    std::string out;
    for (unsigned char c : uid) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '@' || (c == '.' && !out.empty())) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    if (out.empty()) out = "%00";
    return out + ext;
}

std::string RecordName(const TUserData& data, TTableKind t, size_t i) {
    switch (t) {
    case TTableKind::Events: return data.Events[i]->Descript.str();
    case TTableKind::ToDos: return data.ToDos[i]->Text.str();
    case TTableKind::Addresses: {
        const TAddressRec& a = *data.Addresses[i];
        std::string name = a.FirstName.str();
        if (!name.empty() && !a.LastName.empty()) name += ' ';
        name += a.LastName.str();
        return name.empty() ? a.Organization.str() : name;
    }
    }
    return {};
}

std::vector<std::string> ItemLosses(const std::string& item, const std::vector<std::string>& readLosses,
                                    const std::string& rewritten) {
    std::vector<std::string> lines = readLosses;
    const std::map<std::string, int> ours = PropertyCounts(rewritten);
    for (const auto& [name, n] : PropertyCounts(item)) {
        const auto o = ours.find(name);
        const int missing = n - (o != ours.end() ? o->second : 0);
        if (missing <= 0) continue;
        // Said already by what reading reported ("its repeat rule (...): ...").
        const std::string said = "its " + PropertyWords(name);
        if (std::any_of(readLosses.begin(), readLosses.end(), [&](const std::string& l) { return l.rfind(said + " ", 0) == 0; }))
            continue;
        lines.push_back(n == 1 ? "its " + PropertyWords(name)
                               : "its " + PropertyWords(name) + ": " + std::to_string(missing) + " of " +
                                     std::to_string(n) + " left out");
    }
    return lines;
}

std::vector<std::string> MirrorLosses(const std::string& folder, const std::string& uid) {
    std::vector<std::string> lines;
    for (const auto& [key, s] : LoadState(folder)) {
        if (s.Uid != uid || s.Losses.empty()) continue;
        // A file changed since it was read is read again before it counts.
        std::error_code ec;
        const std::string path = folder + "/" + key;
        try {
            if (!fs::exists(path, ec) || Fnv(TextOf(tk::ReadWholeFile(path))) != s.FileHash) continue;
        } catch (const tk::EInOutError&) {
            continue;
        }
        std::istringstream in(s.Losses);
        std::string line;
        while (std::getline(in, line, '|')) lines.push_back(line);
    }
    return lines;
}

TMirrorReport WriteMirror(TUserData& data, const std::string& folder) {
    TMirrorReport report;
    try {
        if (!MakePrivateFolder(folder)) throw tk::EInOutError(folder, "cannot make the folder");
        for (const TKind& k : Kinds)
            if (!MakePrivateFolder(folder + "/" + k.Folder)) throw tk::EInOutError(folder + "/" + k.Folder, "cannot make the folder");
        StampChanges(data); // the stamps written are those the identity file keeps
        TState& state = LoadState(folder);
        TStateCache& cache = Cache();
        const bool hadFile = cache.File.Known;
        if (!cache.Indexed) {
            for (auto& index : cache.ByUid) index.clear();
            for (auto it = state.begin(); it != state.end(); ++it)
                for (size_t k = 0; k < std::size(Kinds); ++k)
                    if (it->first.rfind(std::string(Kinds[k].Folder) + "/", 0) == 0) cache.ByUid[k].emplace(it->second.Uid, it);
            cache.Indexed = true;
        }
        for (auto& entry : state) entry.second.Seen = false;
        TStateChanges changes; // the state as it is no longer the file's
        std::error_code ec;
        for (size_t kn = 0; kn < std::size(Kinds); ++kn) {
            const TKind& k = Kinds[kn];
            const std::string dir = folder + "/" + k.Folder;
            // Nothing came into or went from the folder since it was last seen
            // whole: every file the state names is there, and no temporary.
            struct stat dst {};
            const auto last = cache.Folders.find(k.Folder);
            const bool same = last != cache.Folders.end() && ::stat(dir.c_str(), &dst) == 0 && StampOf(tk::FileStampOf(dst)) == last->second;
            cache.Folders.erase(k.Folder);
            // Thousands of files at a first write: stale temporaries are looked
            // for once per folder, and the files made durable together before
            // the state that names them.
            if (!same) tk::RemoveStaleTemporariesIn(dir);
            auto& byUid = cache.ByUid[kn];
            const std::string prefix = std::string(k.Folder) + "/";
            for (size_t i = 1; i <= TableSize(data, k.Table); ++i) {
                if (!IsItem(data, k.Table, i)) continue;
                const std::string& uid = RecordUid(data, k.Table, i);
                const uint64_t rh = MirrorHash(data, k.Table, i);
                // An item keeps the file it has: the sync engine names the files it brings its own way.
                const auto known = byUid.find(uid);
                if (known != byUid.end()) {
                    TItemState& was = known->second->second;
                    was.Seen = true;
                    if (was.RecordHash == rh && (same || fs::exists(folder + "/" + known->second->first, ec))) continue;
                }
                const std::string key = known != byUid.end() ? known->second->first : prefix + MirrorFileName(uid, k.Ext);
                const std::string path = folder + "/" + key;
                auto it = state.find(key);
                const std::string text = ItemText(data, k.Table, i);
                const uint64_t fh = Fnv(text);
                TStamp stamp;
                if (it != state.end() && it->second.FileHash == fh && fs::exists(path, ec)) {
                    stamp = it->second.Stamp; // the file is as it was
                } else {
                    if (it != state.end() && !it->second.Losses.empty()) KeepReplaced(data, k.Table, i, folder, key, it->second, report);
                    tk::SafeWriteFile(path, text.data(), text.size(), tk::TBatchWrite{});
                    ++report.Written;
                }
                if (it != state.end() && it->second.Uid != uid) {
                    const auto other = byUid.find(it->second.Uid);
                    if (other != byUid.end() && other->second == it) byUid.erase(other);
                }
                TItemState now{uid, fh, rh, {}, stamp, true};
                if (it == state.end()) it = state.emplace(key, std::move(now)).first;
                else it->second = std::move(now);
                byUid.insert_or_assign(uid, it);
                changes.Set.push_back(key);
            }
        }
        for (auto it = state.begin(); it != state.end();) {
            if (it->second.Seen || it->second.RecordHash == 0) {
                ++it;
                continue;
            }
            // The record was removed. A file changed since by someone else stays,
            // and the next read brings it back as a record.
            const std::string path = folder + "/" + it->first;
            if (fs::exists(path, ec) && Fnv(TextOf(tk::ReadWholeFile(path))) == it->second.FileHash) {
                fs::remove(path, ec);
                ++report.Deleted;
            }
            for (auto& index : cache.ByUid) {
                const auto at = index.find(it->second.Uid);
                if (at != index.end() && at->second == it) index.erase(at);
            }
            it = state.erase(it);
            changes.Removed = true;
        }
        if ((report.Written || report.Deleted) && !tk::SyncFileSystemOf(folder))
            throw tk::EInOutError(folder, "the files could not be written out");
        if (changes.Any() || !hadFile) SaveState(folder, state, changes);
        // The folders as this save leaves them, for the next.
        const int64_t now = FileSystemNow(folder);
        for (const TKind& k : Kinds) {
            struct stat dst {};
            if (::stat((folder + "/" + k.Folder).c_str(), &dst) != 0) continue;
            const TStamp s = Settled(StampOf(tk::FileStampOf(dst)), now);
            if (s.Known) cache.Folders[k.Folder] = s;
        }
    } catch (const tk::EInOutError& e) {
        ForgetState();
        report.Error = e.what();
    } catch (const fs::filesystem_error& e) {
        ForgetState();
        report.Error = e.what();
    }
    return report;
}

TMirrorReport ReadMirror(TUserData& data, const std::string& folder) {
    TMirrorReport report;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return report;
    try {
        TState& state = LoadState(folder);
        TStateCache& cache = Cache();
        const bool hadFile = cache.File.Known;
        cache.Folders.clear();
        // Stamps taken from here on count when the file's last change is older.
        const int64_t now = FileSystemNow(folder);
        TStateChanges changes;
        std::map<std::string, TStamp> folders; // each folder as listed whole
        for (auto& entry : state) entry.second.Seen = false;
        TImportBatch batch;
        std::vector<std::pair<TTableKind, TReadItem>> read; // the files whose state is renewed
        std::unordered_map<std::string, std::vector<std::string>> readLosses; // by key
        for (const TKind& k : Kinds) {
            const std::string dir = folder + "/" + k.Folder;
            // A folder that is gone as a whole was not emptied item by item: nothing is removed.
            struct stat dst {};
            if (::stat(dir.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) continue;
            const TStamp dirStamp = Settled(StampOf(tk::FileStampOf(dst)), now);
            DIR* d = ::opendir(dir.c_str());
            if (!d) throw tk::EInOutError(dir, std::strerror(errno));
            std::vector<TReadItem> changed, all, unread; // unread: the same as when last read
            bool temporaries = false;
            const std::string prefix = std::string(k.Folder) + "/";
            const size_t extLen = std::strlen(k.Ext);
            try {
                while (const dirent* e = ::readdir(d)) {
                    const std::string_view name = e->d_name;
                    if (name.find(".tmp-") != std::string_view::npos) temporaries = true;
                    if (name.empty() || name[0] == '.' || name.size() <= extLen || name.substr(name.size() - extLen) != k.Ext)
                        continue;
                    struct stat st {};
                    if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
                    TReadItem item{prefix + std::string(name), dir + "/" + std::string(name), {}, {}};
                    auto it = state.find(item.Key);
                    if (it != state.end()) it->second.Seen = true;
                    if (it != state.end() && it->second.Stamp.Known && it->second.Stamp == StampOf(tk::FileStampOf(st))) {
                        if (k.Table == TTableKind::ToDos) unread.push_back(std::move(item));
                        continue;
                    }
                    tk::FileReader in(item.Path);
                    ++report.FilesRead;
                    item.Stamp = Settled(StampOf(in.Stamp()), now);
                    item.Text = TextOf(in.ReadRest());
                    const bool same = it != state.end() && it->second.FileHash == Fnv(item.Text);
                    if (same && !(it->second.Stamp == item.Stamp)) {
                        it->second.Stamp = item.Stamp;
                        changes.Set.push_back(item.Key);
                    }
                    if (!same) changed.push_back(item);
                    if (k.Table == TTableKind::ToDos) all.push_back(std::move(item));
                }
            } catch (...) {
                ::closedir(d);
                throw;
            }
            ::closedir(d);
            if (dirStamp.Known && !temporaries) folders[k.Folder] = dirStamp;
            // Removed items: their records go, unless edited here since (then the edit stays and is sent again).
            std::unordered_map<std::string, size_t> where;
            std::vector<size_t> gone;
            for (auto it = state.lower_bound(prefix); it != state.end() && it->first.rfind(prefix, 0) == 0;) {
                if (it->second.Seen) {
                    ++it;
                    continue;
                }
                if (where.empty()) where = UidIndex(data, k.Table);
                auto w = where.find(it->second.Uid);
                if (w != where.end() && it->second.RecordHash != 0 &&
                    MirrorHash(data, k.Table, w->second) == it->second.RecordHash)
                    gone.push_back(w->second);
                it = state.erase(it);
                changes.Removed = true;
            }
            std::sort(gone.rbegin(), gone.rend());
            for (size_t i : gone) {
                // A to-do item's subitems go with it: one that went before needs no second removal.
                if (i > TableSize(data, k.Table)) continue;
                RemoveRecord(data, k.Table, i);
                ++report.Removed;
            }
            if (changed.empty()) continue;
            if (k.Table == TTableKind::ToDos) {
                // Subitems are joined to their main items within one calendar: all are read together.
                for (TReadItem& item : unread) item.Text = TextOf(tk::ReadWholeFile(item.Path));
                report.FilesRead += static_cast<int>(unread.size());
                std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zelta//CD Calendar//EN\r\n";
                for (const TReadItem& item : all) text += CalendarBody(item.Text);
                for (const TReadItem& item : unread) text += CalendarBody(item.Text);
                text += "END:VCALENDAR\r\n";
                TImportBatch b = ReadICalendar(text, data);
                if (!b.Error.empty()) report.Unreadable += static_cast<int>(changed.size());
                else Append(batch, std::move(b));
                // What each item lost is read from it alone.
                for (const TReadItem& item : changed) readLosses[item.Key] = ReadLosses(ReadICalendar(item.Text, data).Report);
            } else {
                for (const TReadItem& item : changed) {
                    TImportBatch b = k.Table == TTableKind::Addresses ? ReadVCards(item.Text) : ReadICalendar(item.Text, data);
                    if (!b.Error.empty() || b.Empty()) ++report.Unreadable;
                    else {
                        readLosses[item.Key] = ReadLosses(b.Report);
                        Append(batch, std::move(b));
                    }
                }
            }
            for (TReadItem& item : changed) read.emplace_back(k.Table, std::move(item));
        }
        // Copies kept from conflicts become records of their own.
        std::vector<std::string> copies;
        const std::string conflicts = folder + "/conflicts";
        if (fs::is_directory(conflicts, ec))
            for (const auto& entry : fs::directory_iterator(conflicts)) {
                if (!entry.is_regular_file(ec)) continue;
                const std::string text = TextOf(tk::ReadWholeFile(entry.path().string()));
                TImportBatch b = entry.path().extension() == ".vcf" ? ReadVCards(text) : ReadICalendar(text, data);
                // A copy that cannot be read stays: it is the other side of a conflict.
                if (!b.Error.empty() || b.Empty()) {
                    ++report.Unreadable;
                    continue;
                }
                report.Conflicts += static_cast<int>(b.Events.size() + b.ToDos.size() + b.Addresses.size());
                Append(batch, std::move(b));
                copies.push_back(entry.path().string());
            }
        TImportReport applied;
        std::set<std::string> taken;
        if (!batch.Empty()) {
            // An item changed in the mirror whose record did not change here since it
            // was written is taken as it is: the engine already settled any conflict,
            // and the stamps of two saves in the same second would leave it to chance.
            std::map<TTableKind, TUidLookup> before;
            for (const TKind& k : Kinds) before.emplace(k.Table, TUidLookup(data, k.Table));
            // uid -> record hash when written or read: found by the file name the UID
            // gives where it can, else in one pass through the state.
            std::unordered_map<std::string, uint64_t> written;
            std::vector<std::pair<TTableKind, std::string>> asked;
            for (const TImportedId& id : batch.EventIds) asked.emplace_back(TTableKind::Events, id.Uid);
            for (const TImportedId& id : batch.AddressIds) asked.emplace_back(TTableKind::Addresses, id.Uid);
            for (const TImportedToDo& t : batch.ToDos) {
                asked.emplace_back(TTableKind::ToDos, t.Id.Uid);
                for (const TImportedId& id : t.SubitemIds) asked.emplace_back(TTableKind::ToDos, id.Uid);
            }
            bool unnamed = false;
            for (const auto& [table, uid] : asked) {
                const TKind& k = *std::find_if(std::begin(Kinds), std::end(Kinds), [t = table](const TKind& x) { return x.Table == t; });
                const auto it = state.find(std::string(k.Folder) + "/" + MirrorFileName(uid, k.Ext));
                if (it != state.end() && it->second.Uid == uid) written.emplace(uid, it->second.RecordHash);
                else unnamed = true;
            }
            if (unnamed) {
                written.clear();
                for (const auto& [key, s] : state) written[s.Uid] = s.RecordHash;
            }
            auto take = [&](TTableKind t, TImportedId& id) {
                const size_t w = id.Uid.empty() ? 0 : before.at(t).Find(id.Uid);
                auto h = written.find(id.Uid);
                if (w == 0 || h == written.end() || h->second != MirrorHash(data, t, w)) return;
                id.Modified = 0;
                taken.insert(id.Uid);
            };
            for (TImportedId& id : batch.EventIds) take(TTableKind::Events, id);
            for (TImportedId& id : batch.AddressIds) take(TTableKind::Addresses, id);
            for (TImportedToDo& t : batch.ToDos) {
                take(TTableKind::ToDos, t.Id);
                for (TImportedId& id : t.SubitemIds) take(TTableKind::ToDos, id);
            }
            batch.ByUidOnly = true;
            ApplyImport(data, batch, applied);
        }
        report.Added = applied.Events + applied.ToDos + applied.Addresses - report.Conflicts;
        report.Updated = applied.Updated;
        if (report.Added < 0) report.Added = 0;
        // What was read is now in step; an item whose record stayed newer here is
        // marked so that the next save writes the record's copy.
        if (!read.empty()) {
            std::map<TTableKind, TUidLookup> where;
            for (const TKind& k : Kinds) where.emplace(k.Table, TUidLookup(data, k.Table));
            for (const auto& [table, item] : read) {
                TItemState s{ItemUid(item.Text), Fnv(item.Text), 0, {}, item.Stamp};
                const size_t at = where.at(table).Find(s.Uid);
                if (at != 0) {
                    const int64_t stamp = ItemStamp(item.Text);
                    if (taken.count(s.Uid) && stamp != 0) SetRecordStamp(data, table, at, stamp);
                    s.RecordHash = stamp == 0 || RecordStamp(data, table, at) <= stamp ? MirrorHash(data, table, at) : 2;
                    s.Losses = JoinedLosses(ItemLosses(item.Text, readLosses[item.Key], ItemText(data, table, at)));
                }
                state[item.Key] = s;
                changes.Set.push_back(item.Key);
            }
        }
        if (changes.Any()) cache.Indexed = false;
        if (changes.Any() || !hadFile) SaveState(folder, state, changes);
        cache.Folders = std::move(folders);
        // The copies are records now, unless a full list refused some.
        if (applied.Refused == 0)
            for (const std::string& c : copies) fs::remove(c, ec);
    } catch (const tk::EInOutError& e) {
        ForgetState();
        report.Error = e.what();
    } catch (const fs::filesystem_error& e) {
        ForgetState();
        report.Error = e.what();
    }
    return report;
}
