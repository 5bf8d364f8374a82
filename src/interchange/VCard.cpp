// Addresses as vCard: a small reader and writer of our own.
//
// Writing gives vCard 4.0 (UTF-8, lines folded at 75 octets without splitting a
// character, commas, semicolons, backslashes and line breaks escaped). Reading
// takes 2.1, 3.0 and 4.0 cards: folded lines, grouped names ("item1.TEL"),
// parameters with quoted values, bare 2.1 type parameters, quoted-printable
// values and the CHARSET parameter.
#include "interchange/Interchange.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "storage/Identities.h"
#include "toolkit/core/Ansi.h"

namespace {

bool IsUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

std::string Escape(std::string_view ansi) {
    // Converting first is fine for the loop below: the characters it escapes are ASCII, and no
    // octet of a longer UTF-8 character has such a value.
    const std::string s = tk::AnsiToUtf8(ansi);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r') {
            // CR LF is one line break, so its LF is skipped; otherwise each break would be written
            // twice.
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\\' || c == ',' || c == ';') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Folds one content line at 75 octets, never inside a UTF-8 character.
void PutLine(std::string& out, const std::string& line) {
    size_t pos = 0, limit = 75;
    while (line.size() - pos > limit) {
        size_t cut = pos + limit;
        while (cut > pos && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        // A run of continuation bytes longer than a line is no UTF-8 to keep whole.
        if (cut == pos) cut = pos + limit;
        out.append(line, pos, cut - pos);
        out += "\r\n ";
        pos = cut;
        limit = 74; // the leading blank counts
    }
    out.append(line, pos, std::string::npos);
    out += "\r\n";
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A parameter value's caret pairs: ^' is '"', ^n a line break, ^^ a caret;
// any other caret stays.
std::string CaretDecoded(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        // A caret at the very end has no partner; the 0 matches none of the pairs, so it stays as
        // it is.
        const char n = i + 1 < v.size() ? v[i + 1] : 0;
        if (v[i] == '^' && (n == '\'' || n == 'n' || n == 'N' || n == '^')) {
            out += n == '\'' ? '"' : n == '^' ? '^' : '\n';
            // Both characters of a pair are used up, so "^^n" gives a caret and an "n", not a line
            // break.
            ++i;
        } else {
            out += v[i];
        }
    }
    return out;
}

// One unfolded line taken apart by ParseLine. Names and parameters are brought to one case there,
// so later comparisons can be exact; Value waits for Decoded and Unescape.
struct ContentLine {
    std::string Name;                // upper case, group removed
    std::vector<std::string> Types;  // lower case: TYPE values and bare 2.1 parameters
    std::string Charset, Encoding, Label;
    std::string Value;               // raw, still escaped
};

// Splits "NAME;P=V;P="a,b":value" (quotes keep ';' and ':').
bool ParseLine(const std::string& line, ContentLine& out) {
    size_t i = 0;
    auto readToken = [&](std::string& tok) {
        bool quoted = false;
        while (i < line.size()) {
            const char c = line[i];
            if (c == '"') quoted = !quoted;
            else if (!quoted && (c == ';' || c == ':')) break;
            else tok += c;
            ++i;
        }
    };
    std::string name;
    readToken(name);
    if (i >= line.size() || name.empty()) return false;
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
    out.Name = Upper(name);
    while (i < line.size() && line[i] == ';') {
        ++i;
        std::string param;
        readToken(param);
        const size_t eq = param.find('=');
        const std::string key = Upper(eq == std::string::npos ? std::string("TYPE") : param.substr(0, eq));
        const std::string value = eq == std::string::npos ? param : param.substr(eq + 1);
        if (eq == std::string::npos &&
            (strcasecmp(value.c_str(), "QUOTED-PRINTABLE") == 0 || strcasecmp(value.c_str(), "BASE64") == 0 ||
             strcasecmp(value.c_str(), "8BIT") == 0)) {
            out.Encoding = Upper(value); // a bare 2.1 encoding, not a type
        } else if (eq == std::string::npos && strncasecmp(value.c_str(), "CHARSET", 7) == 0) {
        } else if (key == "TYPE") {
            size_t start = 0;
            while (start <= value.size()) {
                size_t end = value.find(',', start);
                if (end == std::string::npos) end = value.size();
                out.Types.push_back(Lower(value.substr(start, end - start)));
                start = end + 1;
            }
        } else if (key == "CHARSET") {
            out.Charset = Upper(value);
        } else if (key == "ENCODING") {
            out.Encoding = Upper(value);
        } else if (key == "LABEL") {
            out.Label = CaretDecoded(value);
        }
    }
    if (i >= line.size() || line[i] != ':') return false;
    out.Value = line.substr(i + 1);
    return true;
}

std::string DecodeQuotedPrintable(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only '=' followed by two hexadecimal digits is decoded, so stoi always has a valid
        // number; "=41" becomes "A", and any other '=' stays as text.
        if (s[i] == '=' && i + 2 < s.size() + 0 && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A value's text in UTF-8.
std::string Decoded(const ContentLine& l, const std::string& part) {
    // Quoted-printable must be undone before the character set: "=E9" in a Windows-1252 card first
    // becomes the octet E9, and only then can it be turned into UTF-8.
    std::string v = l.Encoding == "QUOTED-PRINTABLE" || l.Encoding == "Q" ? DecodeQuotedPrintable(part) : part;
    // Text in any other character set, or with none named, passes through unchanged and is taken
    // as UTF-8 from here on.
    if (l.Charset == "ISO-8859-1" || l.Charset == "WINDOWS-1252" || l.Charset == "CP1252") v = tk::AnsiToUtf8(v);
    return v;
}

// Unescapes one component of a structured value.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            // Apart from "n", an escaped character stands for itself, so the backslash is simply
            // dropped. Taking the pair together makes an escaped backslash followed by "n" stay
            // those two characters.
            out += (n == 'n' || n == 'N') ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The components of a structured value, split at unescaped ';'.
std::vector<std::string> Components(const std::string& value) {
    // Starting with one part means the result is never empty, even for an empty value.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // Escaped pairs are copied whole, so an escaped semicolon does not split: "a\;b;c"
            // gives "a;b" and "c". Unescaping has to wait until the splitting is done.
            parts.back() += value[i];
            parts.back() += value[++i];
        } else if (value[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    for (std::string& p : parts) p = Unescape(p);
    return parts;
}


bool Has(const std::vector<std::string>& v, const char* s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The number of a "tel:" URI as a person writes it.
std::string PhoneNumber(std::string number) {
    if (number.size() >= 4 && strncasecmp(number.c_str(), "tel:", 4) == 0) number.erase(0, 4);
    if (const size_t semi = number.find(';'); semi != std::string::npos) number.erase(semi); // ";ext=" and such
    return number;
}

struct Phone {
    std::string Number;
    int Slot; // 0 home, 1 work, 2 fax, 3 any free field (mobile, voice, no type)
};

void ReadCard(const std::vector<ContentLine>& lines, TImportBatch& batch) {
    TImportReport& report = batch.Report;
    TAddressRec a{};
    TImportedId id;
    std::string fn;
    bool any = false;
    std::vector<Phone> phones;
    for (const ContentLine& l : lines) {
        if (l.Name == "UID") {
            std::string uid = Unescape(l.Value);
            if (uid.size() > 9 && strncasecmp(uid.c_str(), "urn:uuid:", 9) == 0 && IsUuid(std::string_view(uid).substr(9)))
                uid.erase(0, 9);
            for (char& c : uid)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            if (uid.size() <= 255) id.Uid = uid;
        } else if (l.Name == "REV") {
            // 20260105T101500Z or 2026-01-05T10:15:00Z; a date alone is midnight UTC.
            std::string digits;
            for (char c : l.Value)
                if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
            if (digits.size() >= 8) {
                std::tm t{};
                t.tm_year = std::stoi(digits.substr(0, 4)) - 1900;
                t.tm_mon = std::stoi(digits.substr(4, 2)) - 1;
                t.tm_mday = std::stoi(digits.substr(6, 2));
                if (digits.size() >= 14) {
                    t.tm_hour = std::stoi(digits.substr(8, 2));
                    t.tm_min = std::stoi(digits.substr(10, 2));
                    t.tm_sec = std::stoi(digits.substr(12, 2));
                }
                const time_t when = timegm(&t);
                if (when > 0) id.Modified = when;
            }
        } else if (l.Name == "N") {
            const auto parts = Components(Decoded(l, l.Value));
            StoreText(a.LastName, parts.size() > 0 ? parts[0] : "", report);
            std::string first = parts.size() > 1 ? parts[1] : "";
            // Middle names join the first name; a title or suffix has no field.
            if (parts.size() > 2 && !parts[2].empty()) first += (first.empty() ? "" : " ") + parts[2];
            StoreText(a.FirstName, first, report);
            if ((parts.size() > 3 && !parts[3].empty()) || (parts.size() > 4 && !parts[4].empty()))
                report.Lost("name prefix or suffix (title) was left out", "name prefixes or suffixes (titles) were left out");
            any = true;
        } else if (l.Name == "FN") {
            fn = Unescape(Decoded(l, l.Value));
        } else if (l.Name == "ORG") {
            const auto parts = Components(Decoded(l, l.Value));
            StoreText(a.Organization, parts.empty() ? "" : parts[0], report);
            any = true;
        } else if (l.Name == "ADR" && !a.PostalAddress.empty()) {
            report.Lost("second postal address of a card was left out", "second postal addresses of cards were left out");
        } else if (l.Name == "ADR") {
            std::string text;
            if (!l.Label.empty()) {
                text = Unescape(Decoded(l, l.Label));
            } else {
                const auto p = Components(Decoded(l, l.Value));
                auto part = [&](size_t i) { return i < p.size() ? p[i] : std::string(); };
                std::vector<std::string> rows;
                for (size_t i : {0u, 1u, 2u})
                    if (!part(i).empty()) rows.push_back(part(i));
                std::string town = part(3);
                if (!part(4).empty()) town += (town.empty() ? "" : ", ") + part(4);
                if (!part(5).empty()) town += (town.empty() ? "" : " ") + part(5);
                if (!town.empty()) rows.push_back(town);
                if (!part(6).empty()) rows.push_back(part(6));
                for (size_t i = 0; i < rows.size(); ++i) text += (i ? "\n" : "") + rows[i];
            }
            StoreText(a.PostalAddress, text, report);
        } else if (l.Name == "TEL") {
            const std::string number = PhoneNumber(Unescape(Decoded(l, l.Value)));
            const int slot = Has(l.Types, "fax") ? 2 : Has(l.Types, "work") ? 1 : Has(l.Types, "home") ? 0 : 3;
            phones.push_back({number, slot});
        } else if (l.Name == "EMAIL") {
            if (a.EMail.empty()) StoreText(a.EMail, Unescape(Decoded(l, l.Value)), report);
            else ++report.Cut;
        } else if (l.Name == "NOTE") {
            StoreText(a.Notes, Unescape(Decoded(l, l.Value)), report);
        }
    }
    // Numbers of a kind first, then the others (a mobile listed first no longer
    // takes the home number's field) into a field still free.
    ShortString<25>* fields[3] = {&a.HomePhone, &a.WorkPhone, &a.Fax};
    int noField = 0;
    for (const Phone& p : phones)
        if (p.Slot < 3) {
            if (fields[p.Slot]->empty()) StoreText(*fields[p.Slot], p.Number, report);
            else ++noField;
        }
    for (const Phone& p : phones)
        if (p.Slot == 3) {
            if (a.HomePhone.empty()) StoreText(a.HomePhone, p.Number, report);
            else ++noField;
        }
    report.Lost("phone number had no field left and was left out", "phone numbers had no field left and were left out",
                noField);
    if (a.FirstName.empty() && a.LastName.empty() && a.Organization.empty() && !fn.empty()) {
        // Only a formatted name: its last word is the last name.
        const size_t sp = fn.rfind(' ');
        StoreText(a.FirstName, sp == std::string::npos ? "" : fn.substr(0, sp), report);
        StoreText(a.LastName, sp == std::string::npos ? fn : fn.substr(sp + 1), report);
        any = true;
    }
    if (!any || (a.FirstName.empty() && a.LastName.empty() && a.Organization.empty())) {
        ++report.Skipped;
        report.Note("a card without a name or organisation");
        return;
    }
    batch.Addresses.push_back(a);
    batch.AddressIds.push_back(std::move(id));
}

// A UUID as the URN vCard 4.0 prefers; any other UID as it came, as text.
std::string CardUidLine(const std::string& uid) {
    if (IsUuid(uid)) return "UID:urn:uuid:" + uid;
    std::string out = "UID;VALUE=text:";
    for (char c : uid) {
        if (c == '\\' || c == ',' || c == ';') out += '\\';
        out += c;
    }
    return out;
}

std::string RevisionText(int64_t unixSeconds) {
    const time_t t = static_cast<time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[24];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

} // namespace

std::string CardItemText(const TUserData& data, size_t i) {
    std::string out;
    {
        const TAddressRec& a = *data.Addresses[i];
        PutLine(out, "BEGIN:VCARD");
        PutLine(out, "VERSION:4.0");
        PutLine(out, CardUidLine(RecordUid(data, TTableKind::Addresses, i)));
        PutLine(out, "REV:" + RevisionText(RecordModified(data, TTableKind::Addresses, i)));
        PutLine(out, "N:" + Escape(a.LastName.view()) + ";" + Escape(a.FirstName.view()) + ";;;");
        std::string fn = tk::AnsiToUtf8(a.FirstName.view());
        if (!a.LastName.empty()) fn += (fn.empty() ? "" : " ") + tk::AnsiToUtf8(a.LastName.view());
        if (fn.empty()) fn = tk::AnsiToUtf8(a.Organization.view());
        std::string fnEscaped;
        for (char c : fn) {
            if (c == '\\' || c == ',' || c == ';') fnEscaped += '\\';
            fnEscaped += c;
        }
        PutLine(out, "FN:" + fnEscaped);
        if (!a.Organization.empty()) PutLine(out, "ORG:" + Escape(a.Organization.view()));
        if (!a.PostalAddress.empty()) {
            // The free lines as the street part, and the same text as the label that
            // other programs print.
            const std::string text = Escape(a.PostalAddress.view());
            // A quoted parameter cannot hold '"': it and '^' are written as caret
            // pairs; the line break and '\' as in a value.
            std::string label;
            for (char c : tk::AnsiToUtf8(a.PostalAddress.view())) {
                if (c == '\r') continue;
                if (c == '\n') label += "\\n";
                else if (c == '\\') label += "\\\\";
                else if (c == '"') label += "^'";
                else if (c == '^') label += "^^";
                else label += c;
            }
            PutLine(out, "ADR;LABEL=\"" + label + "\":;;" + text + ";;;;");
        }
        if (!a.HomePhone.empty()) PutLine(out, "TEL;TYPE=home:" + Escape(a.HomePhone.view()));
        if (!a.WorkPhone.empty()) PutLine(out, "TEL;TYPE=work:" + Escape(a.WorkPhone.view()));
        if (!a.Fax.empty()) PutLine(out, "TEL;TYPE=fax:" + Escape(a.Fax.view()));
        if (!a.EMail.empty()) PutLine(out, "EMAIL:" + Escape(a.EMail.view()));
        if (!a.Notes.empty()) PutLine(out, "NOTE:" + Escape(a.Notes.view()));
        PutLine(out, "END:VCARD");
    }
    return out;
}

std::string ExportVCards(const TUserData& data) {
    std::string out;
    for (size_t i = 1; i <= data.Addresses.Size(); ++i) out += CardItemText(data, i);
    return out;
}

namespace {
// The line's name and parameters (up to its first ':' outside quotes) ask for
// quoted-printable; a value that merely holds the word does not.
bool QuotedPrintableLine(const std::string& line) {
    bool quoted = false;
    size_t end = 0;
    for (; end < line.size(); ++end) {
        if (line[end] == '"') quoted = !quoted;
        else if (!quoted && line[end] == ':') break;
    }
    const std::string params = line.substr(0, end);
    return strcasestr(params.c_str(), "QUOTED-PRINTABLE") != nullptr;
}
} // namespace

TImportBatch ReadVCards(std::string_view text) {
    TImportBatch batch;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3); // a UTF-8 mark before the first card
    // Unfold: a line break followed by a blank or a tab continues the line.
    std::vector<std::string> lines;
    std::string cur;
    bool qpSoftBreak = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? '\n' : text[i];
        if (c == '\r') continue;
        if (c != '\n') {
            cur += c;
            continue;
        }
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Quoted-printable values (2.1) continue after a trailing '=', the next
        // line as it stands (a blank at its start is text).
        qpSoftBreak = !end && !cur.empty() && cur.back() == '=' && QuotedPrintableLine(cur);
        if (qpSoftBreak) {
            cur.pop_back();
            continue;
        }
        if (!end && (next == ' ' || next == '\t')) {
            ++i; // the blank that folds the line
            continue;
        }
        if (!cur.empty()) lines.push_back(std::move(cur));
        cur.clear();
    }
    bool inCard = false, sawCard = false;
    int nested = 0; // depth of a card inside the card (a 2.1 AGENT)
    std::vector<ContentLine> card;
    for (const std::string& raw : lines) {
        ContentLine l;
        if (!ParseLine(raw, l)) continue;
        if (l.Name == "BEGIN" && strcasecmp(l.Value.c_str(), "VCARD") == 0) {
            if (inCard) {
                if (nested++ == 0)
                    batch.Report.Lost("card inside a card (AGENT) was left out", "cards inside cards (AGENT) were left out");
                continue;
            }
            inCard = sawCard = true;
            card.clear();
        } else if (l.Name == "END" && strcasecmp(l.Value.c_str(), "VCARD") == 0) {
            if (nested > 0) {
                --nested;
                continue;
            }
            if (inCard) ReadCard(card, batch);
            inCard = false;
        } else if (inCard && nested == 0) {
            card.push_back(std::move(l));
        }
    }
    if (inCard) {
        ++batch.Report.Skipped;
        batch.Report.Note("the last card is not complete");
    }
    if (!sawCard) batch.Error = "The file holds no address book.";
    return batch;
}
