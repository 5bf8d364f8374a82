#include "interchange/Interchange.h"

#include <cmath>
#include <cstring>
#include <set>
#include <tuple>

#include "address/AddressList.h"
#include "calendar/Events.h"
#include "todo/ToDoList.h"
#include "toolkit/core/Ansi.h"
#include "data/Changes.h"

std::string RecordText(std::string_view utf8) {
    std::string ansi;
    for (char c : utf8) {
        if (c == '\r') continue;
        if (c == '\n') ansi += "\r\n";
        else ansi += c;
    }
    return tk::Utf8ToAnsi(ansi);
}

void TImportReport::Note(std::string line) {
    constexpr size_t MostNotes = 40;
    if (Notes.size() < MostNotes) Notes.push_back(std::move(line));
}

TImportBatch ReadImportText(std::string_view text, const TUserData& data) {
    // Which kind of file: the first BEGIN line decides (case-blind, after a UTF-8 mark).
    size_t pos = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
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

using EventKey = std::tuple<int64_t, std::string, int>;
EventKey KeyOf(const TEventRec& e) {
    return {static_cast<int64_t>(std::llround(e.DateTime * 24 * 60)), e.Descript.str(), e.Recurrence};
}
using ToDoKey = std::tuple<std::string, int64_t>;
ToDoKey KeyOf(const TToDoRec& t) { return {t.Text.str(), static_cast<int64_t>(std::llround(t.DueDate))}; }
using AddressKey = std::tuple<std::string, std::string, std::string, std::string>;
AddressKey KeyOf(const TAddressRec& a) {
    return {a.FirstName.str(), a.LastName.str(), a.Organization.str(), a.EMail.str()};
}

} // namespace

void ApplyImport(TUserData& data, const TImportBatch& batch, TImportReport& report) {
    TChangeBatch changes(data);
    std::set<EventKey> events;
    for (size_t i = 1; i <= data.Events.Size(); ++i) events.insert(KeyOf(*data.Events[i]));
    for (TEventRec e : batch.Events) {
        if (!events.insert(KeyOf(e)).second) {
            ++report.Duplicates;
            continue;
        }
        if (data.EventCount >= MaxTableItems) {
            ++report.Refused;
            continue;
        }
        if (InsertEvent(data, e)) ++report.Events;
    }

    std::set<ToDoKey> todos;
    uint16_t mainItems = 0;
    for (size_t i = 1; i <= data.ToDos.Size(); ++i)
        if (data.ToDos[i]->SubNo == 0) {
            todos.insert(KeyOf(*data.ToDos[i]));
            mainItems = std::max(mainItems, data.ToDos[i]->ItemNo);
        }
    for (const TImportedToDo& t : batch.ToDos) {
        if (!todos.insert(KeyOf(t.Item)).second) {
            ++report.Duplicates;
            continue;
        }
        if (size_t(data.ToDoCount) + 1 + t.Subitems.size() > MaxTableItems) {
            ++report.Refused;
            continue;
        }
        TToDoRec item = t.Item;
        item.ItemNo = ++mainItems;
        item.SubNo = 0;
        if (!InsertToDo(data, item)) {
            ++report.Refused;
            continue;
        }
        ++report.ToDos;
        uint8_t sub = 0;
        for (TToDoRec s : t.Subitems) {
            s.ItemNo = item.ItemNo;
            s.SubNo = ++sub;
            if (InsertToDo(data, s)) ++report.ToDos;
        }
    }
    if (!batch.ToDos.empty()) DeriveDoneStates(data);

    std::set<AddressKey> addresses;
    for (size_t i = 1; i <= data.Addresses.Size(); ++i) addresses.insert(KeyOf(*data.Addresses[i]));
    for (const TAddressRec& a : batch.Addresses) {
        if (!addresses.insert(KeyOf(a)).second) {
            ++report.Duplicates;
            continue;
        }
        if (data.AddrCount >= MaxTableItems) {
            ++report.Refused;
            continue;
        }
        AddAddress(data, a);
        ++report.Addresses;
    }
    changes.End(chEvents | chToDos | chAddresses);
}

std::string Counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string ImportSummary(const TImportReport& r) {
    std::string s = "Imported " + Counted(r.Events, "event", "events") + ", " +
                    Counted(r.ToDos, "to-do item", "to-do items") + " and " +
                    Counted(r.Addresses, "address", "addresses") + ".";
    if (r.Duplicates) s += "\r" + Counted(r.Duplicates, "entry was", "entries were") + " already there.";
    if (r.Cut) s += "\r" + Counted(r.Cut, "text or value was", "texts or values were") + " cut to fit.";
    if (r.Simplified) s += "\r" + Counted(r.Simplified, "recurrence was", "recurrences were") + " simplified.";
    if (r.Skipped) s += "\r" + Counted(r.Skipped, "entry could", "entries could") + " not be read.";
    if (r.Refused) s += "\r" + Counted(r.Refused, "entry did", "entries did") + " not fit: the list is full.";
    for (size_t i = 0; i < r.Notes.size() && i < 8; ++i) s += "\r- " + r.Notes[i];
    if (r.Notes.size() > 8) s += "\r- ...";
    return s;
}
