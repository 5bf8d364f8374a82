/*
 * Converts text between Windows-1252 bytes and UTF-8, and changes or compares case for ASCII
 * letters. Both directions pass through a code point: bytes 0x80..0x9F are looked up in one shared
 * table, while the other bytes equal their code point. Bad input is not reported; a replacement
 * character takes its place.
 */
#include "toolkit/core/Ansi.h"

#include <cstdint>

namespace tk {
namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; 0 marks the five unused bytes.
constexpr uint16_t High1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, so cp must not exceed 0xFFFF. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Code points 0x80..0x9F are control characters with no entry in the table, so they end as '?'.
char ToAnsi(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (High1252[i] != 0 && High1252[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

// '?' is tested by itself because ToAnsi also returns it for failure.
bool AnsiHolds(uint32_t cp) { return cp == '?' || ToAnsi(cp) != '?'; }

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (unsigned char c : ansi) {
        uint32_t cp = c;
        // An unused byte such as 0x81 becomes U+FFFD, which Utf8ToAnsi later turns into '?'.
        if (c >= 0x80 && c <= 0x9F) cp = High1252[c - 0x80] ? High1252[c - 0x80] : 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { out += '?'; ++i; continue; } // stray continuation byte
        // A sequence cut off by the end of the text gives one '?' for all that remains.
        if (i + len > s.size()) { out += '?'; break; }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Steps over the lead byte alone, so a good character right after it is kept: C3 41 gives
        // "?A".
        if (!ok) { out += '?'; ++i; continue; }
        out += ToAnsi(cp);
        i += len;
    }
    return out;
}

std::string AsciiLower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string AsciiUpper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// Bytes above 0x7F must match exactly, so accented letters differing in case are unequal.
bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

} // namespace tk
