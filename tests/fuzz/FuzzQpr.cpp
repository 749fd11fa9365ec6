// The table compiler on arbitrary project files, in the game's strict mode and in the tests'
// fixture mode; a file it accepts must build a table whose index stays inside its triples.
// The file is parsed once for both modes (the parse does not depend on the mode), and a table
// is built once when a mode accepts it.
#include "FuzzSupport.h"

#include "tools/qprlib/Qpr.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWarnings();
    const qpr::QprFile file = qpr::ParseQpr(fuzz::Text(data, size), "fuzz.qpr");
    const bool waitsFit = qpr::CheckScriptWaits(file).empty();
    const bool clean = file.Errors.empty() && waitsFit;
    bool accepted = false;
    for (const qpr::QprMode mode : {qpr::QprMode::Strict, qpr::QprMode::Fixture})
        accepted = qpr::CheckQpr(file, mode).empty() || accepted;
    if (!clean || !accepted) return 0;
    const qpr::OwnedProjectTable built = qpr::BuildProjectTable(file);
    const TProjectTable& table = built.View();
    for (int b = 0; b < table.BlockCount; ++b)
        if (table.SectionIndex[b] < 1 || table.SectionIndex[b] > table.TripleCount + 1) {
            std::fprintf(stderr, "FuzzQpr: block %d starts at triple %d of %d\n", b + 1, table.SectionIndex[b],
                         table.TripleCount);
            std::abort();
        }
    return 0;
}
