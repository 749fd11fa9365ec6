// The engine's random source: Random(n) gives 0..n-1 (0 for n <= 0).
// One seeded generator for the whole program, so tests can fix the sequence.
#pragma once
#include <cstdint>

namespace plat {

int Random(int n);
double RandomFloat();             // [0, 1)
void Randomize();                 // seeds from the clock
void SetRandomSeed(std::uint32_t seed);

} // namespace plat
