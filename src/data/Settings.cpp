#include "data/Settings.h"

#include <memory>

#include "toolkit/core/Paths.h"

namespace {

std::unique_ptr<tk::IniFile>& Instance() {
    static std::unique_ptr<tk::IniFile> ini;
    return ini;
}

} // namespace

tk::IniFile& Settings() {
    auto& ini = Instance();
    if (!ini) {
        // Named after the executable ("zelta" -> "zelta.INI"), kept in the program directory.
        std::string name = tk::ExtractFileName(tk::ChangeFileExt(tk::ExePath(), ".INI"));
        ini = std::make_unique<tk::IniFile>(tk::ProgramFile(name));
    }
    return *ini;
}

void ResetSettings() {
    Instance().reset();
}
