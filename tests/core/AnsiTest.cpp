/*
 * Tests the conversion between single-byte Windows-1252 text and UTF-8, and the ASCII-only case
 * helpers. Defined1252 picks the byte values that the two exhaustive tests loop over. Those tests
 * check whole ranges, while the table-driven ones pin exact bytes, including the '?' that replaces
 * whatever has no byte.
 */
#include "toolkit/core/Ansi.h"

#include <gtest/gtest.h>

namespace {

// These five values have no character in Windows-1252, so a round trip cannot be expected of them.
bool Defined1252(int b) {
    return !(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D);
}

TEST(Ansi, EveryDefinedByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (Defined1252(b)) all += static_cast<char>(b);
    std::string utf8 = tk::AnsiToUtf8(all);
    // Bytes from 0x80 up take two or three bytes in UTF-8, so the text must grow; an unchanged
    // copy would fail here.
    EXPECT_GT(utf8.size(), all.size());
    EXPECT_EQ(tk::Utf8ToAnsi(utf8), all);
}

TEST(Ansi, KnownCharacters) {
    struct Case {
        std::string ansi;
        std::string utf8;
    } cases[] = {{"\x85", "\xE2\x80\xA6"}, // ellipsis
                 {"\x80", "\xE2\x82\xAC"}, // euro sign
                 {"\xE9", "\xC3\xA9"},     // e acute
                 {"\x9F", "\xC5\xB8"},     // Y diaeresis
                 {"Plain text", "Plain text"}};
    for (auto& c : cases) {
        EXPECT_EQ(tk::AnsiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(tk::Utf8ToAnsi(c.utf8), c.ansi);
    }
}

TEST(Ansi, UnmappableCharactersBecomeQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string ansi;
    } cases[] = {{"\xC4\x80", "?"}, // A macron
                 {"a\xE4\xB8\xAD"
                  "b",
                  "a?b"},                   // a CJK character
                 {"\xF0\x9F\x98\x80", "?"}, // an emoji (4 bytes)
                 {"\x80z", "?z"},           // stray continuation byte
                 {"x\xE2\x82", "x?"}};      // cut sequence at the end
    for (auto& c : cases)
        EXPECT_EQ(tk::Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

// What the edits let in: every character with a byte of its own, and '?' itself.
TEST(Ansi, HoldsExactlyTheCharactersWithAByte) {
    for (int b = 1; b < 256; ++b) {
        if (!Defined1252(b)) continue;
        const std::string utf8 = tk::AnsiToUtf8(std::string(1, static_cast<char>(b)));
        // Decodes by hand, independently of the library. Byte 0x80 gives E2 82 AC, so 0x2000 |
        // 0x80 | 0x2C = 0x20AC.
        uint32_t cp = static_cast<unsigned char>(utf8[0]);
        if (utf8.size() == 2) cp = ((cp & 0x1F) << 6) | (static_cast<unsigned char>(utf8[1]) & 0x3F);
        if (utf8.size() == 3)
            cp = ((cp & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(utf8[2]) & 0x3F);
        EXPECT_TRUE(tk::AnsiHolds(cp)) << b;
    }
    // 0x81 is here because its byte is undefined.
    for (uint32_t cp : {0x100u, 0x3A9u, 0x4E2Du, 0x1F600u, 0xFFFDu, 0x81u})
        EXPECT_FALSE(tk::AnsiHolds(cp)) << cp;
    EXPECT_TRUE(tk::AnsiHolds('?'));
}

TEST(Ansi, CaseConversionTouchesAsciiLettersOnly) {
    EXPECT_EQ(tk::AsciiLower("SMITH\xC9.ZEL"), "smith\xC9.zel");
    EXPECT_EQ(tk::AsciiUpper("smith\xE9"), "SMITH\xE9");
    EXPECT_TRUE(tk::SameTextAscii("Desktop", "DESKTOP"));
    EXPECT_FALSE(tk::SameTextAscii("Desktop", "Desktops"));
    // The same letter in two cases, but outside ASCII, so it must compare as different.
    EXPECT_FALSE(tk::SameTextAscii("\xC9", "\xE9"));
}

} // namespace
