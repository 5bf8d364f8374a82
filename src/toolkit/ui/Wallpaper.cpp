/*
 * Records a wallpaper path in WIN.INI and turns it into gsettings command lines for GNOME-like
 * desktops. SetDeskWallpaper stores the path, gathers the tiling flag, the desktop name and the
 * tool's path, and passes them to WallpaperCommands, which runs nothing itself. The resulting
 * commands go one by one to the replaceable runner held in a function-local static, or to a
 * detached process when that runner is empty.
 */
#include "toolkit/ui/Wallpaper.h"

#include "toolkit/core/Ansi.h"
#include "toolkit/core/IniFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <cstdlib>

namespace tk {
namespace {

CommandRunner& Runner() {
    static CommandRunner r;
    return r;
}

void RunDetached(const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    QProcess::startDetached(QString::fromStdString(program), list);
}

// A substring test on the lowered name, because the desktop value may be a list: "ubuntu:GNOME"
// matches, while an empty value matches nothing.
bool IsGnomeLike(const std::string& desktop) {
    const std::string d = AsciiLower(desktop);
    for (const char* name : {"gnome", "unity", "ubuntu", "budgie", "pantheon"})
        if (d.find(name) != std::string::npos) return true;
    return false;
}

} // namespace

void SetWallpaperCommandRunner(CommandRunner runner) { Runner() = std::move(runner); }

std::vector<std::vector<std::string>> WallpaperCommands(const std::string& path, bool tiled,
                                                        const std::string& desktop, const std::string& gsettings) {
    std::vector<std::vector<std::string>> cmds;
    if (gsettings.empty() || !IsGnomeLike(desktop)) return cmds;
    const std::string schema = "org.gnome.desktop.background";
    if (path.empty() || path == "(None)") {
        cmds.push_back({gsettings, "set", schema, "picture-options", "none"});
        return cmds;
    }
    const std::string uri = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
    cmds.push_back({gsettings, "set", schema, "picture-uri", uri});
    cmds.push_back({gsettings, "set", schema, "picture-uri-dark", uri});
    cmds.push_back({gsettings, "set", schema, "picture-options", tiled ? "wallpaper" : "centered"});
    return cmds;
}

void SetDeskWallpaper(const std::string& path) {
    IniFile& ini = WinIni();
    try {
        ini.WriteString("Desktop", "WallPaper", path);
    } catch (const EIniWriteError&) {
        // The desktop call is still made; the key is only our record of it.
    }
    const bool tiled = ini.ReadString("Desktop", "TileWallPaper", "0") == "1";
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    const std::string gsettings = QStandardPaths::findExecutable("gsettings").toStdString();
    for (const auto& cmd : WallpaperCommands(path, tiled, desktop ? desktop : "", gsettings)) {
        // The first element is the program and the rest are its arguments, so a command must have
        // at least one element.
        const std::vector<std::string> args(cmd.begin() + 1, cmd.end());
        if (Runner()) Runner()(cmd.front(), args);
        else RunDetached(cmd.front(), args);
    }
}

} // namespace tk
