#pragma once
// Windows-1252 ("ANSI") text, as stored in the records, and UTF-8, as the rest of
// the system speaks. A character that 1252 cannot hold becomes '?'.
#include <cstdint>
#include <string>
#include <string_view>

namespace tk {

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
// The character has a place in Windows-1252 (and so survives Utf8ToAnsi).
bool AnsiHolds(uint32_t codePoint);

// Case conversion of the letters A..Z / a..z only (as the file-name rules ask).
std::string AsciiLower(std::string_view s);
std::string AsciiUpper(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);

} // namespace tk
