// Events and to-do items as iCalendar, read and written with libical.
//
// The seven recurrence kinds map onto rules that say exactly the same:
//   every day            FREQ=DAILY
//   every week           FREQ=WEEKLY
//   every two weeks      FREQ=WEEKLY;INTERVAL=2
//   monthly on the date  FREQ=MONTHLY;BYMONTHDAY=d   (months without day d are skipped, as here)
//   monthly on the day   FREQ=MONTHLY;BYDAY=nWD      (n = 1..5; the fifth only where the month has one)
//   every year           FREQ=YEARLY;BYMONTH=m;BYMONTHDAY=d
// A rule read from another program is kept only when it is one of these; any other
// imports its first occurrence and is reported.
#include "interchange/Interchange.h"

#include <libical/ical.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>

#include "calendar/Events.h"
#include "dates/Dates.h"
#include "scheduler/EventTypes.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Clock.h"
#include "storage/Identities.h"

namespace {

// Freeing a component frees the properties and subcomponents added to it, so only a tree's root
// may be held by a Component.
struct IcalFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, IcalFree>;

// Indexed by DayOfWeekOf, which gives 1 for Sunday; entry 0 is a filler.
const char* const DayCodes[8] = {"", "SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// CR LF in the records, LF in the files (libical escapes it).
std::string ToFileText(std::string_view ansi) {
    std::string s = tk::AnsiToUtf8(ansi), out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            // The pair CR LF becomes one LF, and a lone CR becomes an LF too.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out += '\n';
        } else {
            out += s[i];
        }
    }
    return out;
}


// Attaching the UTC zone makes libical write the time with a trailing Z.
icaltimetype UtcTime(int64_t unixSeconds) {
    return icaltime_from_timet_with_zone(static_cast<time_t>(unixSeconds), 0, icaltimezone_get_utc_timezone());
}

icaltimetype DateOnly(TDateStamp t) {
    uint16_t y, m, d;
    SplitDate(t, y, m, d);
    icaltimetype it = icaltime_null_time();
    it.year = y, it.month = m, it.day = d;
    it.is_date = 1;
    return it;
}

// No zone is set, so the time is written as floating: the same wall time wherever it is read.
// Milliseconds are dropped.
icaltimetype LocalDateTime(TDateStamp t) {
    icaltimetype it = DateOnly(t);
    uint16_t h, mi, s, ms;
    SplitTime(t, h, mi, s, ms);
    it.is_date = 0;
    it.hour = h, it.minute = mi, it.second = s;
    return it;
}

// The record's time from a file's time: zoned and UTC times become local time,
// floating times stay as written. False for a date outside years 1..9999.
bool StampOf(icaltimetype t, TDateStamp& out, bool& isDate) {
    // Import counterpart of DateOnly and LocalDateTime. A false result may leave isDate already
    // set, but out is written only on success.
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return false;
    isDate = t.is_date;
    if (!t.is_date && t.zone) { // floating times have no zone
        // Goes through UTC to the computer's own zone, so the day may change as well as the hour.
        const time_t utc = icaltime_as_timet_with_zone(t, t.zone);
        std::tm local{};
        if (!localtime_r(&utc, &local)) return false;
        t.year = local.tm_year + 1900, t.month = local.tm_mon + 1, t.day = local.tm_mday;
        t.hour = local.tm_hour, t.minute = local.tm_min, t.second = local.tm_sec;
    }
    if (t.year < 1 || t.year > 9999) return false;
    // libical takes "T360000" as it stands; the record cannot hold such a time.
    if (!t.is_date && (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0)) return false;
    TDateStamp date;
    if (!TryMakeDate(t.year, t.month, t.day, date)) return false;
    // A leap second, 60, is stored as 59, because MakeTime would raise an error on it.
    out = date + (t.is_date ? 0.0 : MakeTime(t.hour, t.minute, std::min(t.second, 59), 0));
    return true;
}

// Writes the rule of a record, or "" for one that does not repeat. The weekly rules name no
// weekday, since the start date already fixes it. KindOfRule is the reverse, and the two must stay
// in step or an exported event would not come back as the same kind.
std::string RuleText(const TEventRec& e) {
    uint16_t y, m, d;
    SplitDate(e.DateTime, y, m, d);
    switch (e.Recurrence) {
    case rkDaily: return "FREQ=DAILY";
    case rkWeekly: return "FREQ=WEEKLY";
    case rkTwoWeekly: return "FREQ=WEEKLY;INTERVAL=2";
    case rkMonthlyDate: return "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(d);
    case rkMonthlyDay:
        // Days 1-7 are the first of their weekday, 8-14 the second and so on: 15 January 2026, a
        // Thursday, has 14 / 7 + 1 = 3 and gives "3TH".
        return "FREQ=MONTHLY;BYDAY=" + std::to_string((d - 1) / 7 + 1) + DayCodes[DayOfWeekOf(e.DateTime)];
    case rkYearly: return "FREQ=YEARLY;BYMONTH=" + std::to_string(m) + ";BYMONTHDAY=" + std::to_string(d);
    default: return "";
    }
}

// The new property belongs to c once it is added, so it is not freed here.
void AddX(icalcomponent* c, const char* name, const std::string& value) {
    icalproperty* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(c, p);
}

// Returns the first property of that name; a missing one and an empty one both give "".
std::string XValue(icalcomponent* c, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char* n = icalproperty_get_x_name(p);
        if (n && std::string_view(n) == name) {
            const char* v = icalproperty_get_x(p);
            return v ? v : "";
        }
    }
    return "";
}

// The text a category has in other programs: a user type's own name without its number.
std::string CategoryName(const TUserData& data, int type) {
    // Only user types with a name of their own are handled here; an unnamed one falls through to
    // EventTypeName. Type 0 has no category and gives "".
    if (type >= FirstUserType && type <= LastUserType) {
        const auto& name = data.Prefs.UserTypeName[type - FirstUserType];
        if (!name.empty()) return name.str();
    }
    return type ? EventTypeName(data, type) : "";
}

// Builds one VEVENT that the caller owns until it is added to a calendar. The index is the
// record's place in the table, counted from 1, and also finds its UID, modification time and
// imported length.
icalcomponent* EventComponent(const TUserData& data, size_t index, const TEventRec& e, icaltimetype stamp) {
    icalcomponent* ev = icalcomponent_new_vevent();
    icalcomponent_add_property(ev, icalproperty_new_uid(RecordUid(data, TTableKind::Events, index).c_str()));
    icalcomponent_add_property(ev, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(ev, icalproperty_new_lastmodified(UtcTime(RecordModified(data, TTableKind::Events, index))));
    const icaltimetype start = e.Untimed ? DateOnly(e.DateTime) : LocalDateTime(e.DateTime);
    icalcomponent_add_property(ev, icalproperty_new_dtstart(start));
    // The record has no end. A length brought in by an import is given back;
    // otherwise a day-long entry lasts its day and a timed one is a moment, said
    // outright so that no reader makes it an hour.
    const int64_t length = data.Events.Id(index).Length;
    if (e.Untimed) {
        icaltimetype end = start;
        // The end of an all-day event is exclusive, so a one-day event ends on the next date. A
        // length of 259200 seconds moves it 3 days on, and a length under a day still moves it 1.
        icaltime_adjust(&end, std::max<int>(1, static_cast<int>(length / 86400)), 0, 0, 0);
        icalcomponent_add_property(ev, icalproperty_new_dtend(end));
    } else if (length > 0) {
        icaltimetype end = start;
        // The length is added to the wall time in seconds, with no zone involved.
        icaltime_adjust(&end, 0, 0, 0, static_cast<int>(length));
        icalcomponent_add_property(ev, icalproperty_new_dtend(end));
    } else {
        icalcomponent_add_property(ev, icalproperty_new_duration(icaldurationtype_from_int(0)));
    }
    icalcomponent_add_property(ev, icalproperty_new_summary(ToFileText(e.Descript.view()).c_str()));
    if (!e.Notes.empty()) icalcomponent_add_property(ev, icalproperty_new_description(ToFileText(e.Notes.view()).c_str()));
    const std::string rule = RuleText(e);
    if (!rule.empty()) icalcomponent_add_property(ev, icalproperty_new_rrule(icalrecurrencetype_from_string(rule.c_str())));
    const std::string type = CategoryName(data, e.EventType);
    if (!type.empty()) icalcomponent_add_property(ev, icalproperty_new_categories(tk::AnsiToUtf8(type).c_str()));
    // The number lets TypeOfCategories find the type again even when the category text has been
    // renamed or matches no type here.
    AddX(ev, "X-ZELTA-TYPE", std::to_string(e.EventType));
    if (e.RedLetter) AddX(ev, "X-ZELTA-RED-LETTER", "TRUE");
    if (e.Alarm) {
        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger{};
        // A trigger holds either a time or an offset; the null time tells libical to write the
        // offset, here 5 minutes before the start or none.
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(e.FiveMinEarly ? -300 : 0);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        // The standard requires a description in a DISPLAY alarm, so the event's text is repeated.
        icalcomponent_add_property(alarm, icalproperty_new_description(ToFileText(e.Descript.view()).c_str()));
        icalcomponent_add_component(ev, alarm);
    }
    return ev;
}

// To-do item i; a subitem names its main item (parentUid) as RELATED-TO.
icalcomponent* ToDoComponent(const TUserData& data, size_t i, const std::string& parentUid, icaltimetype stamp) {
    const TToDoRec& t = *data.ToDos[i];
    icalcomponent* td = icalcomponent_new_vtodo();
    icalcomponent_add_property(td, icalproperty_new_uid(RecordUid(data, TTableKind::ToDos, i).c_str()));
    icalcomponent_add_property(td, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(td, icalproperty_new_lastmodified(UtcTime(RecordModified(data, TTableKind::ToDos, i))));
    icalcomponent_add_property(td, icalproperty_new_summary(ToFileText(t.Text.view()).c_str()));
    if (t.DueDate != 0) icalcomponent_add_property(td, icalproperty_new_due(DateOnly(t.DueDate)));
    // Only the value 1 means done; other values are written as still to do.
    icalcomponent_add_property(td, icalproperty_new_status(t.Done == 1 ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
    // The place in the list; PRIORITY is another program's urgency, not an order.
    AddX(td, "X-ZELTA-ITEM", std::to_string(t.ItemNo) + "." + std::to_string(t.SubNo));
    if (t.SubNo != 0 && !parentUid.empty()) icalcomponent_add_property(td, icalproperty_new_relatedto(parentUid.c_str()));
    return td;
}

void AddToDoComponents(const TUserData& data, icalcomponent* cal, icaltimetype stamp) {
    std::string parentUid;
    // Relies on the list order, where subitems follow their main item: parentUid holds the last
    // main item passed. Subitems met before any main item get no RELATED-TO.
    for (size_t i = 1; i <= data.ToDos.Size(); ++i) {
        if (data.ToDos[i]->SubNo == 0) parentUid = RecordUid(data, TTableKind::ToDos, i);
        icalcomponent_add_component(cal, ToDoComponent(data, i, parentUid, stamp));
    }
}

std::string AsText(icalcomponent* cal) {
    // The _r form returns a buffer that belongs to the caller, hence the free; s can be null, and
    // free accepts that.
    char* s = icalcomponent_as_ical_string_r(cal);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

// ---- Import --------------------------------------------------------------------

int TypeOfCategories(const TUserData& data, icalcomponent* c) {
    // The program's own number goes first and wins over category names. A number outside
    // 0..LastUserType is ignored and the names are tried instead.
    const std::string x = XValue(c, "X-ZELTA-TYPE");
    if (!x.empty()) {
        const int t = std::atoi(x.c_str());
        if (t >= 0 && t <= LastUserType) return t;
    }
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY)) {
        const char* v = icalproperty_get_categories(p);
        std::string all = v ? v : "";
        size_t start = 0;
        // One property can list several categories separated by commas, and the first that names a
        // known type decides. An empty piece matches nothing, because empty type names are skipped
        // below.
        while (start <= all.size()) {
            size_t end = all.find(',', start);
            if (end == std::string::npos) end = all.size();
            // Type names are kept in the ANSI code page, so the file's UTF-8 is converted before
            // the comparison.
            std::string name = tk::Utf8ToAnsi(all.substr(start, end - start));
            while (!name.empty() && name.front() == ' ') name.erase(0, 1);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            // Both the listed name and the bare user name count, so text written by CategoryName
            // is found again. If two types share a name, the lower number wins.
            for (int t = 1; t <= LastUserType; ++t) {
                for (const std::string& known : {EventTypeName(data, t), CategoryName(data, t)})
                    if (!known.empty() && strcasecmp(known.c_str(), name.c_str()) == 0) return t;
            }
            start = end + 1;
        }
    }
    return 0;
}

// libical marks the end of each BY list with this value, so finding it in the first place means
// the rule has no such part.
bool Empty(const short* a) { return a[0] == ICAL_RECURRENCE_ARRAY_MAX; }
int Count(const short* a, int size) {
    int n = 0;
    while (n < size && a[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
    return n;
}

// The kind that says exactly what the rule says, or -1.
int KindOfRule(const icalrecurrencetype& r, TDateStamp start) {
    // The start matters as much as the rule: BYDAY, BYMONTHDAY and BYMONTH are accepted only where
    // they repeat what the start date already says, since the record keeps no rule values besides
    // its kind.
    uint16_t y, m, d;
    SplitDate(start, y, m, d);
    const int weekday = DayOfWeekOf(start);
    // A record repeats without end, so a rule with a count or a last date has no exact match.
    if (r.count != 0 || !icaltime_is_null_time(r.until)) return -1;
    if (!Empty(r.by_second) || !Empty(r.by_minute) || !Empty(r.by_hour) || !Empty(r.by_year_day) ||
        !Empty(r.by_week_no))
        return -1;
    // A missing or senseless interval counts as 1.
    const int interval = r.interval < 1 ? 1 : r.interval;
    const int days = Count(r.by_day, ICAL_BY_DAY_SIZE), monthDays = Count(r.by_month_day, ICAL_BY_MONTHDAY_SIZE),
              months = Count(r.by_month, ICAL_BY_MONTH_SIZE), setPos = Count(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
    // True when the rule has exactly one BYDAY entry with this weekday and position; position 0 is
    // a weekday without a number, "TH" rather than "3TH".
    auto onlyDay = [&](int dow, int pos) {
        return days == 1 && int(icalrecurrencetype_day_day_of_week(r.by_day[0])) == dow &&
               icalrecurrencetype_day_position(r.by_day[0]) == pos;
    };
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        return interval == 1 && days == 0 && monthDays == 0 && months == 0 && setPos == 0 ? rkDaily : -1;
    case ICAL_WEEKLY_RECURRENCE:
        // A BYDAY naming just the start's weekday adds nothing and is accepted; "MO,WE" has two
        // entries and is refused.
        if (monthDays || months || setPos || (days && !onlyDay(weekday, 0))) return -1;
        return interval == 1 ? rkWeekly : interval == 2 ? rkTwoWeekly : -1;
    case ICAL_MONTHLY_RECURRENCE: {
        if (interval != 1 || months) return -1;
        // Without BYMONTHDAY the rule takes the day from the start; with one, it must be that same
        // day.
        if (days == 0 && setPos == 0 && (monthDays == 0 || (monthDays == 1 && r.by_month_day[0] == d)))
            return rkMonthlyDate;
        const int nth = (d - 1) / 7 + 1;
        if (monthDays == 0 && setPos == 0 && onlyDay(weekday, nth)) return rkMonthlyDay;
        // "BYDAY=TH;BYSETPOS=3" picks the third Thursday, just as "BYDAY=3TH" does, so both forms
        // are recognised.
        if (monthDays == 0 && setPos == 1 && r.by_set_pos[0] == nth && onlyDay(weekday, 0)) return rkMonthlyDay;
        return -1;
    }
    case ICAL_YEARLY_RECURRENCE:
        if (interval != 1 || days || setPos) return -1;
        // A month or day given in the rule must be the start's own, and there can be only one of
        // each.
        if (months > 1 || (months == 1 && r.by_month[0] != m)) return -1;
        if (monthDays > 1 || (monthDays == 1 && r.by_month_day[0] != d)) return -1;
        return rkYearly;
    default: return -1;
    }
}

// libical returns null for a property that is not there, and a std::string must not be built from
// null.
std::string Text(const char* s) { return s ? s : ""; }

// Declared ahead because ReadEvent uses it; the body comes later in this unnamed namespace.
bool ContainsNoCase(std::string_view text, std::string_view what);

// Returns 0 when there is no usable time, so callers treat 0 as "none". A time without a zone is
// taken as UTC.
int64_t UnixOf(icaltimetype t) {
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return 0;
    return static_cast<int64_t>(icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone()));
}

TImportedId IdOf(icalcomponent* c) {
    TImportedId id;
    const char* uid = icalcomponent_get_uid(c);
    // A UID above 255 bytes is left out whole rather than cut, since two long ones could become
    // equal when cut.
    if (uid && *uid && std::strlen(uid) <= 255) id.Uid = uid;
    if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_LASTMODIFIED_PROPERTY))
        id.Modified = UnixOf(icalproperty_get_lastmodified(p));
    return id;
}

// Moves the component's own property cursor, so it must not be called from inside another
// first/next property loop over the same component.
int CountProperties(icalcomponent* c, icalproperty_kind kind) {
    int n = 0;
    for (icalproperty* p = icalcomponent_get_first_property(c, kind); p; p = icalcomponent_get_next_property(c, kind)) ++n;
    return n;
}

// Whether the event's wall time in its own zone falls at another local time on
// some day of the year after its start: a repeating event kept at one local time
// is then an hour off on those days.
bool ShiftsAgainstLocalTime(icaltimetype start) {
    // Dates and floating times have no zone to drift against.
    if (start.is_date || !start.zone) return false;
    icaltimetype t = start;
    int64_t first = -1;
    // Week by week: a weekly event's own days, and no daylight-time gap is shorter.
    for (int day = 0; day <= 371; day += 7) {
        const time_t utc = icaltime_as_timet_with_zone(t, t.zone);
        std::tm local{};
        if (!localtime_r(&utc, &local)) return false;
        const int64_t minutes = local.tm_hour * 60 + local.tm_min;
        if (first < 0) first = minutes;
        else if (minutes != first) return true;
        // Moves the date and keeps the wall time in the event's zone; adding a week of seconds to
        // utc would hide the very shift being looked for.
        icaltime_adjust(&t, 7, 0, 0, 0);
    }
    return false;
}

// The alarm's offset before the start, in seconds (positive: before). False
// when the trigger cannot be placed.
// "-P300S" (seconds without the T): not a duration to libical, which drops the
// trigger and leaves the text in an error property; some programs write it.
bool SecondsTrigger(icalcomponent* alarm, int64_t& lead) {
    for (icalproperty* x = icalcomponent_get_first_property(alarm, ICAL_XLICERROR_PROPERTY); x;
         x = icalcomponent_get_next_property(alarm, ICAL_XLICERROR_PROPERTY)) {
        const std::string text = Text(icalproperty_get_xlicerror(x));
        const size_t at = text.find("TRIGGER property. Removing entire property: ");
        if (at == std::string::npos) continue;
        // 44 is the length of the text searched for above; the two must change together.
        std::string v = text.substr(at + 44);
        const bool minus = !v.empty() && v[0] == '-';
        if (!v.empty() && (v[0] == '-' || v[0] == '+')) v.erase(0, 1);
        if (v.size() < 3 || (v[0] != 'P' && v[0] != 'p') || (v.back() != 'S' && v.back() != 's')) continue;
        // "-P300S" has lost its sign by now, so this takes "300" from between P and S. The minus
        // meant before the start, which makes lead +300.
        const std::string digits = v.substr(1, v.size() - 2);
        // Nine digits at most, so stoll cannot overflow or throw.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        lead = (minus ? 1 : -1) * std::stoll(digits);
        return true;
    }
    return false;
}

bool AlarmLead(icalcomponent* alarm, icaltimetype start, int64_t length, int64_t& lead) {
    icalproperty* tp = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    // No trigger property may mean that libical rejected it, so the error texts are searched
    // before giving up.
    if (!tp) return SecondsTrigger(alarm, lead);
    const icaltriggertype t = icalproperty_get_trigger(tp);
    if (!icaltime_is_null_time(t.time)) {
        const int64_t at = UnixOf(t.time), from = UnixOf(start);
        // UnixOf gives 0 for a time it cannot read, and then no distance can be worked out.
        if (!at || !from) return false;
        lead = from - at;
        return true;
    }
    // iCalendar counts offsets forward and lead counts backward, so the sign turns: -PT15M is -900
    // and gives 900.
    lead = -static_cast<int64_t>(icaldurationtype_as_int(t.duration));
    // A trigger after the end counts from the end: the length the event had (a
    // whole day for a date with none given, none for a time).
    icalparameter* related = icalproperty_get_first_parameter(tp, ICAL_RELATED_PARAMETER);
    // An alarm 15 minutes before the end of a one-hour event has lead 900 - 3600 = -2700: it rings
    // 45 minutes after the start.
    if (related && icalparameter_get_related(related) == ICAL_RELATED_END)
        lead -= length > 0 ? length : start.is_date ? 86400 : 0;
    return true;
}

// Turns one VEVENT into a record and an identity, or into a line in the report. The order matters:
// cancelled events leave first, then those without a start, then changed occurrences, and only
// what remains has its repeat rule and alarm read.
void ReadEvent(const TUserData& data, icalcomponent* c, TImportBatch& batch) {
    TImportReport& report = batch.Report;
    const std::string summary = Text(icalcomponent_get_summary(c));
    const bool cancelled = icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED;
    icalproperty* recurrenceId = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
    // Tested before the plain cancelled case: here just one day of a series was called off, and
    // the report says that the day still shows.
    if (recurrenceId && cancelled) {
        report.Lost("cancelled occurrence of a repeating event still shows in its series",
                    "cancelled occurrences of repeating events still show in their series");
        return;
    }
    if (cancelled) {
        report.Lost("cancelled event was left out", "cancelled events were left out");
        return;
    }
    TEventRec e{};
    bool isDate = false;
    const icaltimetype start = icalcomponent_get_dtstart(c);
    if (!StampOf(start, e.DateTime, isDate)) {
        ++report.Skipped;
        report.Note("\"" + summary + "\": no readable start date");
        return;
    }
    TImportedId id = IdOf(c);
    e.Untimed = isDate;
    // A TZID is written on the start, but libical found no zone for it; the time was therefore
    // taken as it stands, which the report mentions.
    if (icalproperty* dp = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY))
        if (!start.is_date && !start.zone && icalproperty_get_first_parameter(dp, ICAL_TZID_PARAMETER))
            report.Lost("time in an unknown time zone was read as local time",
                        "times in unknown time zones were read as local time");
    StoreText(e.Descript, summary, report);
    StoreText(e.Notes, Text(icalcomponent_get_description(c)), report);
    e.EventType = static_cast<uint8_t>(TypeOfCategories(data, c));
    e.IconNo = IconForType(data, e.EventType);
    e.RedLetter = strcasecmp(XValue(c, "X-ZELTA-RED-LETTER").c_str(), "TRUE") == 0;

    // The length: the record shows the start only; the length goes with its identity.
    if (icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY) ||
        icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
        // libical works the duration out from DTEND and DTSTART when no DURATION is given.
        const icaldurationtype d = icalcomponent_get_duration(c);
        if (!icaldurationtype_is_bad_duration(d) && !icaldurationtype_is_null_duration(d)) {
            const int64_t secs = icaldurationtype_as_int(d);
            // Lengths of zero, below zero or above 3660 days are not taken over.
            if (secs > 0 && secs <= 3660ll * 86400) id.Length = secs;
        }
    }
    const bool severalDays = isDate ? id.Length > 86400 : [&] {
        if (id.Length <= 0) return false;
        const TDateStamp end = e.DateTime + double(id.Length) / 86400.0;
        // One second is taken off the end so that an event from 22:00 to midnight stays on one
        // day. For dates the end is exclusive, so exactly 86400 is still a single day.
        return std::floor(end - 1.0 / 86400.0) > std::floor(e.DateTime);
    }();
    if (severalDays)
        report.Lost("event ending on a later day shows on its first day only",
                    "events ending on a later day show on their first day only");

    if (recurrenceId) {
        // One occurrence of a series moved or changed: the model has no exceptions,
        // so it becomes an event of its own beside the series.
        report.Lost("moved or changed occurrence was added as an event of its own (its series still shows the "
                    "original day)",
                    "moved or changed occurrences were added as events of their own (their series still show the "
                    "original days)");
        const char* rid = icalproperty_get_value_as_string(recurrenceId);
        // A changed occurrence has the same UID as its series. Adding the original date keeps the
        // two identities apart; if that grows past 255 bytes, the UID is dropped altogether.
        if (!id.Uid.empty()) id.Uid += std::string("/") + (rid ? rid : "");
        if (id.Uid.size() > 255) id.Uid.clear();
        batch.Events.push_back(e);
        batch.EventIds.push_back(std::move(id));
        return;
    }

    const int rules = CountProperties(c, ICAL_RRULE_PROPERTY);
    // A rule libical could not parse is no longer an RRULE property but an error text naming it,
    // so the count above misses it. Without this loop the loss would go unreported.
    for (icalproperty* x = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); x;
         x = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
        const char* what = icalproperty_get_xlicerror(x);
        if (what && std::strstr(what, "RRULE"))
            report.Lost("repeat rule could not be read; only the first occurrence was kept",
                        "repeat rules could not be read; only the first occurrences were kept");
    }
    if (rules > 1)
        report.Lost("second repeat rule of an event was left out", "second repeat rules of events were left out",
                    rules - 1);
    if (const int rdates = CountProperties(c, ICAL_RDATE_PROPERTY))
        report.Lost("extra date (RDATE) of an event was left out", "extra dates (RDATE) of events were left out",
                    rdates);
    if (icalproperty* rr = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)) {
        // KindOfRule does not look at RSCALE and SKIP, so the rule's text is kept to search for
        // them and to quote in the report.
        const std::string raw = Text(icalproperty_get_value_as_string(rr));
        const icalrecurrencetype r = icalproperty_get_rrule(rr);
        TDateStamp until = 0;
        bool untilDate = false;
        // Compared with the start's day, not its time: an end on that same day is not before the
        // start. Such a rule goes on to KindOfRule, which refuses any UNTIL.
        if (!icaltime_is_null_time(r.until) && StampOf(r.until, until, untilDate) && until < std::floor(e.DateTime)) {
            // The start itself still happens once.
            ++report.Simplified;
            report.Note("\"" + summary + "\": its rule ends before it starts; only the start is kept");
            batch.Events.push_back(e);
            batch.EventIds.push_back(std::move(id));
            return;
        }
        int kind = r.freq == ICAL_NO_RECURRENCE ? -1 : KindOfRule(r, e.DateTime);
        // Another calendar scale, or a day that moves when the month lacks it: not plain rules.
        const bool otherScale = ContainsNoCase(raw, "RSCALE=") && !ContainsNoCase(raw, "RSCALE=GREGORIAN");
        const bool skipMoves = ContainsNoCase(raw, "SKIP=FORWARD") || ContainsNoCase(raw, "SKIP=BACKWARD");
        uint16_t sy, sm, sd;
        SplitDate(e.DateTime, sy, sm, sd);
        // SKIP changes something only where a date can be missing: days 29 to 31 in a monthly rule
        // and 29 February in a yearly one. A monthly rule on the 15th keeps its kind.
        if (otherScale || (skipMoves && ((kind == rkMonthlyDate && sd >= 29) || (kind == rkYearly && sm == 2 && sd == 29))))
            kind = -1;
        // Recurrence stays 0 here, as e was cleared at the start, so the event is stored as
        // happening once.
        if (kind < 0) {
            ++report.Simplified;
            report.Note("\"" + summary + "\": only the first occurrence of \"" + raw + "\"");
        } else {
            e.Recurrence = static_cast<uint8_t>(kind);
            // Excluded dates matter only when the series was kept; with just the first occurrence
            // left there are no later days to exclude.
            if (const int ex = CountProperties(c, ICAL_EXDATE_PROPERTY))
                report.Lost("excluded date of a repeating event still shows",
                            "excluded dates of repeating events still show", ex);
            if (ShiftsAgainstLocalTime(start))
                report.Lost("repeating event of another time zone shows at a fixed local time, so part of the "
                            "year it is an hour off",
                            "repeating events of other time zones show at a fixed local time, so part of the "
                            "year they are an hour off");
        }
    }
    if (icalcomponent* alarm = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT)) {
        // Two choices: at the time, or five minutes before. The one at or before
        // the time asked for; when even five minutes is later than asked, that is said.
        e.Alarm = 1;
        int64_t lead = 0;
        // If the trigger cannot be placed, the alarm stays on and rings at the start. A lead of 60
        // seconds rings five minutes early, and so does 600, but that one is reported as later
        // than asked.
        if (AlarmLead(alarm, start, id.Length, lead)) {
            e.FiveMinEarly = lead > 0;
            if (lead > 300)
                report.Lost("reminder rings five minutes before instead of earlier",
                            "reminders ring five minutes before instead of earlier");
            else if (lead < 0)
                report.Lost("reminder after the start rings at the start", "reminders after the start ring at the start");
        }
        // Continues the component cursor that the search for the first alarm set on c; AlarmLead
        // works on the alarm itself and does not move it.
        if (icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT))
            report.Lost("second reminder of an event was left out", "second reminders of events were left out");
    }
    // Events and EventIds run in parallel: entry n of one belongs to entry n of the other, so each
    // push to one needs its partner.
    batch.Events.push_back(e);
    batch.EventIds.push_back(std::move(id));
}

// Holds a to-do item until the whole calendar has been read, because a subitem may come before the
// item it belongs to.
struct PendingToDo {
    std::string Uid, Parent;
    TImportedId Id;
    double Order = 0;
    size_t FileOrder = 0;
    TToDoRec Rec{};
};

// Works in three passes: collect all items, sort them and set up the main items, then hang each
// subitem under its main item. The main items must all be in place before the last pass, which
// looks them up by UID.
void ReadToDos(icalcomponent* cal, TImportBatch& batch) {
    std::vector<PendingToDo> all;
    for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VTODO_COMPONENT); c;
         c = icalcomponent_get_next_component(cal, ICAL_VTODO_COMPONENT)) {
        if (icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED) {
            batch.Report.Lost("cancelled to-do item was left out", "cancelled to-do items were left out");
            continue;
        }
        if (icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY))
            batch.Report.Lost("repeating to-do item was kept once", "repeating to-do items were kept once");
        if (icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT))
            batch.Report.Lost("reminder of a to-do item was left out", "reminders of to-do items were left out");
        PendingToDo p;
        p.Uid = Text(icalcomponent_get_uid(c));
        p.Id = IdOf(c);
        if (icalproperty* rel = icalcomponent_get_first_property(c, ICAL_RELATEDTO_PROPERTY)) {
            icalparameter* type = icalproperty_get_first_parameter(rel, ICAL_RELTYPE_PARAMETER);
            // By the standard, a relation without RELTYPE names the parent. Only the first
            // RELATED-TO is looked at.
            if (!type || icalparameter_get_reltype(type) == ICAL_RELTYPE_PARENT) p.Parent = Text(icalproperty_get_relatedto(rel));
        }
        p.FileOrder = all.size();
        const std::string item = XValue(c, "X-ZELTA-ITEM");
        const int priority = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY)
                                 ? icalproperty_get_priority(icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY))
                                 : 0;
        // "item.subitem": two numbers ("1.10" comes after "1.9"), not a decimal.
        if (!item.empty()) {
            char* rest = nullptr;
            const long main = std::strtol(item.c_str(), &rest, 10);
            const long sub = rest && *rest == '.' ? std::strtol(rest + 1, nullptr, 10) : 0;
            // Both numbers go into one sort key with the subitem as thousandths: "2.9" gives 2.009
            // and "2.10" gives 2.010, so they sort in list order. The clamps keep a subitem from
            // reaching the next item's number.
            p.Order = double(std::clamp(main, 0L, 65535L)) + double(std::clamp(sub, 0L, 999L)) / 1000.0;
        } else {
            // Without the program's own number, PRIORITY 1 to 9 sets the order and items with none
            // follow as 10.
            p.Order = priority > 0 ? priority : 10;
        }
        StoreText(p.Rec.Text, Text(icalcomponent_get_summary(c)), batch.Report);
        if (icalproperty* due = icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY)) {
            TDateStamp d = 0;
            bool isDate = false;
            // The record holds a day only, so a time is cut off. An unreadable due date counts as
            // cut, and the item stays without one.
            if (StampOf(icalproperty_get_due(due), d, isDate)) p.Rec.DueDate = std::floor(d);
            else ++batch.Report.Cut;
        }
        const icalproperty_status status = icalcomponent_get_status(c);
        // A completion date marks the item as done even when no status says so.
        p.Rec.Done = status == ICAL_STATUS_COMPLETED || icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY) ? 1 : 0;
        all.push_back(std::move(p));
    }
    // The sort is stable, so items with equal keys keep the order they had in the file.
    std::stable_sort(all.begin(), all.end(), [](const PendingToDo& a, const PendingToDo& b) {
        return a.Order < b.Order;
    });
    std::map<std::string, size_t> mainOf; // uid -> index in batch.ToDos
    std::vector<const PendingToDo*> subs;
    for (const PendingToDo& p : all) {
        if (!p.Parent.empty()) {
            // These pointers go into all, which must not grow or be sorted again from here on.
            subs.push_back(&p);
            continue;
        }
        TImportedToDo t;
        t.Item = p.Rec;
        t.Id = p.Id;
        // An item without a UID cannot be anyone's parent and is not entered.
        if (!p.Uid.empty()) mainOf[p.Uid] = batch.ToDos.size();
        batch.ToDos.push_back(t);
    }
    // Subitems of subitems join the main item above them.
    std::map<std::string, std::string> parentOf;
    for (const PendingToDo* s : subs) parentOf[s->Uid] = s->Parent;
    for (const PendingToDo* s : subs) {
        std::string top = s->Parent;
        // Climbs until an item that is no subitem. The limit of 64 ends a circle: when A names B
        // and B names A, neither leads to a main item and both stand alone.
        for (int hops = 0; hops < 64 && parentOf.count(top); ++hops) top = parentOf[top];
        auto it = mainOf.find(top);
        if (it == mainOf.end()) { // the main item is not in the file: the subitem stands alone
            TImportedToDo t;
            t.Item = s->Rec;
            t.Id = s->Id;
            batch.ToDos.push_back(t);
            continue;
        }
        TImportedToDo& main = batch.ToDos[it->second];
        if (main.Subitems.size() >= 255) {
            batch.Report.Lost("subitem past the 255 a to-do item can hold was left out",
                              "subitems past the 255 a to-do item can hold were left out");
            continue;
        }
        // Subitems and SubitemIds run in parallel, like the events and their identities.
        main.Subitems.push_back(s->Rec);
        main.SubitemIds.push_back(s->Id);
    }
}

} // namespace

namespace {

// Sets the two properties the standard requires of each calendar. The caller owns the result and
// should put it straight into a Component.
icalcomponent* NewCalendar() {
    icalcomponent* cal = icalcomponent_new_vcalendar();
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//Zelta//CD Calendar//EN"));
    return cal;
}

} // namespace

std::string EventItemText(const TUserData& data, size_t i) {
    Component cal(NewCalendar());
    // The record's modification time serves as the stamp here instead of the clock, so the text
    // does not differ merely because it was made at another moment.
    const icaltimetype stamp = UtcTime(RecordModified(data, TTableKind::Events, i));
    // cal takes over the new component, which must not be freed separately.
    icalcomponent_add_component(cal.get(), EventComponent(data, i, *data.Events[i], stamp));
    return AsText(cal.get());
}

std::string ToDoItemText(const TUserData& data, size_t i) {
    std::string parentUid;
    // A subitem needs its main item's UID, and that is the nearest earlier entry with SubNo 0. The
    // backward walk ends at 1, the first index; if it finds none, the UID stays empty and no
    // relation is written.
    if (data.ToDos[i]->SubNo != 0)
        for (size_t k = i; k >= 1; --k)
            if (data.ToDos[k]->SubNo == 0) {
                parentUid = RecordUid(data, TTableKind::ToDos, k);
                break;
            }
    Component cal(NewCalendar());
    const icaltimetype stamp = UtcTime(RecordModified(data, TTableKind::ToDos, i));
    icalcomponent_add_component(cal.get(), ToDoComponent(data, i, parentUid, stamp));
    return AsText(cal.get());
}

std::string ExportICalendar(const TUserData& data, bool events, bool todos) {
    Component cal(NewCalendar());
    // The program's clock (tests fix it), as UTC.
    const tk::LocalTime now = tk::NowLocal();
    std::tm local{};
    local.tm_year = now.Year - 1900, local.tm_mon = now.Month - 1, local.tm_mday = now.Day;
    // -1 lets mktime decide whether daylight time applies to that date; a fixed 0 would put the
    // stamp an hour off in summer.
    local.tm_hour = now.Hour, local.tm_min = now.Minute, local.tm_sec = now.Second, local.tm_isdst = -1;
    const icaltimetype stamp = icaltime_from_timet_with_zone(std::mktime(&local), 0, icaltimezone_get_utc_timezone());
    if (events)
        for (size_t i = 1; i <= data.Events.Size(); ++i) {
            const TEventRec& e = *data.Events[i];
            if (e.EventType == 22 || e.EventType == 23) continue; // made again from the settings
            // All entries of one export share the same stamp, unlike the single-item texts, which
            // use each record's own time.
            icalcomponent_add_component(cal.get(), EventComponent(data, i, e, stamp));
        }
    if (todos) AddToDoComponents(data, cal.get(), stamp);
    return AsText(cal.get());
}

namespace {
bool ContainsNoCase(std::string_view text, std::string_view what) { // what: upper case
    // Only the text is turned to upper case, so a lower-case letter in what would never match.
    return std::search(text.begin(), text.end(), what.begin(), what.end(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           }) != text.end();
}

// libical reads COUNT=0 (no occurrence at all, which the standard does not allow)
// as "no count": a rule without end. Read it as COUNT=1: the start only.
std::string WithoutZeroCounts(std::string_view text) {
    std::string out(text);
    for (size_t pos = 0; (pos = out.find("COUNT=0", pos)) != std::string::npos; pos += 7) {
        const size_t after = pos + 7;
        // The match must be a whole rule part: in "COUNT=05" another digit follows and it is left
        // alone. The separators before it keep out names that merely end in COUNT.
        const bool whole = (pos == 0 || out[pos - 1] == ';' || out[pos - 1] == ':') &&
                           (after >= out.size() || out[after] == ';' || out[after] == '\r' || out[after] == '\n');
        // Replaces a single character, so the length and the later positions stay as they were.
        if (whole) out[pos + 6] = '1';
    }
    return out;
}
} // namespace

// Reads a whole file into a batch and changes nothing in data, which serves to look up types and
// icons. A non-empty Error means nothing was read; losses in single entries go to the report
// instead.
TImportBatch ReadICalendar(std::string_view text, const TUserData& data) {
    TImportBatch batch;
    // Tested on the raw text before parsing, so a file cut off halfway is refused as a whole
    // rather than imported in part.
    if (!ContainsNoCase(text, "END:VCALENDAR")) {
        batch.Error = "The calendar in the file is not complete: the file may have been cut off.";
        return batch;
    }
    const std::string copy = WithoutZeroCounts(text); // libical also wants a terminated string
    Component root(icalparser_parse_string(copy.c_str()));
    // Clears the error number a faulty property may have left in libical's global state. Such
    // faults do not stop the import; they stay in the tree as error properties, which ReadEvent
    // and SecondsTrigger look at.
    icalerror_clear_errno();
    if (!root) {
        batch.Error = "The file holds no calendar.";
        return batch;
    }
    // Files often hold several calendars one after the other: each is read.
    std::vector<icalcomponent*> calendars;
    // libical wraps several top-level components in an XROOT, while a single calendar is the root
    // itself. The pointers collected here belong to root and must not be freed or outlive it.
    if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    } else if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    }
    if (calendars.empty()) {
        batch.Error = "The file holds no calendar.";
        return batch;
    }
    batch.Report.Calendars = static_cast<int>(calendars.size());
    for (icalcomponent* cal : calendars) {
        for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT))
            ReadEvent(data, c, batch);
        // To-do items are read per calendar, so a subitem finds its main item only within its own
        // calendar.
        ReadToDos(cal, batch);
    }
    return batch;
}
