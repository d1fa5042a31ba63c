// The effects' random generator: the star table and the particles' speeds draw
// from it. Seeded from the clock once at start-up so the field differs from run
// to run; a fixed seed repeats every draw, which the tests rely on.
#pragma once

#include <cstdint>

void SeedRandom(uint64_t seed);
// Seeds from the wall clock and a high-resolution counter.
void SeedRandomFromClock();
// A uniform random integer from 0 to n - 1; 0 when n is not positive.
int32_t RandomBelow(int32_t n);
