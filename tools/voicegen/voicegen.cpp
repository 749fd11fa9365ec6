// voicegen: speaks every voice file that the speech table, the project table's hot spots, the
// dialog table and the engine's own lines name into <project>/speech/, and the hero's cry into
// <project>/sounds/. Spoken lines and encoded turns are cached in the cache folder.
// Usage: voicegen --cast F --persons F --pronunciation F --qpr F --dialog F [--speech F] --sounds DIR
//                 --out DIR --cache DIR [--espeak PROGRAM] [--jobs N]
#include "tools/voicegen/EngineLines.h"
#include "tools/voicegen/Generate.h"
#include "tools/voicegen/Sources.h"

#include "plat/files.h"
#include "plat/number.h"

#include <chrono>
#include <cstdio>
#include <map>

namespace {

// Returns 2, so that a wrong command line can be told from the 1 that main returns when inputs or
// generation report errors.
int Usage() {
    std::fprintf(
        stderr,
        "usage: voicegen --cast F --persons F --pronunciation F --qpr F --dialog F [--speech F] --sounds DIR "
        "--out DIR --cache DIR [--espeak PROGRAM] [--jobs N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    // Options come in pairs of name and value, and a repeated option keeps its last value. The
    // bound i + 1 < argc means argv[i + 1] is there to read; a name left over at the end is caught
    // by the parity check below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key.rfind("--", 0) != 0) return Usage();
        args[key.substr(2)] = argv[i + 1];
    }
    // The program name plus whole pairs gives an odd argc. With "--cast F --persons", argc is 4:
    // the loop takes the first pair, stops at i = 3, and the even count is refused here.
    if (argc % 2 == 0) return Usage();
    for (const char* required :
         {"cast", "persons", "pronunciation", "qpr", "dialog", "sounds", "out", "cache"})
        if (!args.count(required)) return Usage();
    const auto started = std::chrono::steady_clock::now();

    std::vector<std::string> errors;
    // A file that cannot be read adds an error and yields an empty string, so the parsers still
    // run and one run can report the problems of several inputs.
    auto read = [&](const std::string& path) {
        std::string error;
        auto bytes = plat::ReadFileBytes(path, &error);
        if (!bytes) errors.push_back(path + ": cannot be read: " + error);
        return bytes.value_or(std::string());
    };
    // The table is kept because it is used twice: MakeCasting builds the casting from it, and
    // ParseSpeechTable needs it for the speech rows.
    const speech::TCastTable castTable = speech::ParseCastTable(read(args["cast"]), args["cast"], errors);
    voicegen::Casting casting = voicegen::MakeCasting(castTable);
    // Adds to casting, so it must run before the readers below that look up who speaks.
    voicegen::ParsePersons(read(args["persons"]), args["persons"], casting, errors);
    const voicegen::Pronunciation pronunciation =
        voicegen::ParsePronunciation(read(args["pronunciation"]), args["pronunciation"], errors);
    const qpr::QprFile project = qpr::ParseQpr(read(args["qpr"]), args["qpr"]);
    errors.insert(errors.end(), project.Errors.begin(), project.Errors.end());
    const voicegen::HotSpotHosts hosts = voicegen::ReadHosts(project);

    voicegen::Sources sources;
    if (args.count("speech"))
        voicegen::ReadSpeechTable(
            speech::ParseSpeechTable(read(args["speech"]), args["speech"], castTable, errors), args["speech"],
            sources);
    voicegen::ReadHotSpots(project, hosts, casting, sources);
    voicegen::ReadDialogTable(read(args["dialog"]), args["dialog"], hosts, casting, sources);
    voicegen::ReadEngineLines(hosts, casting, sources);
    errors.insert(errors.end(), sources.Errors.begin(), sources.Errors.end());
    for (const std::string& w : sources.Warnings)
        std::fprintf(stderr, "voicegen: warning: %s\n", w.c_str());
    // Nothing is generated unless every input was read without errors; warnings alone do not stop
    // the run.
    if (!errors.empty()) {
        for (const std::string& e : errors)
            std::fprintf(stderr, "voicegen: %s\n", e.c_str());
        return 1;
    }

    voicegen::Options options;
    options.CacheDir = args["cache"];
    options.ProjectDir = args["out"];
    options.SoundRecipes = args["sounds"];
    if (args.count("espeak")) options.Espeak = args["espeak"];
    // Negative counts become 0 before the cast, as -1 would otherwise turn into a huge unsigned
    // number.
    if (args.count("jobs")) options.Jobs = static_cast<unsigned>(std::max(0, plat::IntOr(args["jobs"], 0)));
    const voicegen::Report report = voicegen::Generate(sources.Turns, casting, pronunciation, options);
    for (const std::string& e : report.Errors)
        std::fprintf(stderr, "voicegen: %s\n", e.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("voicegen: %d voices, %d lines, %d spoken, %d written, %d removed (%.1f s)\n", report.Voices,
                report.Lines, report.Spoken, report.Written, report.Removed, seconds);
    return report.Errors.empty() ? 0 : 1;
}
