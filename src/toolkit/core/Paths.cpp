/*
 * Settles which folder supplies the program's data and which takes the user's files, then finds
 * names in either without regard to letter case. The results live in function-local statics, where
 * an empty string means not decided yet. InitProgramDir picks the data folder through
 * SetProgramDir; UserDir works out the writable one on first use and keeps it until SetProgramDir
 * clears it. InitProgramDir therefore belongs before the first lookup.
 */
#include "toolkit/core/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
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
std::string& UserDirRef() {
    static std::string dir;
    return dir;
}
// The program directory is the installed data folder, which is never written.
bool& InstalledRef() {
    static bool installed = false;
    return installed;
}

// An empty folder becomes "./"; a slash alone would turn it into the root directory.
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

// Where an installed executable finds its data, relative to its own folder.
#ifndef ZELTA_INSTALLED_DATA
#define ZELTA_INSTALLED_DATA "../share/zelta"
#endif

std::string HomeDir() {
    if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
    return "/tmp";
}

// Creates dir (its parents as usual) with the mode given to the last level.
void MakeDir(const std::string& dir, mode_t mode) {
    std::error_code ec;
    fs::path p = fs::path(dir).lexically_normal();
    // A trailing slash leaves the path without a file name, and parent_path then only drops the
    // slash. Without this step create_directories would make the last level itself with default
    // permissions, and mkdir could no longer apply the mode.
    if (!p.has_filename()) p = p.parent_path();
    if (fs::is_directory(p, ec)) return;
    fs::create_directories(p.parent_path(), ec);
    ::mkdir(p.c_str(), mode);
}

} // namespace

void InitProgramDir(int argc, char** argv, std::string exe) {
    SetExePath(exe.empty() ? SelfExe() : std::move(exe));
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
    std::string own = ExtractFilePath(ExePath());
    std::string installed = WithSlash(own) + ZELTA_INSTALLED_DATA;
    // The executable's own folder wins when it holds the image. For /usr/bin/ the other candidate
    // is /usr/bin/../share/zelta, which SetProgramDir reduces to /usr/share/zelta/.
    if (!FileExists(FindCaseBlind(own, "zelta.bmp")) && FileExists(FindCaseBlind(installed, "zelta.bmp"))) {
        SetProgramDir(installed);
        // Has to follow SetProgramDir, which resets the flag to false.
        InstalledRef() = true;
        return;
    }
    SetProgramDir(own);
}

void SetProgramDir(std::string dir) {
    std::error_code ec;
    auto abs = fs::absolute(dir, ec);
    DirRef() = WithSlash(ec ? dir : abs.lexically_normal().string());
    InstalledRef() = false;
    // Makes UserDir decide again, since the answer depends on the program directory.
    UserDirRef().clear();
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

// The exact spelling is tried first, so it wins over entries that differ in case and spares the
// scan. Among several other spellings, the one the directory lists first is taken.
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
            // Going back to the latest star alone is enough: the parts before it matched as far
            // left as possible, which leaves the most room for what follows.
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
        // A separate error code, because an error left in ec would end the loop; an entry whose
        // type cannot be read is merely passed over.
        std::error_code ec2;
        if (!it->is_regular_file(ec2)) continue;
        std::string n = it->path().filename().string();
        if (MatchesMask(n, mask)) names.push_back(n);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string la = AsciiLower(a), lb = AsciiLower(b);
        // Names equal but for case fall back to the plain comparison, so the order does not depend
        // on how the directory lists them.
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
    MakeDir(dir, 0700);
    return dir;
}

std::string UserDataHome() {
    const char* x = std::getenv("XDG_DATA_HOME");
    std::string base = x && *x == '/' ? std::string(x) : HomeDir() + "/.local/share";
    return WithSlash(base) + "zelta/";
}

const std::string& UserDir() {
    std::string& dir = UserDirRef();
    if (dir.empty()) {
        const std::string& program = ProgramDir();
        // Creating files in a folder takes both write and search permission. An installed folder
        // is refused even where access would allow it, as for root.
        if (InstalledRef() || ::access(program.c_str(), W_OK | X_OK) != 0) {
            dir = UserDataHome();
            MakeDir(dir, 0700);
        } else {
            dir = ProgramDir();
        }
    }
    return dir;
}

bool SeparateUserDir() { return UserDir() != ProgramDir(); }

std::string UserDirFile(std::string_view name) { return FindCaseBlind(UserDir(), name); }

// With neither copy present this still returns a path in the program directory, so test it before
// reading.
std::string UserOrProgramFile(std::string_view name) {
    std::string own = UserDirFile(name);
    return FileExists(own) ? own : ProgramFile(name);
}

} // namespace tk
