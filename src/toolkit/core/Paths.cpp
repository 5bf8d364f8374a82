#include "toolkit/core/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "toolkit/core/Ansi.h"

namespace fs = std::filesystem;

namespace tk {
namespace {

std::string& DirRef() {
    static std::string dir;
    return dir;
}
std::string& ExeRef() {
    static std::string exe;
    return exe;
}

std::string WithSlash(std::string d) {
    if (d.empty()) d = ".";
    if (d.back() != '/') d += '/';
    return d;
}

std::string SelfExe() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./zelta") : p.string();
}

} // namespace

void InitProgramDir(int argc, char** argv) {
    SetExePath(SelfExe());
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--dir") {
            SetProgramDir(argv[i + 1]);
            return;
        }
    }
    if (const char* home = std::getenv("ZELTA_HOME"); home && *home) {
        SetProgramDir(home);
        return;
    }
    SetProgramDir(ExtractFilePath(ExePath()));
}

void SetProgramDir(std::string dir) {
    std::error_code ec;
    auto abs = fs::absolute(dir, ec);
    DirRef() = WithSlash(ec ? dir : abs.lexically_normal().string());
}

const std::string& ProgramDir() {
    if (DirRef().empty()) DirRef() = WithSlash(ExtractFilePath(ExePath()));
    return DirRef();
}

const std::string& ExePath() {
    if (ExeRef().empty()) ExeRef() = SelfExe();
    return ExeRef();
}

void SetExePath(std::string path) { ExeRef() = std::move(path); }

std::string FindCaseBlind(std::string_view dir, std::string_view name) {
    std::string d = WithSlash(std::string(dir));
    std::string exact = d + std::string(name);
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact;
    for (fs::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (SameTextAscii(n, name)) return d + n;
    }
    return exact;
}

std::string ProgramFile(std::string_view name) { return FindCaseBlind(ProgramDir(), name); }

bool FileExists(std::string_view path) {
    std::error_code ec;
    return fs::is_regular_file(std::string(path), ec);
}

int64_t FileSize(std::string_view path) {
    std::error_code ec;
    auto st = fs::status(std::string(path), ec);
    if (ec || !fs::is_regular_file(st)) return -1;
    auto size = fs::file_size(std::string(path), ec);
    return ec ? -1 : static_cast<int64_t>(size);
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    // Iterative wildcard match, case-blind for A..Z.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    size_t n = 0, m = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || lower(mask[m]) == lower(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            mark = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

std::vector<std::string> FindFiles(std::string_view dir, std::string_view mask) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(std::string(dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_regular_file(ec2)) continue;
        std::string n = it->path().filename().string();
        if (MatchesMask(n, mask)) names.push_back(n);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la = AsciiLower(a), lb = AsciiLower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::string ExtractFilePath(std::string_view path) {
    size_t sep = path.find_last_of("/\\:");
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t sep = path.find_last_of("/\\:");
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ConfigDir() {
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.config";
    else base = "/tmp";
    std::string dir = WithSlash(base) + "zelta/";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

} // namespace tk
