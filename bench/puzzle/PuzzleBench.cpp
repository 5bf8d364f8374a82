// Cutting and mixing the largest puzzle against plain copies of the board.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "toolkit/ui/Overlay.h"

#include "puzzle/Puzzle.h"
#include "puzzle/PuzzleRandom.h"

namespace {

constexpr int W = 1920, H = 1080;

class BenchHost : public IPuzzleHost {
public:
    BenchHost() {
        Board.SetSize(W, H);
        QImage& img = Board.Image();
        for (int y = 0; y < H; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
            for (int x = 0; x < W; ++x) row[x] = 0xFF000000u | ((x & 255) << 16) | ((y & 255) << 8) | ((x ^ y) & 255);
        }
        SetPuzzleHost(this);
    }
    const tk::Bitmap* BoardPicture() override { return &Board; }
    tk::Bitmap Board;
};

BenchHost& Host() {
    static BenchHost host;
    return host;
}

// The floor: one plain copy of the whole board.
void BM_BoardCopy(benchmark::State& state) {
    const tk::Bitmap& board = Host().Board;
    for (auto _ : state) {
        PBitmap copy = BitmapFromBitmap(board, 0, 0, W, H);
        benchmark::DoNotOptimize(copy->Image().constBits());
    }
}
BENCHMARK(BM_BoardCopy)->Unit(benchmark::kMillisecond);

// The same copy through the canvas (raster operation per pixel).
void BM_BoardCanvasDraw(benchmark::State& state) {
    const tk::Bitmap& board = Host().Board;
    tk::Bitmap copy(W, H);
    for (auto _ : state) {
        copy.Canvas().Draw(0, 0, board);
        benchmark::DoNotOptimize(copy.Image().constBits());
    }
}
BENCHMARK(BM_BoardCanvasDraw)->Unit(benchmark::kMillisecond);

// Cut and mix with rotation: 10 x 9 = 90 pieces, and 12 x 7, the largest grid
// the Difficulty Level dialog offers for this board.
void BM_CutAndMixRotated(benchmark::State& state) {
    Host();
    const int cols = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    for (auto _ : state) {
        ResetRandomSeed();
        GPuzzle p;
        p.CutGrid(cols, rows);
        p.MixPieces(true);
        benchmark::DoNotOptimize(p.Pieces.List.Count);
    }
}
BENCHMARK(BM_CutAndMixRotated)->Args({10, 9})->Args({12, 7})->Unit(benchmark::kMillisecond);

void BM_MixPlain(benchmark::State& state) {
    Host();
    for (auto _ : state) {
        ResetRandomSeed();
        GPuzzle p;
        p.CutGrid(10, 9);
        p.MixPieces(false);
        benchmark::DoNotOptimize(p.Pieces.List.Count);
    }
}
BENCHMARK(BM_MixPlain)->Unit(benchmark::kMillisecond);

// One quarter turn of a typical piece (cell 192 x 120).
void BM_TurnOnePiece(benchmark::State& state) {
    Host();
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(10, 9);
    GPiece piece(p, 4, 4, psTray, true, true, true, true);
    for (auto _ : state) piece.Turn(TurnRight);
    state.counters["pixels"] = piece.Extent().x * piece.Extent().y;
}
BENCHMARK(BM_TurnOnePiece)->Unit(benchmark::kMicrosecond);

void BM_BuildOnePiece(benchmark::State& state) {
    Host();
    ResetRandomSeed();
    GPuzzle p;
    p.CutGrid(10, 9);
    for (auto _ : state) {
        GPiece piece(p, 4, 4, psTray, true, true, true, true);
        benchmark::DoNotOptimize(piece.Mask.get());
    }
}
BENCHMARK(BM_BuildOnePiece)->Unit(benchmark::kMicrosecond);

// Dragging: the largest piece of a 3 x 3 cut follows the mouse through the
// overlay, a shaped window above every other; one step moves it.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_puzzle";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

GPiece* LargestOf3x3(GPuzzle& p) {
    p.CutGrid(3, 3);
    p.MixPieces(false);
    GPiece* best = p.Pieces.At(0);
    for (int i = 1; i < p.Pieces.List.Count; ++i) {
        TPoint16 e = p.Pieces.At(i)->Extent(), b = best->Extent();
        if (e.x * e.y > b.x * b.y) best = p.Pieces.At(i);
    }
    return best;
}

// The board, the application and the piece, from a fresh generator.
GPiece* PieceToDrag(GPuzzle& p) {
    Host();
    App();
    ResetRandomSeed();
    return LargestOf3x3(p);
}

void BM_DragStep(benchmark::State& state) {
    GPuzzle p;
    GPiece* piece = PieceToDrag(p);
    tk::Overlay& o = tk::Overlay::Instance();
    o.ShowPicture(*piece->Image, *piece->Mask, {100, 100});
    QApplication::processEvents();
    int x = 100;
    for (auto _ : state) {
        x = x == 100 ? 103 : 100; // a 3-pixel mouse step
        o.MovePicture({x, 100});
        QApplication::processEvents();
    }
    o.HidePicture();
    state.counters["pixels"] = piece->Extent().x * piece->Extent().y;
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

// Picking the piece up or turning it in the hand: the overlay takes its
// picture and shape anew.
void BM_DragPickUp(benchmark::State& state) {
    GPuzzle p;
    GPiece* piece = PieceToDrag(p);
    tk::Overlay& o = tk::Overlay::Instance();
    for (auto _ : state) {
        o.ShowPicture(*piece->Image, *piece->Mask, {100, 100});
        QApplication::processEvents();
    }
    o.HidePicture();
}
BENCHMARK(BM_DragPickUp)->Unit(benchmark::kMillisecond);

} // namespace


