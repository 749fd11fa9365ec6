// soundgen: synthesises the game's sounds from the recipes (*.snd) of a folder into the project
// tree, each at the path its recipe names, rewriting only files whose bytes change.
// Usage: soundgen <recipe-folder> <project-folder>.
#include "tools/qprlib/Output.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"

#include "plat/files.h"
#include "plat/strings.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

namespace fs = std::filesystem;

// Exit status is 2 for wrong usage, 1 when the listing, a recipe or an output fails, and 0
// otherwise. Nothing is rendered or written until every recipe has parsed; after that, one failing
// output does not stop the others.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen <recipe-folder> <project-folder>\n");
        return 2;
    }
    const fs::path recipes = argv[1], project = argv[2];

    std::vector<fs::path> files;
    std::error_code ec;
    // With ec passed in, errors end the loop instead of throwing, so ec has to be tested
    // afterwards to tell a broken listing from a complete one.
    for (fs::directory_iterator it(recipes, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".snd") files.push_back(it->path());
    if (ec) {
        std::fprintf(stderr, "soundgen: %s: %s\n", recipes.c_str(), ec.message().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting fixes the order of the messages and which of two
    // clashing recipes is reported.
    std::sort(files.begin(), files.end());

    std::vector<soundgen::Recipe> parsed;
    std::vector<std::string> errors;
    std::map<std::string, std::string> outputs; // upper-cased output -> recipe
    for (const fs::path& file : files) {
        auto text = plat::ReadFileBytes(file.string());
        if (!text) {
            errors.push_back(file.string() + ": cannot be read");
            continue;
        }
        soundgen::ParseResult result = soundgen::ParseRecipe(*text, file.string());
        errors.insert(errors.end(), result.Errors.begin(), result.Errors.end());
        if (!result.Value) continue;
        // The game finds files whatever their case, so two outputs may not differ by case alone.
        auto [it, fresh] = outputs.emplace(plat::UpperCase(result.Value->Output), file.string());
        // On a duplicate, emplace keeps the old entry, so it->second names the recipe that claimed
        // the output first.
        if (!fresh)
            errors.push_back(file.string() + ": \"" + result.Value->Output + "\" is made by " + it->second +
                             " already");
        else
            parsed.push_back(std::move(*result.Value));
    }
    for (const std::string& e : errors)
        std::fprintf(stderr, "soundgen: %s\n", e.c_str());
    if (!errors.empty()) return 1;

    // Recipes are independent: render and encode them side by side.
    std::vector<std::string> encoded(parsed.size()), failures(parsed.size());
    // Each next++ hands out a different index, so an element of encoded or failures is written by
    // one thread only. The vectors already have their full size, which is why no lock is needed.
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i; (i = next++) < parsed.size();)
            encoded[i] = soundgen::EncodeOggVorbis(soundgen::Render(parsed[i]), parsed[i], &failures[i]);
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0, hence the lower bound of 1. Three recipes on eight cores
    // start three threads.
    const unsigned count =
        std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), parsed.size()));
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back(worker);
    // The results may be read only after every worker has been joined.
    for (std::thread& t : threads)
        t.join();

    int written = 0;
    bool ok = true;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const fs::path target = project / fs::u8path(parsed[i].Output);
        std::string error = failures[i];
        if (encoded[i].empty()) {
            ok = false;
        } else if (plat::CreateFolders(target.parent_path().string())) {
            const tools::WriteResult r = tools::WriteIfChanged(target.string(), encoded[i], &error);
            written += r == tools::WriteResult::Written;
            ok = ok && r != tools::WriteResult::Failed;
            // A successful write skips the message below, which is reached only by failures.
            if (r != tools::WriteResult::Failed) continue;
        } else {
            error = "cannot create the folder";
            ok = false;
        }
        std::fprintf(stderr, "soundgen: %s: %s\n", target.c_str(), error.c_str());
    }
    std::printf("soundgen: %zu sounds, %d written\n", parsed.size(), written);
    return ok ? 0 : 1;
}
