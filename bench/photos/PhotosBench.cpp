// Taking in one of the user's pictures: a 12-megapixel JPEG made into a 1536 x 1024
// 8-bit photograph, step by step. Reading a JPEG at half its size (what the
// conversion asks of a picture more than twice as large as it needs) is set beside
// reading it whole, and beside reading it at an arbitrary smaller size, for the ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "main/PhotoConvert.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Quantize.h"

namespace {

void EnsureApp() {
    static std::unique_ptr<QApplication> app;
    if (app) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_photos";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
}

// A 4000 x 3000 picture with detail everywhere, as a camera's would have.
const std::string& Picture() {
    static const std::string path = [] {
        EnsureApp();
        std::string p = (std::filesystem::temp_directory_path() / "zelta_bench_photo.jpg").string();
        QImage img(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < 3000; ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < 4000; ++x)
                row[x] = qRgb(static_cast<int>(127 + 120 * std::sin(x * 0.013 + y * 0.002)),
                              static_cast<int>(127 + 120 * std::sin(y * 0.011 + (x ^ y) * 0.0007)), (x * 7 + y * 3) & 255);
        }
        img.save(QString::fromStdString(p), "JPEG", 90);
        return p;
    }();
    return path;
}

// Arguments: the size asked for (0 x 0: the picture whole).
void BM_Decode(benchmark::State& state) {
    const std::string& p = Picture();
    for (auto _ : state) {
        QImageReader r(QString::fromStdString(p));
        if (state.range(0) > 0) r.setScaledSize(QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
        benchmark::DoNotOptimize(r.read());
    }
}
BENCHMARK(BM_Decode)->Args({0, 0})->Args({2000, 1500})->Args({3072, 2304})->Unit(benchmark::kMillisecond);

void BM_Quantize(benchmark::State& state) {
    EnsureApp();
    QImage img = QImage(QString::fromStdString(Picture())).scaled(1536, 1024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::vector<std::array<float, 3>> px(1536 * 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1536; ++x) {
            QRgb c = img.pixel(x, y);
            px[static_cast<size_t>(y) * 1536 + x] = {float(qRed(c)), float(qGreen(c)), float(qBlue(c))};
        }
    for (auto _ : state) benchmark::DoNotOptimize(tk::Quantize(px, 1536, 1024));
}
BENCHMARK(BM_Quantize)->Unit(benchmark::kMillisecond);

void BM_ConvertPicture(benchmark::State& state) {
    const std::string& p = Picture();
    for (auto _ : state) {
        tk::Bitmap out;
        std::string why;
        benchmark::DoNotOptimize(ConvertPicture(p, 1536, 1024, out, why));
    }
}
BENCHMARK(BM_ConvertPicture)->Unit(benchmark::kMillisecond);

} // namespace
