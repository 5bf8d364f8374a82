#include "data/Settings.h"

#include <memory>

#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

namespace {

std::unique_ptr<tk::IniFile>& Instance() {
    static std::unique_ptr<tk::IniFile> ini;
    return ini;
}

// With a user folder apart from the installation, the user's settings start as a
// copy of the installed ones, so the holiday sets and moon phases are there.
void CopyTemplate(const std::string& name, const std::string& own) {
    if (!tk::SeparateUserDir() || tk::FileExists(own)) return;
    std::string installed = tk::ProgramFile(name);
    std::vector<uint8_t> bytes;
    if (tk::FileExists(installed)) bytes = tk::ReadWholeFile(installed);
    tk::SafeWriteFile(own, bytes.data(), bytes.size()); // made private
}

} // namespace

tk::IniFile& Settings() {
    auto& ini = Instance();
    if (!ini) {
        // Named after the executable ("zelta" -> "zelta.INI"), kept where the user writes.
        std::string name = tk::ExtractFileName(tk::ChangeFileExt(tk::ExePath(), ".INI"));
        std::string own = tk::UserDirFile(name);
        tk::RemoveStaleTemporaries(own);
        CopyTemplate(name, own);
        ini = std::make_unique<tk::IniFile>(own);
    }
    return *ini;
}

void ResetSettings() {
    Instance().reset();
}
