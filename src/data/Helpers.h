#pragma once
// Small routines shared by several windows and models: placement arithmetic,
// waiting, the beep, file copying, drive probing, number texts and the
// diagnostic trace line.
#include <cstdint>
#include <string>

#include "toolkit/core/Geometry.h" // TRect, KeepRectOnScreen

// Busy-waits until the tick count has advanced by at least ms; handles no messages.
void WaitMs(uint32_t ms);
void Beep();

// Copies a whole file in blocks of at most 32768 bytes. A missing or empty
// source does nothing; errors are not reported and end the copy early.
void CopyFileTo(const std::string& source, const std::string& dest);
// Tests watch the block sizes written.
void SetCopyBlockHook(void (*hook)(size_t bytes));

// Size of a file, -1 when not found.
int32_t FileSizeOf(const std::string& path);
// The drive is mapped and can be read.
bool DriveReady(char letter);

// Decimal text right-aligned in `width` with the blanks turned into '0' (7, 2 -> "07").
std::string ZeroPadInt(int32_t value, int width);
// The value at b on the line through (a, d) and (c, e), rounded halves to even.
int32_t Interpolate(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);

// One diagnostic line: "<n+1>- <value> <message>     ", then the line counter n
// (a byte) moves on. The screen drawing is the trace handler's.
void ScreenTrace(int32_t value, const std::string& message);
// The counter n before the next line (the handler places line n at n x char height).
uint8_t ScreenTraceCounter();
