// The table compiler on arbitrary project files, in the game's strict mode and in the tests'
// fixture mode; a file it accepts must build a table whose index stays inside its triples.
#include "FuzzSupport.h"

#include "tools/qprlib/Qpr.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietWarnings();
    for (const qpr::QprMode mode : {qpr::QprMode::Strict, qpr::QprMode::Fixture}) {
        const qpr::QprResult result = qpr::CompileQpr(fuzz::Text(data, size), "fuzz.qpr", mode);
        if (!result.Table) continue;
        const TProjectTable& table = result.Table->View();
        for (int b = 0; b < table.BlockCount; ++b)
            if (table.SectionIndex[b] < 1 || table.SectionIndex[b] > table.TripleCount + 1) {
                std::fprintf(stderr, "FuzzQpr: block %d starts at triple %d of %d\n", b + 1, table.SectionIndex[b],
                             table.TripleCount);
                std::abort();
            }
    }
    return 0;
}
