/*
 * Each draw moves one shared seed on, so results depend on the order of the calls.
 */
#include "puzzle/PuzzleRandom.h"

namespace {
uint32_t Seed = 0;
}

uint16_t Random(uint16_t n) {
    Seed = Seed * 134775813u + 1u; // wraps mod 2^32
    return static_cast<uint16_t>((static_cast<uint64_t>(Seed) * n) >> 32);
}

uint32_t RandomSeed() { return Seed; }

void ResetRandomSeed(uint32_t seed) { Seed = seed; }
