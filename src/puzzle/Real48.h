#pragma once
// The 6-byte real of the saved puzzle: byte 0 the exponent biased by 129 (0 means
// the value 0), bytes 1..5 a 39-bit fraction, least significant byte first, with
// the sign in the top bit of byte 5. 1.0 is 81 00 00 00 00 00.
#include <cstdint>

// Nearest 6-byte real (halves to even); values too small become 0, too large
// keep the largest magnitude. NaN becomes 0.
void RealToBytes(double v, uint8_t out[6]);
double BytesToReal(const uint8_t in[6]);
// v rounded to what a 6-byte real holds, so a stored value reads back unchanged.
double ToReal48(double v);
