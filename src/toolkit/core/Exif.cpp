/*
 * Finds the EXIF block in a picture's leading bytes and reads the date and orientation from it.
 * ReadExifFacts picks a walker by file signature; the walker steps over segments or chunks and
 * hands the block to ReadTiffExif, which also gets input of no known signature. There a Tiff
 * reader settles the byte order, and ReadIfd runs over the first directory and then the one it
 * points to, both filling the same result. Failures are not reported: facts that could not be read
 * stay empty or 0.
 */
#include "toolkit/core/Exif.h"

#include <cstring>

namespace tk {
namespace {

constexpr uint16_t TagOrientation = 0x0112, TagExifIfd = 0x8769, TagDateOriginal = 0x9003,
                   TagDateDigitized = 0x9004;
constexpr uint16_t TypeAscii = 2, TypeShort = 3, TypeLong = 4;
// A directory with more entries than this is not a camera's.
constexpr uint16_t MaxEntries = 1024;

// Borrows the bytes, which must outlive it. Header has to run first, since it sets the byte order
// U16 and U32 use. Reads beyond the block return 0, so callers check Has where a 0 would mislead.
class Tiff {
public:
    Tiff(const uint8_t* p, size_t n) : P(p), N(n) {}
    bool Header() {
        if (N < 8) return false;
        if (P[0] == 'I' && P[1] == 'I') Little = true;
        else if (P[0] == 'M' && P[1] == 'M') Little = false;
        else return false;
        return U16(2) == 42;
    }
    // Subtracts instead of adding, so a huge offset cannot wrap around. With N = 100 and at = 96,
    // a len of 4 fits and 5 does not.
    bool Has(size_t at, size_t len) const { return at <= N && len <= N - at; }
    uint16_t U16(size_t at) const {
        if (!Has(at, 2)) return 0;
        return Little ? static_cast<uint16_t>(P[at] | P[at + 1] << 8) : static_cast<uint16_t>(P[at] << 8 | P[at + 1]);
    }
    uint32_t U32(size_t at) const {
        if (!Has(at, 4)) return 0;
        uint32_t a = P[at], b = P[at + 1], c = P[at + 2], d = P[at + 3];
        return Little ? (a | b << 8 | c << 16 | d << 24) : (a << 24 | b << 16 | c << 8 | d);
    }
    const uint8_t* P;
    size_t N;
    bool Little = true;
};

// The caller guarantees that s reaches from + count; CheckedDate cuts to 19 characters first.
bool Digits(const std::string& s, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Cameras without a set clock write "0000:00:00 00:00:00" or blanks: not a date.
std::string CheckedDate(std::string s) {
    if (s.size() < 19) return {};
    s.resize(19);
    // The layout is checked before num runs, so std::stoi sees digits only and cannot throw.
    if (!Digits(s, 0, 4) || s[4] != ':' || !Digits(s, 5, 2) || s[7] != ':' || !Digits(s, 8, 2) || s[10] != ' ' ||
        !Digits(s, 11, 2) || s[13] != ':' || !Digits(s, 14, 2) || s[16] != ':' || !Digits(s, 17, 2))
        return {};
    auto num = [&](size_t at, size_t len) { return std::stoi(s.substr(at, len)); };
    int year = num(0, 4), month = num(5, 2), day = num(8, 2);
    if (year < 1800 || month < 1 || month > 12 || day < 1 || day > 31 || num(11, 2) > 23 || num(14, 2) > 59 ||
        num(17, 2) > 60)
        return {};
    return s;
}

std::string AsciiValue(const Tiff& t, size_t entry) {
    if (t.U16(entry + 2) != TypeAscii) return {};
    uint32_t count = t.U32(entry + 4);
    // A value of up to four bytes lies in the entry itself; a longer one, such as a 20-byte date,
    // lies at the offset stored there.
    size_t at = count <= 4 ? entry + 8 : t.U32(entry + 8);
    if (count == 0 || count > 64 || !t.Has(at, count)) return {};
    std::string s(reinterpret_cast<const char*>(t.P + at), count);
    if (size_t z = s.find('\0'); z != std::string::npos) s.resize(z);
    return s;
}

// Reads one directory; returns the offset of the Exif sub-directory (0 when none).
uint32_t ReadIfd(const Tiff& t, uint32_t at, TExifFacts& out, std::string& digitized) {
    if (!t.Has(at, 2)) return 0;
    uint16_t count = t.U16(at);
    if (count > MaxEntries) return 0;
    uint32_t sub = 0;
    for (uint16_t i = 0; i < count; ++i) {
        // Entries are 12 bytes each, after the two-byte count: for a directory at 8, entry 2
        // starts at 8 + 2 + 24 = 34.
        size_t e = at + 2 + static_cast<size_t>(i) * 12;
        // A directory cut short still yields the entries before the cut.
        if (!t.Has(e, 12)) break;
        uint16_t tag = t.U16(e), type = t.U16(e + 2);
        if (tag == TagOrientation && type == TypeShort) {
            int v = t.U16(e + 8);
            out.Orientation = v >= 1 && v <= 8 ? v : 0;
        } else if (tag == TagExifIfd && (type == TypeLong || type == 13)) {
            sub = t.U32(e + 8);
        } else if (tag == TagDateOriginal) {
            out.DateTaken = CheckedDate(AsciiValue(t, e));
        } else if (tag == TagDateDigitized) {
            digitized = CheckedDate(AsciiValue(t, e));
        }
    }
    return sub;
}

bool Tag(const uint8_t* p, const char* four) { return std::memcmp(p, four, 4) == 0; }

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Le32(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

TExifFacts FromJpeg(const uint8_t* p, size_t n) {
    size_t at = 2;
    // The EXIF block sits among the first segments, before the picture data.
    while (at + 4 <= n) {
        if (p[at] != 0xFF) return {};
        uint8_t marker = p[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        // These markers carry no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return {}; // picture data: no EXIF before it
        // The length counts its own two bytes but not the marker: 16 means 14 bytes of body.
        size_t len = static_cast<size_t>(p[at + 2]) << 8 | p[at + 3];
        if (len < 2) return {};
        size_t body = at + 4, bodyLen = len - 2;
        // The loop condition keeps body within n, so n - body cannot wrap.
        if (bodyLen > n - body) bodyLen = n - body; // cut off by the bytes given
        // Other data, such as XMP, also uses this marker, so the signature decides; a segment
        // without it is skipped by its length.
        if (marker == 0xE1 && bodyLen >= 6 && std::memcmp(p + body, "Exif\0\0", 6) == 0)
            return ReadTiffExif(p + body + 6, bodyLen - 6);
        at = body + (len - 2);
    }
    return {};
}

TExifFacts FromPng(const uint8_t* p, size_t n) {
    size_t at = 8;
    // Besides its data a chunk has 12 bytes: length, type and checksum.
    while (at + 12 <= n) {
        uint32_t len = Be32(p + at);
        const uint8_t* type = p + at + 4;
        // The chunk runs past the bytes given. An EXIF chunk is still read as far as it goes;
        // after any other there is nothing left to search.
        if (len > n - at - 12) {
            if (Tag(type, "eXIf")) return ReadTiffExif(p + at + 8, n - at - 8);
            return {};
        }
        if (Tag(type, "eXIf")) return ReadTiffExif(p + at + 8, len);
        if (Tag(type, "IDAT") || Tag(type, "IEND")) return {};
        at += 12 + static_cast<size_t>(len);
    }
    return {};
}

TExifFacts FromWebp(const uint8_t* p, size_t n) {
    size_t at = 12;
    while (at + 8 <= n) {
        uint32_t len = Le32(p + at + 4);
        size_t body = at + 8;
        size_t have = len > n - body ? n - body : len;
        if (Tag(p + at, "EXIF")) {
            // Some writers keep the JPEG prefix inside the chunk.
            if (have >= 6 && std::memcmp(p + body, "Exif\0\0", 6) == 0) return ReadTiffExif(p + body + 6, have - 6);
            return ReadTiffExif(p + body, have);
        }
        if (len > n - body) return {};
        // RIFF pads chunks to an even length, so a len of 5 moves on by 6.
        at = body + len + (len & 1);
    }
    return {};
}

} // namespace

TExifFacts ReadTiffExif(const uint8_t* tiff, size_t size) {
    TExifFacts out;
    Tiff t(tiff, size);
    if (!tiff || !t.Header()) return out;
    std::string digitized;
    uint32_t sub = ReadIfd(t, t.U32(4), out, digitized);
    // One level down only: the Exif directory holds the dates; a loop back is harmless.
    if (sub != 0) ReadIfd(t, sub, out, digitized);
    // Applied after both directories, so the original date wins wherever either tag stood.
    if (out.DateTaken.empty()) out.DateTaken = digitized;
    return out;
}

TExifFacts ReadExifFacts(const uint8_t* p, size_t n) {
    if (!p) return {};
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return FromJpeg(p, n);
    if (n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return FromPng(p, n);
    if (n >= 12 && Tag(p, "RIFF") && Tag(p + 8, "WEBP")) return FromWebp(p, n);
    // Tiff::Header turns away whatever is not a TIFF block, leaving the facts empty.
    return ReadTiffExif(p, n);
}

} // namespace tk
