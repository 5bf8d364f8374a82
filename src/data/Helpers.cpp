#include "data/Helpers.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <system_error>

#include "dates/Dates.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Drives.h"
#include "toolkit/core/Paths.h"

namespace {

void (*CopyBlockHook)(size_t) = nullptr;
uint8_t TraceCounter = 0;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

void WaitMs(uint32_t ms) {
    uint32_t start = tk::TickCount();
    // Unsigned difference: correct across the counter's wrap.
    while (tk::TickCount() - start < ms) {
    }
}

void Beep() {
    tk::SystemBeep();
}

void SetCopyBlockHook(void (*hook)(size_t)) {
    CopyBlockHook = hook;
}

void CopyFileTo(const std::string& source, const std::string& dest) {
    int64_t size = tk::FileSize(source);
    if (size <= 0) return;
    // Copying a file onto itself would truncate it first and lose it.
    std::error_code ec;
    if (std::filesystem::equivalent(source, dest, ec)) return;
    FilePtr in(std::fopen(source.c_str(), "rb"));
    if (!in) return;
    // A new copy is the user's own (0600); an existing one keeps its mode.
    int fd = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    FilePtr out(::fdopen(fd, "wb"));
    if (!out) {
        ::close(fd);
        return;
    }
    static char buf[32768];
    while (size > 0) {
        size_t want = size < static_cast<int64_t>(sizeof buf) ? static_cast<size_t>(size) : sizeof buf;
        size_t got = std::fread(buf, 1, want, in.get());
        if (got == 0) break;
        if (CopyBlockHook) CopyBlockHook(got);
        if (std::fwrite(buf, 1, got, out.get()) != got) break;
        size -= static_cast<int64_t>(got);
    }
}

int32_t FileSizeOf(const std::string& path) {
    int64_t size = tk::FileSize(path);
    if (size < 0) return -1;
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

bool DriveReady(char letter) {
    return tk::DriveReadyRaw(letter);
}

std::string ZeroPadInt(int32_t value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

int32_t Interpolate(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    // A line through one point has no slope; stay at its value.
    if (c == a) return d;
    double q = (static_cast<double>(e) - d) * (static_cast<double>(b) - a) / (static_cast<double>(c) - a);
    return static_cast<int32_t>(d + RoundEven(q));
}

void ScreenTrace(int32_t value, const std::string& message) {
    std::string line =
        std::to_string(TraceCounter + 1) + "- " + std::to_string(value) + " " + message + "     ";
    if (line.size() > 199) line.resize(199); // the line buffer holds 200 bytes with its terminator
    tk::TraceLine(line);
    ++TraceCounter; // wraps after 255
}

uint8_t ScreenTraceCounter() {
    return TraceCounter;
}
