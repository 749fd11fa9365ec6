// The one random source of the program. Values are mapped from the raw generator output
// with plain arithmetic (no std distributions, whose results differ between libraries),
// so a seed gives the same sequence on every build.
#include "plat/random.h"

#include "plat/clock.h"

#include <bit>
#include <random>

namespace plat {

namespace {
std::mt19937& Generator() {
    static std::mt19937 gen;
    return gen;
}
} // namespace

int Random(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(static_cast<std::uint64_t>(Generator()()) * static_cast<std::uint64_t>(n) >> 32);
}

double RandomFloat() {
    return Generator()() / 4294967296.0;
}

// The wall clock gives a new seed per run; the tick count separates calls within one
// millisecond of date-time. Both come from the plat clock, so a fake clock fixes the seed.
void Randomize() {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(Now());
    SetRandomSeed(static_cast<std::uint32_t>(bits ^ (bits >> 32)) ^ GetTickCount());
}

void SetRandomSeed(std::uint32_t seed) {
    Generator().seed(seed);
}

} // namespace plat
