/*
 * Takes the text of a calendar or address book file into the user's tables. The text is cleaned,
 * the first line with content picks the reader, and the batch that comes back is merged by one
 * Apply function per table. Those functions serve both the real import and its preview; the dryRun
 * flag alone decides whether the tables are written. They match records first by UID, then by a
 * hash of the content, and count every outcome in a TImportReport, which ImportSummary turns into
 * words. Table positions count from 1, so 0 can stand for no match.
 */
#include "interchange/Interchange.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "address/AddressList.h"
#include "calendar/Events.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Ansi.h"
#include "data/Changes.h"

// Drops each CR and writes each LF as CR LF, so "a\nb" and "a\r\nb" give the same text. Working
// byte by byte is sound because UTF-8 never uses these two values inside a longer character; the
// conversion to ANSI comes last for that reason.
std::string RecordText(std::string_view utf8) {
    std::string ansi;
    for (char c : utf8) {
        if (c == '\r') continue;
        if (c == '\n') ansi += "\r\n";
        else ansi += c;
    }
    return tk::Utf8ToAnsi(ansi);
}

// The first 40 notes are kept and later ones dropped without a count, which bounds the report for
// a file with thousands of faulty entries.
void TImportReport::Note(std::string line) {
    constexpr size_t MostNotes = 40;
    if (Notes.size() < MostNotes) Notes.push_back(std::move(line));
}

// One pass that leaves LF as the only line end and bounds each content line. A content line runs
// on over its folds, meaning breaks followed by a space or tab, so its length is measured from
// lineStart across them.
std::string CleanImportText(std::string_view text, TImportReport& report) {
    std::string out;
    out.reserve(text.size() + 1);
    int nuls = 0, cut = 0;
    size_t lineStart = 0; // in out: where the present content line (its folds included) began
    bool cutting = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') {
            ++nuls;
            continue;
        }
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') continue; // CR LF: the LF ends the line
            c = '\n';                                                  // a CR alone ends it too
        }
        if (c == '\n') {
            // The character after the break tells a fold from a real end. At the end of the text
            // NUL stands in, which counts as a real end.
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            const bool folded = next == ' ' || next == '\t';
            if (!folded) {
                // Only a real line end moves lineStart and stops the cutting. If a fold did so
                // too, a huge value folded into short pieces would never reach the limit.
                out += '\n';
                lineStart = out.size();
                cutting = false;
            } else if (!cutting) {
                out += '\n';
            }
            continue;
        }
        if (cutting) continue;
        // The limit is tested before the character is added, so a line of exactly MaxContentLine
        // characters passes whole. The first one beyond it starts the cut, which is counted once
        // per line; the rest is then dropped, folds included, up to the real line end.
        if (out.size() - lineStart >= MaxContentLine) {
            // A line no record field needs; libical's reader slows down with the
            // square of a line's length.
            ++cut;
            cutting = true;
            continue;
        }
        out += c;
    }
    report.Lost("NUL byte was removed", "NUL bytes were removed", nuls);
    report.Lost("line longer than 1 MB was cut", "lines longer than 1 MB were cut", cut);
    return out;
}

TImportBatch ReadImportText(std::string_view raw, const TUserData& data) {
    // The losses of cleaning are gathered apart, because the reader makes its own batch and
    // report. They are added to that report afterwards.
    TImportReport cleaning;
    const std::string cleaned = CleanImportText(raw, cleaning);
    TImportBatch batch = ReadImportKind(cleaned, data);
    for (const TImportReport::TLoss& l : cleaning.Losses) batch.Report.Lost(l.One.c_str(), l.Many.c_str(), l.Count);
    return batch;
}

// Only blank lines may come before the BEGIN line: the first other line ends the search. Trailing
// spaces and CRs are ignored, so "begin:vcard \r" is taken as "BEGIN:VCARD", but a leading space
// is not. The reader gets the whole text, with the UTF-8 mark still in front.
TImportBatch ReadImportKind(std::string_view text, const TUserData& data) {
    // Which kind of file: the first BEGIN line decides (case-blind, after a UTF-8 mark).
    size_t pos = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    // The bound on lines stops the search in a file that begins with a very long run of empty
    // lines.
    for (size_t scanned = 0; pos < text.size() && scanned < 4096; ++scanned) {
        const size_t end = text.find('\n', pos);
        std::string line(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (line == "BEGIN:VCALENDAR") return ReadICalendar(text, data);
        if (line == "BEGIN:VCARD") return ReadVCards(text);
        if (!line.empty()) break;
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    TImportBatch batch;
    batch.Error = "The file is neither a calendar (iCalendar) nor an address book (vCard).";
    return batch;
}

namespace {

// Makes the identity stored with a record. A missing UID is replaced by a new one and a missing
// time by now. The hash is kept so that a later import can tell whether the record was edited
// after this one.
TRecordId IdFrom(const TImportedId& in, uint64_t hash, int64_t now) {
    return TRecordId{in.Uid.empty() ? NewRecordUid() : in.Uid, in.Modified > 0 ? in.Modified : now, hash, in.Length};
}

// The file's copy wins when it says it is newer, or says nothing of its age.
bool FileIsNewer(const TImportedId& in, int64_t ours) { return in.Modified == 0 || in.Modified > ours; }

// The whole of a to-do item: the main item and its subitems, in order. A main
// item's done state follows from its subitems, so it counts only without them.
uint64_t GroupHash(const TImportedToDo& t) {
    TToDoRec main = t.Item;
    main.SubNo = 0;
    if (!t.Subitems.empty()) main.Done = 0;
    uint64_t h = ContentHash(main);
    for (size_t k = 0; k < t.Subitems.size(); ++k) {
        TToDoRec s = t.Subitems[k];
        s.SubNo = 1;
        h = (h ^ ContentHash(s)) * 1099511628211ull + k;
    }
    return h;
}
// The same hash for a group already in the table, whose subitems stand directly after the main
// item. Multiplier, order and the added k must match the overload above, or equal groups would no
// longer be recognised as duplicates.
uint64_t GroupHash(const TUserData& data, uint16_t main) {
    const size_t n = CountSubitems(data, main);
    TToDoRec m = *data.ToDos[main];
    if (n) m.Done = 0;
    uint64_t h = ContentHash(m);
    for (size_t k = 0; k < n; ++k) h = (h ^ ContentHash(*data.ToDos[main + 1 + k])) * 1099511628211ull + k;
    return h;
}

void ApplyEvents(TUserData& data, const TImportBatch& batch, TImportReport& report, int64_t now, bool dryRun) {
    std::unordered_map<std::string, size_t> byUid;
    std::unordered_set<uint64_t> contents;
    for (size_t i = 1; i <= data.Events.Size(); ++i) {
        // emplace keeps the first position if a UID occurs twice. Records without a UID may share
        // the empty key, which does no harm since empty UIDs are not looked up.
        byUid.emplace(data.Events.Id(i).Uid, i);
        contents.insert(ContentHash(*data.Events[i]));
    }
    std::unordered_set<std::string> newUids;
    std::vector<std::pair<TEventRec, TRecordId>> added;
    bool moved = false;
    const TDateStamp stampNow = NowStamp();
    auto alarmFrom = [stampNow](const TEventRec& e) {
        // As an insert sets it: a future one-time event rings once, the rest from now.
        return (e.Recurrence == rkNone && e.DateTime > stampNow) ? 0.0 : stampNow;
    };
    for (size_t k = 0; k < batch.Events.size(); ++k) {
        TEventRec e = batch.Events[k];
        // A batch may carry fewer ids than events; the missing ones count as having no UID and no
        // time.
        const TImportedId in = k < batch.EventIds.size() ? batch.EventIds[k] : TImportedId{};
        const uint64_t hash = ContentHash(e);
        if (!in.Uid.empty()) {
            if (auto it = byUid.find(in.Uid); it != byUid.end()) {
                TEventRec& ours = *data.Events[it->second];
                TRecordId& id = data.Events.Id(it->second);
                // Equal content is a duplicate whatever the times say. Otherwise our age is the
                // stored time if the content still matches the stored hash, and now if it was
                // edited since. With stored time 100, file time 200 and now 300, an untouched
                // record is updated and an edited one is kept.
                if (ContentHash(ours) == hash) {
                    ++report.Duplicates;
                } else if (FileIsNewer(in, ContentHash(ours) == id.Hash ? id.Modified : now)) {
                    ++report.Updated;
                    if (dryRun) continue;
                    // The old time has to be compared before the record is overwritten. Only a
                    // changed time can break the order of the existing events.
                    moved |= ours.DateTime != e.DateTime;
                    e.AlarmFrom = alarmFrom(e);
                    ours = e;
                    data.Events.NoteChange(); // written in place: the event index looks again
                    id = IdFrom(in, hash, now);
                } else {
                    ++report.KeptOurs;
                }
                continue;
            }
            if (!newUids.insert(in.Uid).second) { // the file itself has it twice
                ++report.Duplicates;
                continue;
            }
        }
        // The hash is inserted first in any case, so later entries are also compared with this
        // one. With ByUidOnly, an entry that has a UID is taken even if its content is already
        // there.
        if (!contents.insert(hash).second && !(batch.ByUidOnly && !in.Uid.empty())) {
            ++report.Duplicates;
            continue;
        }
        // Events waiting in added already count towards the limit, as they are not in the table
        // yet.
        if (data.Events.Size() + added.size() >= MaxTableItems) {
            ++report.Refused;
            continue;
        }
        e.AlarmFrom = alarmFrom(e);
        added.emplace_back(e, IdFrom(in, hash, now));
    }
    if (dryRun) {
        report.Events += static_cast<int>(added.size());
        return;
    }
    // Updates were written in place, so with nothing added and no time changed the table is
    // already in order.
    if (added.empty() && !moved) return;
    // All at the end, then one stable pass by time: each new event after every
    // event with the same or an earlier time, as inserting them one by one puts it.
    const size_t old = data.Events.Size();
    for (auto& [e, id] : added) data.Events.InsertCopy(data.Events.Size() + 1, e, std::move(id));
    // Sorts positions, not records. The old part is sorted only if a time in it changed, the new
    // part always, and the merge takes the old event first on equal times. Old times 1, 3, 3 and
    // new times 3, 2 give the order 1, 5, 2, 3, 4.
    std::vector<size_t> order(data.Events.Size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i + 1;
    auto byTime = [&](size_t a, size_t b) { return data.Events[a]->DateTime < data.Events[b]->DateTime; };
    if (moved) std::stable_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(old), byTime);
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(old), order.end(), byTime);
    std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(old), order.end(), byTime);
    data.Events.Reorder(order);
    data.EventCount = static_cast<uint16_t>(data.Events.Size());
    report.Events += static_cast<int>(added.size());
}

void ApplyToDos(TUserData& data, const TImportBatch& batch, TImportReport& report, int64_t now, bool dryRun) {
    std::unordered_set<uint64_t> contents;
    // The highest number in use by a main item. New groups count on from it, which is what allows
    // them to be appended at the end.
    uint16_t mainItems = 0;
    for (size_t i = 1; i <= data.ToDos.Size(); ++i)
        if (data.ToDos[i]->SubNo == 0) {
            contents.insert(GroupHash(data, static_cast<uint16_t>(i)));
            mainItems = std::max(mainItems, data.ToDos[i]->ItemNo);
        }
    // Places move as groups come and go, so only whether a UID is there is kept:
    // on a first sync of a long list most are not, and need no look through it.
    std::unordered_set<std::string> uids;
    for (size_t i = 1; i <= data.ToDos.Size(); ++i)
        if (data.ToDos[i]->SubNo == 0 && !data.ToDos.Id(i).Uid.empty()) uids.insert(data.ToDos.Id(i).Uid);
    // Gives the present position of the main item, or 0. The set answers quickly for unknown UIDs;
    // for known ones the table is searched anew, since replacing a group can shift the others.
    auto findUid = [&](const std::string& uid) -> uint16_t {
        if (!uids.count(uid)) return 0;
        for (size_t i = 1; i <= data.ToDos.Size(); ++i)
            if (data.ToDos[i]->SubNo == 0 && data.ToDos.Id(i).Uid == uid) return static_cast<uint16_t>(i);
        return 0;
    };
    for (const TImportedToDo& t : batch.ToDos) {
        const uint64_t whole = GroupHash(t);
        uint16_t replace = 0;
        if (!t.Id.Uid.empty()) {
            if (const uint16_t at = findUid(t.Id.Uid)) {
                const TRecordId& id = data.ToDos.Id(at);
                if (GroupHash(data, at) == whole) {
                    ++report.Duplicates;
                    continue;
                }
                // A to-do item is as new as its newest part: a subitem ticked off
                // elsewhere makes the whole item newer there.
                int64_t ours = ContentHash(*data.ToDos[at]) == id.Hash ? id.Modified : now;
                for (size_t k = 1, n = CountSubitems(data, at); k <= n; ++k) {
                    const TRecordId& sid = data.ToDos.Id(at + k);
                    ours = std::max(ours, ContentHash(*data.ToDos[at + k]) == sid.Hash ? sid.Modified : now);
                }
                // The file's group is likewise as new as its newest part, but one part without a
                // time makes the age of the whole unknown, and then the file wins. Times 100, 300
                // and 200 give 300; 100, 0 and 200 give 0.
                TImportedId theirs = t.Id;
                for (const TImportedId& sid : t.SubitemIds)
                    if (theirs.Modified != 0) theirs.Modified = sid.Modified == 0 ? 0 : std::max(theirs.Modified, sid.Modified);
                if (!FileIsNewer(theirs, ours)) {
                    ++report.KeptOurs;
                    continue;
                }
                replace = at;
            }
        }
        if (!replace && !contents.insert(whole).second && !(batch.ByUidOnly && !t.Id.Uid.empty())) {
            ++report.Duplicates;
            continue;
        }
        // A replaced group gives its rows back before the limit is tested. With 10 rows, a group
        // of 3 replaced by one of 5 makes 10 - 3 + 5 = 12. A group that does not fit is refused
        // whole, not shortened.
        const size_t room = replace ? 1 + CountSubitems(data, replace) : 0;
        if (size_t(data.ToDoCount) - room + 1 + t.Subitems.size() > MaxTableItems) {
            ++report.Refused;
            continue;
        }
        if (dryRun) {
            if (replace) ++report.Updated;
            else report.ToDos += 1 + static_cast<int>(std::min<size_t>(t.Subitems.size(), 255));
            continue;
        }
        TToDoRec item = t.Item;
        item.SubNo = 0;
        // A new group goes after the last one, numbered as it will stay, so it
        // is put there at once: the list is renumbered once at the end, not per record.
        auto append = [&](const TToDoRec& rec) {
            data.ToDos.InsertCopy(data.ToDos.Size() + 1, rec);
            data.ToDoCount = static_cast<uint16_t>(data.ToDos.Size());
            return static_cast<uint16_t>(data.ToDoCount);
        };
        if (replace) {
            // The number must be read before the delete, after which this position no longer holds
            // the old group.
            item.ItemNo = data.ToDos[replace]->ItemNo; // it keeps its place in the list
            DeleteToDo(data, replace);
        } else {
            item.ItemNo = ++mainItems;
        }
        const uint16_t at = replace ? InsertToDo(data, item) : append(item);
        if (!at) {
            ++report.Refused;
            continue;
        }
        // The hash is taken from the row in the table, after its numbers were set, not from the
        // file's record.
        data.ToDos.Id(at) = IdFrom(t.Id, ContentHash(*data.ToDos[at]), now);
        if (!data.ToDos.Id(at).Uid.empty()) uids.insert(data.ToDos.Id(at).Uid);
        uint8_t sub = 0;
        int added = 1;
        for (size_t k = 0; k < t.Subitems.size(); ++k) {
            TToDoRec s = t.Subitems[k];
            s.ItemNo = item.ItemNo;
            s.SubNo = ++sub;
            if (const uint16_t si = replace ? InsertToDo(data, s) : append(s)) {
                ++added;
                // A subitem without an id from the file gets a new UID and the present time.
                data.ToDos.Id(si) = IdFrom(k < t.SubitemIds.size() ? t.SubitemIds[k] : TImportedId{},
                                           ContentHash(*data.ToDos[si]), now);
            }
        }
        if (replace) ++report.Updated;
        else report.ToDos += added;
    }
    // The numbers and the done states are settled once, after the last group is in, even if the
    // batch brought nothing but duplicates.
    if (!batch.ToDos.empty() && !dryRun) {
        RenumberToDos(data);
        DeriveDoneStates(data);
    }
}

void ApplyAddresses(TUserData& data, const TImportBatch& batch, TImportReport& report, int64_t now, bool dryRun) {
    std::unordered_map<std::string, size_t> byUid;
    std::unordered_set<uint64_t> contents;
    for (size_t i = 1; i <= data.Addresses.Size(); ++i) {
        byUid.emplace(data.Addresses.Id(i).Uid, i);
        contents.insert(ContentHash(*data.Addresses[i]));
    }
    std::unordered_set<std::string> newUids;
    std::vector<std::pair<TAddressRec, TRecordId>> added;
    // Updates wait here with their positions. Deleting during the loop would shift the table and
    // make the positions in byUid wrong.
    std::vector<std::pair<size_t, std::pair<TAddressRec, TRecordId>>> updates;
    for (size_t k = 0; k < batch.Addresses.size(); ++k) {
        const TAddressRec& a = batch.Addresses[k];
        const TImportedId in = k < batch.AddressIds.size() ? batch.AddressIds[k] : TImportedId{};
        const uint64_t hash = ContentHash(a);
        if (!in.Uid.empty()) {
            if (auto it = byUid.find(in.Uid); it != byUid.end()) {
                const TRecordId& id = data.Addresses.Id(it->second);
                const uint64_t ours = ContentHash(*data.Addresses[it->second]);
                if (ours == hash) ++report.Duplicates;
                else if (FileIsNewer(in, ours == id.Hash ? id.Modified : now))
                    updates.push_back({it->second, {a, IdFrom(in, hash, now)}});
                else ++report.KeptOurs;
                continue;
            }
            if (!newUids.insert(in.Uid).second) {
                ++report.Duplicates;
                continue;
            }
        }
        if (!contents.insert(hash).second && !(batch.ByUidOnly && !in.Uid.empty())) {
            ++report.Duplicates;
            continue;
        }
        if (data.Addresses.Size() + added.size() >= MaxTableItems) {
            ++report.Refused;
            continue;
        }
        added.emplace_back(a, IdFrom(in, hash, now));
    }
    if (dryRun) {
        report.Updated += static_cast<int>(updates.size());
        report.Addresses += static_cast<int>(added.size());
        return;
    }
    // An updated entry may change its key: it leaves and comes back in its place.
    std::sort(updates.begin(), updates.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (auto& [at, rec] : updates) {
        DeleteAddress(data, static_cast<uint16_t>(at));
        added.push_back(std::move(rec));
        ++report.Updated;
    }
    // By now added holds the updated entries too, so they are taken off again: 5 new and 2 updated
    // make 7, of which 5 are reported as imported.
    report.Addresses += static_cast<int>(added.size() - updates.size());
    AddAddresses(data, std::move(added));
}

} // namespace

void ApplyImport(TUserData& data, const TImportBatch& batch, TImportReport& report) {
    TChangeBatch changes(data);
    // One time for the whole import, so that records without a time of their own all get the same
    // one.
    const int64_t now = NowUnixSeconds();
    ApplyEvents(data, batch, report, now, false);
    ApplyToDos(data, batch, report, now, false);
    ApplyAddresses(data, batch, report, now, false);
    changes.End(chEvents | chToDos | chAddresses);
}

// Runs the same decisions as ApplyImport and returns the counts. Since const is cast away here, a
// write added to an Apply function must come after its dryRun test, or a preview would alter the
// user's data.
TImportReport PlanImport(const TUserData& data, const TImportBatch& batch) {
    TImportReport plan;
    // The dry run changes nothing: the lists are only read.
    TUserData& same = const_cast<TUserData&>(data);
    const int64_t now = NowUnixSeconds();
    ApplyEvents(same, batch, plan, now, true);
    ApplyToDos(same, batch, plan, now, true);
    ApplyAddresses(same, batch, plan, now, true);
    return plan;
}

// Adds up losses of the same kind, recognised by their singular text: 2 and then 3 NUL bytes make
// one entry of 5. Counts of zero or less are ignored, so callers need not test first.
void TImportReport::Lost(const char* one, const char* many, int n) {
    if (n <= 0) return;
    for (TLoss& l : Losses)
        if (l.One == one) {
            l.Count += n;
            return;
        }
    Losses.push_back({one, many, n});
}

// Searches for a part of the singular text and returns the count of the first entry that holds it,
// not a sum over several.
int TImportReport::LostCount(std::string_view one) const {
    for (const TLoss& l : Losses)
        if (l.One.find(one) != std::string::npos) return l.Count;
    return 0;
}

// Only exactly 1 takes the singular, so zero reads as "0 events".
std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The first sentence always appears, even with zeros; the other lines only when they have
// something to tell. Lines are separated by a bare CR, without one at the end.
std::string ImportSummary(const TImportReport& r) {
    std::string s = "Imported " + Counted(r.Events, "event", "events") + ", " +
                    Counted(r.ToDos, "to-do item", "to-do items") + " and " +
                    Counted(r.Addresses, "address", "addresses") + ".";
    if (r.Duplicates) s += "\r" + Counted(r.Duplicates, "entry was", "entries were") + " already there.";
    if (r.Cut) s += "\r" + Counted(r.Cut, "text or value was", "texts or values were") + " cut to fit.";
    if (r.Simplified) s += "\r" + Counted(r.Simplified, "recurrence was", "recurrences were") + " simplified.";
    if (r.Skipped) s += "\r" + Counted(r.Skipped, "entry could", "entries could") + " not be read.";
    if (r.Updated)
        s += "\r" + Counted(r.Updated, "entry was", "entries were") + " updated: the file's copy was newer.";
    if (r.KeptOurs)
        s += "\r" + Counted(r.KeptOurs, "entry was", "entries were") + " kept as here: newer than the file's.";
    if (r.Calendars > 1) s += "\rThe file holds " + std::to_string(r.Calendars) + " calendars; all were read.";
    for (const TImportReport::TLoss& l : r.Losses) s += "\r" + Counted(l.Count, l.One.c_str(), l.Many.c_str()) + ".";
    if (r.Refused) s += "\r" + Counted(r.Refused, "entry did", "entries did") + " not fit: the list is full.";
    // Shows at most 8 notes; a last line of dots tells that the report holds more.
    for (size_t i = 0; i < r.Notes.size() && i < 8; ++i) s += "\r- " + r.Notes[i];
    if (r.Notes.size() > 8) s += "\r- ...";
    return s;
}
