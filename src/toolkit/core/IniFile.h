#pragma once
// Profile ("INI") files. Section and key names are case-blind, values are cut to
// 255 characters, a missing file reads as empty, and nothing is cached: every read
// parses the file as it is now, so a read always sees the last write.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// Raised when a key cannot be written; the text names the file.
class EIniWriteError : public std::runtime_error {
public:
    explicit EIniWriteError(const std::string& file, const std::string& reason)
        : std::runtime_error("Unable to write to " + file + (reason.empty() ? "" : ": " + reason)), File(file) {}
    std::string File;
};

class IniFile {
public:
    static constexpr size_t MaxValue = 255;

    explicit IniFile(std::string path) : Path(std::move(path)) {}
    const std::string& FileName() const { return Path; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal, or hexadecimal after "0x"; anything else (or absent) gives def.
    long ReadInteger(std::string_view section, std::string_view key, long def) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, long value);
    // Keys of a section in file order (empty when absent).
    std::vector<std::string> ReadSection(std::string_view section) const;
    bool SectionExists(std::string_view section) const;

private:
    std::string Path;
};

// WIN.INI of this user: win.ini in the user's configuration folder.
IniFile& WinIni();

// "C:\dir\prog.exe" -> "C:\dir\prog.INI": replaces the extension (the part from the
// last '.' after the last '\', '/' or ':'), or appends one.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

} // namespace tk
