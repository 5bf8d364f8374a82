#pragma once
// The puzzle's random generator: a 32-bit linear congruential seed, 0 at program
// start and never reseeded, so the first cut of a grid is the same on every run.
#include <cstdint>

// 0 .. n - 1: seed = seed * 134775813 + 1 (mod 2^32), result = high 16 bits of seed * n.
uint16_t Random(uint16_t n);
uint32_t RandomSeed();
// Test hook: back to the state at program start.
void ResetRandomSeed(uint32_t seed = 0);
