// The EXIF reader: the date taken and the orientation from the first bytes of
// JPEG, PNG, WebP files or a bare TIFF block; nothing read outside the bytes given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/Exif.h"

namespace {

void Put16(std::string& s, uint16_t v, bool le) {
    if (le) s += char(v & 255), s += char(v >> 8);
    else s += char(v >> 8), s += char(v & 255);
}
// The shift runs upwards for little-endian and downwards for big-endian: 8 becomes 08 00 00 00 or
// 00 00 00 08.
void Put32(std::string& s, uint32_t v, bool le) {
    for (int k = 0; k < 4; ++k) s += char((v >> (8 * (le ? k : 3 - k))) & 255);
}

// IFD0 with the orientation and the Exif pointer; the Exif IFD with the dates.
std::string Tiff(bool le, int orientation, const std::string& original, const std::string& digitized = {}) {
    // The explicit length keeps the zero byte, at which a plain literal would end.
    std::string t = le ? std::string("II*\0", 4) : std::string("MM\0*", 4);
    Put32(t, 8, le);
    // Offsets count from the start of the TIFF block: 8 header bytes, a 2-byte entry count, two
    // 12-byte entries and a 4-byte next-directory offset put the Exif directory at 38.
    const uint32_t exifAt = 8 + 2 + 2 * 12 + 4;
    Put16(t, 2, le);
    // A 16-bit value fills the first two bytes of the four-byte value field in either byte order,
    // so the zero padding follows it.
    Put16(t, 0x0112, le), Put16(t, 3, le), Put32(t, 1, le), Put16(t, static_cast<uint16_t>(orientation), le), Put16(t, 0, le);
    Put16(t, 0x8769, le), Put16(t, 4, le), Put32(t, 1, le), Put32(t, exifAt, le);
    Put32(t, 0, le);
    // Must equal the number of entries the loop below writes, which skips empty dates.
    const int n = !original.empty() + !digitized.empty();
    Put16(t, static_cast<uint16_t>(n), le);
    // Where the first text will lie, just past this directory: 38 + 2 + 12 + 4 = 56 with one date,
    // 68 with two.
    uint32_t data = exifAt + 2 + 12 * n + 4;
    std::string values;
    for (auto [tag, v] : {std::pair{uint16_t(0x9003), original}, {uint16_t(0x9004), digitized}}) {
        if (v.empty()) continue;
        // The count includes the closing zero, 20 for a full date. Text over four bytes does not
        // fit in the entry, so the entry holds its offset instead.
        Put16(t, tag, le), Put16(t, 2, le), Put32(t, static_cast<uint32_t>(v.size() + 1), le), Put32(t, data, le);
        values += v + '\0';
        data += static_cast<uint32_t>(v.size() + 1);
    }
    Put32(t, 0, le);
    // The texts go last, in entry order, which is what the offsets computed above rely on.
    return t + values;
}

// Puts a JFIF segment ahead of the Exif one, so the reader has to step over a segment to reach the
// TIFF block.
std::string Jpeg(const std::string& tiff) {
    std::string body = std::string("Exif\0\0", 6) + tiff;
    std::string s = "\xFF\xD8";
    s += "\xFF\xE0";
    s += char(0), s += char(16);
    s += std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
    s += "\xFF\xE1";
    // The segment length is big-endian whatever the TIFF order and counts its own two bytes. One
    // full date makes a 76-byte block, so 6 + 76 + 2 = 84 is stored as 00 54.
    s += char((body.size() + 2) >> 8), s += char((body.size() + 2) & 255);
    return s + body + "\xFF\xDA\0\2" + std::string(100, 'x');
}

std::string Png(const std::string& tiff) {
    std::string s = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const char* type, const std::string& data) {
        // The length covers the data alone, without the type or the CRC.
        Put32(s, static_cast<uint32_t>(data.size()), false);
        s += type;
        s += data;
        s += std::string(4, '\0'); // CRC: not checked here
    };
    chunk("IHDR", std::string(13, '\1'));
    chunk("eXIf", tiff);
    chunk("IDAT", "xx");
    return s;
}

std::string Webp(const std::string& tiff) {
    std::string s = "RIFF";
    Put32(s, 0, true);
    s += "WEBP";
    s += "VP8X";
    Put32(s, 10, true);
    s += std::string(10, '\0');
    s += "EXIF";
    Put32(s, static_cast<uint32_t>(tiff.size()), true);
    s += tiff;
    // RIFF chunks are padded to an even length, and the size written above leaves the padding out.
    if (tiff.size() & 1) s += '\0';
    return s;
}

// Passes the length explicitly because the test files contain zero bytes.
tk::TExifFacts Read(const std::string& s) {
    return tk::ReadExifFacts(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

} // namespace

TEST(Exif, DateAndOrientationFromEveryContainer) {
    const std::string date = "2024:07:14 10:22:05";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"JPEG, little-endian", Jpeg(Tiff(true, 6, date))},
        {"JPEG, big-endian", Jpeg(Tiff(false, 6, date))},
        {"PNG eXIf", Png(Tiff(true, 6, date))},
        {"WebP EXIF", Webp(Tiff(false, 6, date))},
        {"bare TIFF", Tiff(true, 6, date)},
    };
    for (const Case& c : cases) {
        tk::TExifFacts f = Read(c.bytes);
        EXPECT_EQ(f.DateTaken, date) << c.name;
        EXPECT_EQ(f.Orientation, 6) << c.name;
    }
}

TEST(Exif, OnlyRealDatesCount) {
    struct Case {
        std::string original, digitized, want;
    } cases[] = {
        {"2001:02:03 04:05:06", "", "2001:02:03 04:05:06"},
        {"", "1999:12:31 23:59:59", "1999:12:31 23:59:59"},          // digitized when original is missing
        {"0000:00:00 00:00:00", "2010:01:01 00:00:00", "2010:01:01 00:00:00"}, // a camera without a clock
        {"    :  :     :  :  ", "", ""},
        {"2001-02-03 04:05:06", "", ""},
        {"2001:13:03 04:05:06", "", ""},
        {"2001:02:03", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(Jpeg(Tiff(true, 1, c.original, c.digitized))).DateTaken, c.want) << c.original;
    // Orientation runs from 1 to 8, so 9 is reported as 0, the same as no orientation at all.
    EXPECT_EQ(Read(Jpeg(Tiff(true, 9, ""))).Orientation, 0) << "out of range";
}

TEST(Exif, NoBlockOrForeignBytesGiveNothing) {
    for (const std::string& s : {std::string(), std::string("\xFF\xD8\xFF\xDA", 4), std::string("GIF89a"),
                                 std::string("\x89PNG\r\n\x1a\n", 8), std::string(200, '\0')}) {
        tk::TExifFacts f = Read(s);
        EXPECT_TRUE(f.DateTaken.empty());
        EXPECT_EQ(f.Orientation, 0);
    }
    // A null pointer must give the empty result even when the length claims 100 bytes.
    EXPECT_EQ(tk::ReadExifFacts(nullptr, 100).Orientation, 0);
}

// Every cut of a good file and many single-byte changes: no read outside the
// bytes (the sanitised build checks), and a cut before the date loses only it.
TEST(Exif, CutsAndDamageAreSafe) {
    for (const std::string& good : {Jpeg(Tiff(true, 3, "2020:05:06 07:08:09")), Png(Tiff(false, 3, "2020:05:06 07:08:09")),
                                    Webp(Tiff(true, 3, "2020:05:06 07:08:09"))}) {
        // Both ends are included: the empty input and the whole file.
        for (size_t n = 0; n <= good.size(); ++n) {
            std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n)); // exact size: no slack to read
            tk::TExifFacts f = tk::ReadExifFacts(cut.data(), cut.size());
            EXPECT_TRUE(f.DateTaken.empty() || f.DateTaken == "2020:05:06 07:08:09");
        }
        // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
        uint32_t seed = 12345;
        for (int round = 0; round < 20000; ++round) {
            std::vector<uint8_t> bad(good.begin(), good.end());
            for (int k = 0; k < 3; ++k) {
                // Unsigned arithmetic wraps, which this generator relies on. The position comes
                // from the bits above the lowest eight and the new value from the top byte.
                seed = seed * 1103515245u + 12345u;
                bad[(seed >> 8) % bad.size()] = static_cast<uint8_t>(seed >> 24);
            }
            tk::TExifFacts f = tk::ReadExifFacts(bad.data(), bad.size());
            EXPECT_TRUE(f.Orientation >= 0 && f.Orientation <= 8);
            // Damage may turn one digit into another and still leave a valid date, so only the
            // length is checked, not the text.
            EXPECT_TRUE(f.DateTaken.empty() || f.DateTaken.size() == 19);
        }
    }
}
