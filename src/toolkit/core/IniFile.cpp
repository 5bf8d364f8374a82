/*
 * Reads and changes ini files as text lines, with no cache: a read loads the whole file again, and
 * WriteString loads it, changes or adds one line and saves everything through SafeWriteFile. Key
 * lookups share ForEachKey, which passes the keys of a section to a callback until it returns
 * true. Section and key names are compared with SameTextAscii. Comments, blank lines and unknown
 * lines pass through a write unchanged apart from their line ends, which become CR LF.
 */
#include "toolkit/core/IniFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "toolkit/core/Ansi.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

namespace tk {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The file's lines; a missing file has none. A file that is there but cannot be
// read gives none as well, unless it is about to be rewritten: then that raises,
// since writing the lines we have would lose the keys we could not read.
std::vector<std::string> ReadLines(const std::string& path, bool forWrite = false) {
    std::vector<std::string> lines;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return lines;
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const EInOutError& e) {
        if (forWrite) throw EIniWriteError(path, e.Reason);
        return lines;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A final line break adds no empty line, because the text is then used up; so repeated writes
    // do not make the file grow.
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// "[name]" -> name; nullopt-like empty flag via bool.
bool SectionName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return false;
    auto close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';') return false;
    // Splits at the first '=', so a value may hold more of them: "a=b=c" gives key a and value
    // b=c.
    auto eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Visits the key lines of one section: f(lineIndex, key, value) returns true to stop.
template <class F> bool ForEachKey(const std::vector<std::string>& lines, std::string_view section, F f) {
    // The views given to f point into lines, which must outlive their use. A section name may
    // occur more than once in the file; the keys under each are visited in file order.
    bool in = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (SectionName(lines[i], name)) {
            in = SameTextAscii(name, section);
            continue;
        }
        std::string_view k, v;
        if (in && KeyValue(lines[i], k, v) && f(i, k, v)) return true;
    }
    return false;
}

} // namespace

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    auto lines = ReadLines(Path);
    std::string result(def);
    ForEachKey(lines, section, [&](size_t, std::string_view k, std::string_view v) {
        if (!SameTextAscii(k, key)) return false;
        // One pair of equal quotes is removed. The length test keeps a lone quote, which is both
        // front and back, as it is.
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        result = std::string(v);
        return true;
    });
    if (result.size() > MaxValue) result.resize(MaxValue);
    return result;
}

// Anything but a complete number gives def: "12a" stops at a, and "0x" is too short for the hex
// branch and stops at x. "0x1F" gives 31, while "010" is decimal and gives 10.
long IniFile::ReadInteger(std::string_view section, std::string_view key, long def) const {
    std::string s = ReadString(section, key, "");
    if (s.empty()) return def;
    const char* p = s.c_str();
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // strtol sets errno on overflow but does not clear it otherwise, so an old value must go
    // first.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(p, &end, base);
    if (end == p || *end != '\0' || errno == ERANGE) return def;
    return v;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    auto lines = ReadLines(Path, true);
    std::string line(key);
    line.append("=").append(value);
    // One key is one line: a line break in the value must not start another key or section.
    for (size_t i = line.size() - value.size(); i < line.size(); ++i)
        if (line[i] == '\r' || line[i] == '\n') line[i] = ' ';
    bool done = ForEachKey(lines, section, [&](size_t i, std::string_view k, std::string_view) {
        if (!SameTextAscii(k, key)) return false;
        // Stops at the first match, the one ReadString finds too. k points into the replaced line
        // and must not be used after this.
        lines[i] = line;
        return true;
    });
    if (!done) {
        // Append to the section, after its last non-empty line, or add the section.
        bool in = false;
        size_t insertAt = std::string::npos;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string_view name;
            if (SectionName(lines[i], name)) {
                if (in) break;
                in = SameTextAscii(name, section);
                if (in) insertAt = i + 1;
                continue;
            }
            if (in && !Trim(lines[i]).empty()) insertAt = i + 1;
        }
        if (insertAt == std::string::npos) {
            if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
            std::string header = "[";
            header.append(section).append("]");
            lines.push_back(std::move(header));
            lines.push_back(line);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
        }
    }
    std::string text;
    for (auto& l : lines) text += l + "\r\n";
    try {
        SafeWriteFile(Path, text.data(), text.size());
    } catch (const EInOutError& e) {
        throw EIniWriteError(Path, e.Reason);
    }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, long value) {
    WriteString(section, key, std::to_string(value));
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    ForEachKey(ReadLines(Path), section, [&](size_t, std::string_view k, std::string_view) {
        // Copied, since the lines are a temporary that ends with this call.
        keys.emplace_back(k);
        return false;
    });
    return keys;
}

bool IniFile::SectionExists(std::string_view section) const {
    for (auto& l : ReadLines(Path)) {
        std::string_view name;
        if (SectionName(l, name) && SameTextAscii(name, section)) return true;
    }
    return false;
}

IniFile& WinIni() {
    // ConfigDir is asked once, on the first call; a later change of it has no effect here.
    static IniFile ini(ConfigDir() + "win.ini");
    return ini;
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    size_t sep = path.find_last_of("\\/:");
    size_t dot = path.find_last_of('.');
    // A dot counts only after the last separator: "a.b/c" has its dot at 1 and the separator at 3,
    // so ext is added, not swapped in. ext brings its own dot.
    if (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep))
        return std::string(path.substr(0, dot)) + std::string(ext);
    return std::string(path) + std::string(ext);
}

} // namespace tk
