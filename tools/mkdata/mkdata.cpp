// mkdata writes a complete program directory: the 53 photographs and the working
// image, the settings file with holidays and moon phases, the descriptions with
// the About section, the arrow sound, the help file and the splash picture.
//
//   mkdata --out DIR [--cd CDDIR] [--force] [--small | --width W] [--only N,N,...] [--jobs N]
//          [--photos PICTURES]
//
// --photos takes the photographs from a folder of pictures instead of painting
// them, as the program's "My Photographs..." does (the same conversion), and
// always writes them, the working image, their thumbnail sheet and descriptions.
// Files already present are kept unless --force is given (the settings file also
// holds keys the program writes). --small paints the photographs at 384 x 256
// (--width any width, 3:2), and
// --only paints a subset (photograph 1 is always included: the working image is
// its copy); both are for tests. The output depends on nothing but the options.
#include <QGuiApplication>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Extras.h"
#include "Photo.h"
#include "Settings.h"
#include "main/ImageSheet.h"
#include "main/PhotoConvert.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Quantize.h"

namespace {

struct Options {
    std::string Out, Cd, Photos;
    bool Force = false;
    int Width = 0;
    std::vector<int> Only;
    int Jobs = 0;
};

int Usage() {
    std::fprintf(stderr, "usage: mkdata --out DIR [--cd CDDIR] [--force] [--small | --width W] [--only N,N,...] [--jobs N] [--photos PICTURES]\n");
    return 2;
}

std::string PhotoName(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "img%02d.bmp", n);
    return b;
}

int AvailableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

tk::IndexedImage Reduce(const mk::RgbImage& img) {
    std::vector<std::array<float, 3>> px(img.Px.size());
    for (size_t i = 0; i < px.size(); ++i) {
        const mk::Rgb& p = img.Px[i];
        px[i] = {mk::Clamp01(p.r) * 255.0f, mk::Clamp01(p.g) * 255.0f, mk::Clamp01(p.b) * 255.0f};
    }
    return tk::Quantize(px, img.W, img.H);
}

std::vector<uint8_t> BmpBytes(const tk::IndexedImage& img) { return tk::IndexedBitmap(img).SaveToBytes(); }

class Writer {
public:
    Writer(std::string dir, bool force) : Dir(std::move(dir)), Force(force) {}
    bool Wanted(const std::string& name) const { return Force || !std::filesystem::exists(Path(name)); }
    std::string Path(const std::string& name) const { return (std::filesystem::path(Dir) / name).string(); }
    void Put(const std::string& name, const void* data, size_t size) {
        if (!Wanted(name)) {
            ++Kept;
            return;
        }
        tk::SafeWriteFile(Path(name), data, size);
        ++Written;
    }
    void Put(const std::string& name, const std::string& text) { Put(name, text.data(), text.size()); }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) { Put(name, bytes.data(), bytes.size()); }
    int Written = 0, Kept = 0;

private:
    std::string Dir;
    bool Force;
};

int Run(const Options& o) {
    std::filesystem::create_directories(o.Out);
    if (!o.Cd.empty()) std::filesystem::create_directories(o.Cd);
    Writer out(o.Out, o.Force);
    Writer cd(o.Cd.empty() ? o.Out : o.Cd, o.Force);
    const int w = o.Width > 0 ? o.Width : mk::PhotoWidth, h = o.Width > 0 ? o.Width * 2 / 3 : mk::PhotoHeight;

    std::string descriptions;
    if (!o.Photos.empty()) {
        TPhotoSetResult r = WritePhotoSet(o.Photos, o.Out, w, h, [&](int done, int total, const std::string& what) {
            if (!what.empty()) std::printf("mkdata: picture %d of %d: %s\n", done + 1, total, what.c_str());
            return true;
        });
        for (const std::string& s : r.Skipped) std::fprintf(stderr, "mkdata: skipped %s\n", s.c_str());
        if (r.Used.empty()) {
            std::fprintf(stderr, "mkdata: %s: %s\n", o.Photos.c_str(), r.Found == 0 ? "no pictures" : "no picture could be read");
            return 1;
        }
        std::string summary = PhotoSetSummary(r);
        std::replace(summary.begin(), summary.end(), '\r', '\n');
        std::printf("mkdata: %s\n", summary.c_str());
        descriptions = r.Descriptions;
        out.Written += mk::PhotoCount;
        for (int n = 1; n <= mk::PhotoCount && !o.Cd.empty(); ++n) cd.Put(PhotoName(n), tk::ReadWholeFile(out.Path(PhotoName(n))));
        WriteImageSheet(out.Path(""));
        ++out.Written;
        std::vector<uint8_t> first = tk::ReadWholeFile(out.Path(PhotoName(1)));
        tk::SafeWriteFile(out.Path("zelta.bmp"), first.data(), first.size());
        ++out.Written;
    }

    std::vector<int> weeks;
    for (int n = 1; n <= mk::PhotoCount && o.Photos.empty(); ++n)
        if (o.Only.empty() || n == 1 || std::find(o.Only.begin(), o.Only.end(), n) != o.Only.end()) weeks.push_back(n);
    // Paint only what is missing somewhere.
    std::vector<int> todo;
    for (int n : weeks) {
        if (out.Wanted(PhotoName(n)) || (!o.Cd.empty() && cd.Wanted(PhotoName(n)))) {
            todo.push_back(n);
            continue;
        }
        ++out.Kept;
        if (!o.Cd.empty()) ++cd.Kept;
    }

    std::vector<std::vector<uint8_t>> files(mk::PhotoCount + 1);
    std::vector<tk::IndexedImage> done(mk::PhotoCount + 1);
    std::atomic<size_t> next{0};
    // Each painter holds a few full-size float buffers; four at a time is plenty.
    const int jobs = std::max(1, std::min<int>(o.Jobs > 0 ? o.Jobs : std::min(4, AvailableCores()), static_cast<int>(todo.size())));
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < todo.size();) {
            const int n = todo[i];
            done[n] = Reduce(mk::RenderPhoto(n, w, h));
        }
    };
    std::vector<std::thread> pool;
    for (int j = 1; j < jobs; ++j) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Bitmaps are made on this thread only.
    for (int n : todo) {
        files[n] = BmpBytes(done[n]);
        done[n] = {};
        out.Put(PhotoName(n), files[n]);
        if (!o.Cd.empty()) cd.Put(PhotoName(n), files[n]);
    }

    const std::string imageFile = PhotoName(1);
    if (!o.Photos.empty()) {
        // written with the photographs
    } else if (out.Wanted("zelta.bmp")) {
        std::vector<uint8_t> src = files[1].empty() ? tk::ReadWholeFile(out.Path(imageFile)) : files[1];
        out.Put("zelta.bmp", src);
    } else {
        ++out.Kept;
    }
    out.Put("zelta.INI", mk::SettingsText(imageFile));
    if (o.Photos.empty()) {
        out.Put("zelta.txt", mk::DescriptionsText());
    } else {
        const std::string text = mk::DescriptionsText(descriptions);
        tk::SafeWriteFile(out.Path("zelta.txt"), text.data(), text.size());
        ++out.Written;
    }
    out.Put("zelta.wav", mk::PageTurnWav());
    out.Put("zelta.hlp", mk::HelpHtml());
    if (out.Wanted("LOGO.BMP")) out.Put("LOGO.BMP", BmpBytes(Reduce(mk::SplashPicture())));
    else ++out.Kept;
    std::printf("mkdata: %s: %d files written, %d kept%s\n", o.Out.c_str(), out.Written, out.Kept,
                o.Cd.empty() ? "" : (", CD folder " + o.Cd + ": " + std::to_string(cd.Written) + " written, " +
                                     std::to_string(cd.Kept) + " kept").c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") o.Out = value();
        else if (a == "--cd") o.Cd = value();
        else if (a == "--force") o.Force = true;
        else if (a == "--photos") {
            o.Photos = value();
            if (o.Photos.empty() || !std::filesystem::is_directory(o.Photos)) {
                std::fprintf(stderr, "mkdata: --photos needs a folder of pictures\n");
                return Usage();
            }
        }
        else if (a == "--small") o.Width = 384;
        else if (a == "--width") {
            o.Width = std::atoi(value().c_str());
            if (o.Width < 48 || o.Width > 6144) return Usage();
        }
        else if (a == "--jobs") o.Jobs = std::atoi(value().c_str());
        else if (a == "--only") {
            std::string list = value();
            for (size_t p = 0; p < list.size();) {
                size_t q = list.find(',', p);
                if (q == std::string::npos) q = list.size();
                int n = std::atoi(list.substr(p, q - p).c_str());
                if (n < 1 || n > mk::PhotoCount) return Usage();
                o.Only.push_back(n);
                p = q + 1;
            }
        } else return Usage();
    }
    if (o.Out.empty()) return Usage();
    // Fonts for the splash picture; no display needed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qargc = 1;
    QGuiApplication app(qargc, argv);
    try {
        return Run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdata: %s\n", e.what());
        return 1;
    }
}
