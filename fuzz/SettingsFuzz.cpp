// The settings reader and writer on any file: never a crash; every value read is
// at most 255 characters; a written key reads back, and no other key changes.
#include <fstream>
#include <map>
#include <string_view>

#include "FuzzSupport.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/IniFile.h"

namespace {

// Section names as a reader would see them, the first few (every read parses the
// whole file again, so a few keep the runs quick).
std::vector<std::string> Sections(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty() && out.size() < 6) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        size_t open = line.find('['), close = line.find(']');
        if (open != std::string_view::npos && close != std::string_view::npos && open < close)
            out.emplace_back(line.substr(open + 1, close - open - 1));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    out.emplace_back("Desktop");
    return out;
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values ReadAll(const tk::IniFile& ini, const std::vector<std::string>& sections) {
    Values v;
    for (const std::string& s : sections) {
        size_t n = 0;
        for (const std::string& k : ini.ReadSection(s)) {
            if (++n > 12) break;
            std::string value = ini.ReadString(s, k, "\x01");
            if (value.size() > tk::IniFile::MaxValue) fuzz::Finding("a value longer than 255 characters");
            v[{s, k}] = value;
        }
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in, size_t size) {
    const std::string path = fuzz::ScratchDir() + "zelta.INI";
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(in), static_cast<std::streamsize>(size));
    }
    tk::IniFile ini(path);
    std::string_view text(reinterpret_cast<const char*>(in), size);
    const std::vector<std::string> sections = Sections(text);
    Values before = ReadAll(ini, sections);
    ini.WriteString("Desktop", "User_Name", "Fuzzer");
    ini.WriteString("FuzzSection", "FuzzKey", "a value");
    fuzz::Check(ini.ReadString("Desktop", "User_Name", "") == "Fuzzer", "a written key does not read back");
    fuzz::Check(ini.ReadString("FuzzSection", "FuzzKey", "") == "a value", "a new section does not read back");
    for (const auto& [where, value] : before) {
        if ((tk::SameTextAscii(where.first, "Desktop") && tk::SameTextAscii(where.second, "User_Name")) ||
            (tk::SameTextAscii(where.first, "FuzzSection") && tk::SameTextAscii(where.second, "FuzzKey")))
            continue; // the two written
        if (ini.ReadString(where.first, where.second, "\x01") != value) fuzz::Finding("another key changed");
    }
    return 0;
}
