/*
 * Makes the UID and time stamp for a record's identity, and the content hashes that show whether a
 * record was edited. Each content hash runs FNV-1a over the chosen fields in a fixed order,
 * passing the result so far into the next step. The start values 1, 2 and 3 set the three record
 * kinds apart.
 */
#include "data/RecordId.h"

#include <cstdio>
#include <ctime>
#include <random>

#include "data/UserData.h"
#include "toolkit/core/Clock.h"

std::string NewRecordUid() {
    static std::mt19937_64 gen = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
    const uint64_t a = gen(), b = gen();
    char buf[40];
    // The literal 4 is the version digit. Setting 0x8000 on 14 random bits gives 8000 to bfff, so
    // the fourth group starts with 8, 9, a or b, the variant digit.
    std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0x0FFF),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return buf;
}

int64_t NowUnixSeconds() {
    const tk::LocalTime now = tk::NowLocal();
    std::tm local{};
    local.tm_year = now.Year - 1900, local.tm_mon = now.Month - 1, local.tm_mday = now.Day;
    // mktime reads the fields as local time; -1 lets it work out whether summer time applies.
    local.tm_hour = now.Hour, local.tm_min = now.Minute, local.tm_sec = now.Second, local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

namespace {
uint64_t Fnv64(const void* data, size_t n, uint64_t h = 14695981039346656037ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}
template <size_t N> uint64_t HashText(const ShortString<N>& s, uint64_t h) {
    // The length goes in first, so that "ab" then "c" feeds other bytes than "a" then "bc".
    const uint8_t len = static_cast<uint8_t>(s.length());
    return Fnv64(s.Data, len, Fnv64(&len, 1, h));
}
} // namespace

// The fields a person sees and edits; bytes past a text's length never count.
uint64_t ContentHash(const TAddressRec& a) {
    uint64_t h = 1;
    h = HashText(a.FirstName, h);
    h = HashText(a.LastName, h);
    h = HashText(a.Organization, h);
    h = HashText(a.PostalAddress, h);
    h = HashText(a.HomePhone, h);
    h = HashText(a.WorkPhone, h);
    h = HashText(a.Fax, h);
    h = HashText(a.EMail, h);
    return HashText(a.Notes, h);
}

// Item and subitem numbers follow the list's order, so they are left out: an
// earlier item deleted does not change the later ones.
uint64_t ContentHash(const TToDoRec& t) {
    uint64_t h = HashText(t.Text, 2);
    h = Fnv64(&t.DueDate, sizeof t.DueDate, h);
    // Only main or sub counts: SubNo 1 and 3 both give 1, while a subitem made a main item gives 0
    // and shows as changed.
    const uint8_t sub = t.SubNo != 0;
    h = Fnv64(&sub, 1, h);
    return Fnv64(&t.Done, 1, h);
}

// AlarmFrom is the reminders' bookkeeping, set anew at every insert.
uint64_t ContentHash(const TEventRec& e) {
    uint64_t h = Fnv64(&e.DateTime, sizeof e.DateTime, 3);
    h = Fnv64(&e.EventType, 1, h);
    h = HashText(e.Descript, h);
    h = HashText(e.Notes, h);
    const uint8_t flags[] = {e.Untimed, e.Alarm, e.FiveMinEarly, e.RedLetter, e.Recurrence, e.IconNo};
    return Fnv64(flags, sizeof flags, h);
}
