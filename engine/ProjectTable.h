// The shape of the built-in project table: (section, key, value) triples held as offsets
// into one string pool, and an index of block starts. The game's own table is generated
// from content/data/zorvandel.qpr at build time; tests build small ones at run time.
#pragma once
#include <cstdint>

// Blocks of the table: GENERAL 1, SCENEn n + 1, ANIMn n + 76, HOTSPOTn n + 526.
constexpr int ProjectBlockCount = 771;
constexpr int ProjectSceneBlockBase = 1;     // SCENEn is block n + 1
constexpr int ProjectAnimBlockBase = 76;     // ANIMn is block n + 76
constexpr int ProjectHotspotBlockBase = 526; // HOTSPOTn is block n + 526
constexpr int ProjectSceneCount = 75;
constexpr int ProjectAnimCount = 450;
constexpr int ProjectHotspotCount = 245;

struct TProjectTriple {
    std::uint32_t Section; // offsets into TProjectTable::Pool, each a NUL-terminated UTF-8 text
    std::uint32_t Key;
    std::uint32_t Value;
};

struct TProjectTable {
    const char* Pool = nullptr;
    const TProjectTriple* Triples = nullptr;   // triple number t (1-based) is Triples[t - 1]
    int TripleCount = 0;
    // Entry b - 1 is the 1-based number of block b's first triple; a block with no triples
    // starts where the next one does. BlockCount entries.
    const int* SectionIndex = nullptr;
    int BlockCount = 0;
};
