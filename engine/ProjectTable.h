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

// Way points of scene objects: coordinates (pixels, the 800 x 600 screen with room to walk in
// from far outside) and random variations lie within these, so that a point moved by its
// variation, and any step between two points, stays far from the int range.
constexpr int WaypointCoordinateLimit = 10000; // -limit..limit
constexpr int WaypointVariationLimit = 1000;   // 0..limit
// A scene object's frame rate and its random variation (frames per second x 1000): 0..limit,
// so their sum stays far from the int range.
constexpr int ObjectRateLimit = 1000000;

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
