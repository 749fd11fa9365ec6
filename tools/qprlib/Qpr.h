// The table compiler: reads a project file (.qpr, INI form) into the shape of the built-in
// project table, checks everything the table loaders take for granted, and writes the table
// as C++ source. Tests use the same code to build small tables from fixture projects.
#pragma once
#include "engine/ProjectTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qpr {

// One key line as it stands in the file (Key may be empty: "=note").
struct QprEntry {
    int Line = 0;
    std::string Key;
    std::string Value;
};

struct QprSection {
    int Line = 0;
    std::string Name; // as written in the file
    int Block = 0;    // 0: not part of the table (unknown name, or a repeat of an earlier section)
    std::vector<QprEntry> Entries; // file order, repeated keys kept
};

struct QprFile {
    std::string Path;                 // names the file in messages
    std::vector<QprSection> Sections; // file order
    std::vector<std::string> Errors;  // structural problems found while reading
};

// Strict: the game's file, every block present. Fixture: tests' small projects, where missing
// blocks are allowed and the GENERAL counts give the highest number of each kind.
enum class QprMode { Strict, Fixture };

// A table that owns its pool, triples and index.
class OwnedProjectTable {
public:
    // Stays valid as long as this object lives where it is.
    const TProjectTable& View() const;

    const std::string& Pool() const { return pool_; } // NUL-terminated texts back to back
    const std::vector<TProjectTriple>& Triples() const { return triples_; }
    const std::vector<int>& SectionIndex() const { return index_; } // ProjectBlockCount entries

private:
    friend OwnedProjectTable BuildProjectTable(const QprFile& file);

    std::string pool_;
    std::vector<TProjectTriple> triples_;
    std::vector<int> index_;
    mutable TProjectTable view_;
};

struct QprResult {
    std::optional<OwnedProjectTable> Table; // only when there are no errors
    std::vector<std::string> Errors;        // "file:line: [SECTION] KEY: what is wrong"
};

// The block a section name stands for ("GENERAL" 1, "SCENEn" n + 1, "ANIMn" n + 76,
// "HOTSPOTn" n + 526; any case), or 0.
int BlockOfSection(std::string_view name);

// Reads the lines exactly as the game's INI reader classifies them.
QprFile ParseQpr(std::string_view text, std::string path);

// The problems the loaders would trip over: missing blocks, wrong counts, values that must be
// numbers or names from a fixed list, and values outside the ranges the game is built for.
std::vector<std::string> CheckQpr(const QprFile& file, QprMode mode);

// One line of a hot spot's script with the scene it runs in: a scene that lists the hot spot,
// or the one an earlier LOADSCENE line of the same script loaded.
struct ScriptLineInScene {
    int Scene = 0;
    int Host = 0; // the scene that lists the hot spot
    const QprSection* Hotspot = nullptr;
    const QprEntry* Entry = nullptr;
    std::vector<std::string> Fields; // the line split at "_"
};
// Every line of the click, examine and talk scripts of the hot spots the scenes list (the
// floor, hot spot 1, aside), once for each listing scene.
std::vector<ScriptLineInScene> ScriptLinesInScenes(const QprFile& file);

// What the scripts wait for must end: an OBJECTWAIT object a one-shot (SINGLE or SINGLEHIDE
// with FPS above 0), an OBJECTMOVEWAIT object a one-way path (WAYPOINTLIST_NOLOOP, ONEWAY,
// SPEED above 0) whose last way point is the awaited point. Otherwise the script would wait
// for ever.
std::vector<std::string> CheckScriptWaits(const QprFile& file);

// The table of the file's known sections in block order, keys in file order within a block.
OwnedProjectTable BuildProjectTable(const QprFile& file);

// Parse, check and build in one.
QprResult CompileQpr(std::string_view text, std::string path, QprMode mode);

// The C++ source defining ProjectStringPool, ProjectTable, ProjectTableCount,
// ProjectSectionIndex and BuiltInProjectTable() (declared in content/QPR.h).
std::string EmitCpp(const OwnedProjectTable& table, std::string_view sourceName);

// Loads a test project in fixture mode; nothing (and each problem reported through
// plat::Warning) when the file is unreadable or broken.
std::optional<OwnedProjectTable> LoadFixtureProject(const std::string& path);

} // namespace qpr
