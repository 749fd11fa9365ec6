// assetgen: draws the game's pictures from the recipes into the project tree.
// Usage: assetgen --recipes DIR --qpr FILE --fonts DIR --out DIR [--programs DIR] [--authored DIR]
// [--sheet FILE.png [--only TEXT] [--zoom N]] [--threads N]. Errors go to stderr as "file:line: what is
// wrong"; the exit code is 1 then.
#include "tools/assetgen/Generator.h"

#include "plat/number.h"

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    static const char* known[] = {"--recipes", "--qpr",  "--fonts", "--out",     "--programs",
                                  "--sheet",   "--only", "--zoom",  "--threads", "--authored"};
    bool ok = argc % 2 == 1;
    for (const auto& [key, value] : args)
        ok &= std::find(std::begin(known), std::end(known), key) != std::end(known);
    for (const char* needed : {"--recipes", "--qpr", "--fonts", "--out"})
        ok &= args.count(needed) > 0;
    if (!ok) {
        std::fprintf(
            stderr,
            "usage: assetgen --recipes DIR --qpr FILE --fonts DIR --out DIR "
            "[--programs DIR] [--authored DIR] [--sheet FILE.png [--only TEXT] [--zoom N]] [--threads N]\n");
        return 2;
    }
    assetgen::GeneratorOptions o;
    o.RecipeDir = args["--recipes"];
    o.QprPath = args["--qpr"];
    o.FontDir = args["--fonts"];
    o.OutDir = args["--out"];
    o.ProgramDir = args["--programs"];
    o.AuthoredDir = args["--authored"];
    o.SheetPath = args["--sheet"];
    o.SheetOnly = args["--only"];
    o.Threads = plat::IntOr(args["--threads"], 0);
    o.SheetZoom = std::clamp(plat::IntOr(args["--zoom"], 1), 1, 8);

    const auto start = std::chrono::steady_clock::now();
    const assetgen::GeneratorReport r = assetgen::Generate(o);
    for (const std::string& e : r.Errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    if (!r.Ok) {
        std::fprintf(stderr, "assetgen: %zu error(s)\n", r.Errors.size());
        return 1;
    }
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
    std::printf("assetgen: %d pictures, %d written, %d removed, %ld ms\n", r.Pictures, r.Written, r.Removed,
                ms);
    return 0;
}
