// Writes the parts of an installation that the program itself draws: the icon in
// the sizes of the hicolor theme and the thumbnail sheet of the photographs. Run by
// the install rules after the installation tool has written the photographs.
//   zelta-install-data --icons DIR   DIR/<n>x<n>/apps/zelta.png
//   zelta-install-data --sheet DIR   DIR/images.BMP from DIR's photographs
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QGuiApplication>

#include "art/Art.h"
#include "main/ImageSheet.h"
#include "toolkit/core/Errors.h"

namespace {

constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

int WriteIcons(const std::string& dir) {
    for (int n : IconSizes) {
        std::string folder = dir + "/" + std::to_string(n) + "x" + std::to_string(n) + "/apps";
        std::filesystem::create_directories(folder);
        if (!art::AppIcon(n).save(QString::fromStdString(folder + "/zelta.png"), "PNG")) {
            std::fprintf(stderr, "zelta-install-data: cannot write %s/zelta.png\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelta-install-data --icons DIR | --sheet DIR\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const std::string what = argv[1], dir = argv[2];
    try {
        if (what == "--icons") return WriteIcons(dir);
        if (what == "--sheet") {
            WriteImageSheet(dir);
            return 0;
        }
    } catch (const tk::EInOutError& e) {
        std::fprintf(stderr, "zelta-install-data: %s: %s\n", e.File.c_str(), e.Reason.c_str());
        return 1;
    }
    std::fprintf(stderr, "usage: zelta-install-data --icons DIR | --sheet DIR\n");
    return 2;
}
