// The table compiler. The loaders read the built-in table without checking it (counts are
// taken as they stand, numbers are converted blindly), so every assumption they make about the
// project file is checked here, at build time, with the file and line of the offending entry.
#include "tools/qprlib/Qpr.h"

#include "tools/qprlib/Output.h"

#include "plat/files.h"
#include "plat/ini.h"
#include "plat/log.h"
#include "plat/number.h"
#include "plat/strings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <unordered_map>

namespace qpr {

namespace {

// The three numbered kinds of block.
struct BlockKind {
    std::string_view Prefix;   // section name without its number
    std::string_view CountKey; // the GENERAL key that gives how many there are
    int Base;                  // block = Base + number
    int Count;                 // how many the game has
};
constexpr std::array<BlockKind, 3> BlockKinds = {{
    {"SCENE", "SCENECOUNT", ProjectSceneBlockBase, ProjectSceneCount},
    {"ANIM", "ANIMCOUNT", ProjectAnimBlockBase, ProjectAnimCount},
    {"HOTSPOT", "HOTSPOTCOUNT", ProjectHotspotBlockBase, ProjectHotspotCount},
}};
enum KindIndex { Scene, Anim, Hotspot };

// The kind of a numbered block, or -1 for GENERAL and numbers outside the table.
int KindOfBlock(int block) {
    for (int k = 0; k < static_cast<int>(BlockKinds.size()); ++k)
        if (block > BlockKinds[k].Base && block <= BlockKinds[k].Base + BlockKinds[k].Count) return k;
    return -1;
}

std::string NameOfBlock(int block) {
    int k = KindOfBlock(block);
    if (k < 0) return "GENERAL";
    return std::string(BlockKinds[k].Prefix) + std::to_string(block - BlockKinds[k].Base);
}

bool EatPrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

bool EatDigits(std::string_view& text) {
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    text.remove_prefix(n);
    return n > 0;
}

template <size_t N>
bool OneOf(std::string_view text, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), text) != words.end();
}

constexpr std::array<std::string_view, 7> Styles = {"STATIC",
                                                    "SINGLE",
                                                    "SINGLEHIDE",
                                                    "WAYPOINTLIST",
                                                    "WAYPOINTLIST_NOLOOP",
                                                    "WAYPOINTLIST_RANDOMSTART",
                                                    "WAYPOINTLIST_NOLOOP_RANDOMSTART"};
constexpr std::array<std::string_view, 8> Cursors = {
    "NORMAL", "HIGHLIGHT", "HIGHLIGHTED_NO_OBJECT", "EXITLEFT", "EXITRIGHT", "EXITUP", "EXITDOWN", "EXITUP2"};

// What a key's value must be. Keys nobody reads as a number or a word are Free.
struct Rule {
    enum Kind { Free, Number, Style, Cursor } ValueKind = Free;
    int Lo = INT_MIN;
    int Hi = INT_MAX;
};
constexpr Rule AnyNumber{Rule::Number};
constexpr Rule NumberIn(int lo, int hi) {
    return {Rule::Number, lo, hi};
}

struct Limits {
    int Anims;
    int Hotspots;
};

Rule SceneRule(std::string_view key, const Limits& limits) {
    static constexpr std::array<std::string_view, 4> volumes = {"MUSIC_VOLUME", "ATMO_VOLUME", "STEP_VOLUME",
                                                                "OTHER_VOLUME"};
    if (OneOf(key, volumes)) return NumberIn(0, 255);
    if (key == "HORIZON_HEIGHT") return AnyNumber;
    if (key == "QOBJECTCOUNT") return NumberIn(0, 60);
    if (key == "QHOTSPOTCOUNT") return NumberIn(0, 20);
    if (key == "QPERSONCOUNT") return NumberIn(0, 10);

    std::string_view rest = key;
    if (EatPrefix(rest, "QOBJECT") && EatDigits(rest)) {
        static constexpr std::array<std::string_view, 7> numbers = {
            "_DEPTH", "_POSITIONX", "_POSITIONY", "_SPEED", "_BRIGHTNESS", "_CONNECTED_X", "WAYPOINTCOUNT"};
        static constexpr std::array<std::string_view, 2> rates = {"_FPS", "_FPS_VARIATION"};
        static constexpr std::array<std::string_view, 2> wayPoint = {"X", "Y"};
        static constexpr std::array<std::string_view, 2> variation = {"X_VARIATION", "Y_VARIATION"};
        if (rest == "_ANIMATIONNR") return NumberIn(1, limits.Anims);
        if (rest == "_STYLE") return {Rule::Style};
        if (OneOf(rest, numbers)) return AnyNumber;
        if (OneOf(rest, rates)) return NumberIn(0, ObjectRateLimit);
        if (EatPrefix(rest, "_WP") && EatDigits(rest)) {
            if (OneOf(rest, wayPoint)) return NumberIn(-WaypointCoordinateLimit, WaypointCoordinateLimit);
            if (OneOf(rest, variation)) return NumberIn(0, WaypointVariationLimit);
        }
        return {};
    }
    rest = key;
    if (EatPrefix(rest, "QHOTSPOT") && EatDigits(rest) && rest.empty()) return NumberIn(1, limits.Hotspots);
    rest = key;
    if (EatPrefix(rest, "QPERSON") && EatDigits(rest)) {
        static constexpr std::array<std::string_view, 4> objects = {"_OBJECT_WASTE", "_OBJECT_IBTW1",
                                                                    "_OBJECT_SPEAKING", "_OBJECT_IBTW2"};
        if (OneOf(rest, objects)) return AnyNumber;
    }
    return {};
}

Rule AnimRule(std::string_view key) {
    static constexpr std::array<std::string_view, 5> numbers = {"FPS", "LOOP", "FRAMEHEIGHT", "FRAMEWIDTH",
                                                                "BOTTOMDISTANCE"};
    if (key == "FRAMECOUNT") return NumberIn(1, 51);
    if (OneOf(key, numbers)) return AnyNumber;
    return {};
}

// clickCountKey is the hot spot's CLICK value + "COUNT" (empty when it has no CLICK value).
Rule HotspotRule(std::string_view key, std::string_view clickCountKey) {
    static constexpr std::array<std::string_view, 6> numbers = {
        "ACTION_UNTERSUCHENCOUNT", "ACTION_REDENCOUNT", "CURSORX", "CURSORY", "VISITSCENE",
        "ON_MOUSEOVER_OBJECT"};
    if (key == "CURSOR") return {Rule::Cursor};
    if (OneOf(key, numbers) || (!clickCountKey.empty() && key == clickCountKey)) return AnyNumber;
    return {};
}

// What is wrong with value under rule, or "" when nothing is.
std::string ValueProblem(const std::string& value, const Rule& rule) {
    switch (rule.ValueKind) {
    case Rule::Free:
        return {};
    case Rule::Style:
        return OneOf(value, Styles) ? std::string() : "unknown style \"" + value + "\"";
    case Rule::Cursor:
        return OneOf(value, Cursors) ? std::string() : "unknown cursor \"" + value + "\"";
    case Rule::Number:
        break;
    }
    std::optional<int> n = plat::ParseInt(value);
    if (!n) return "not a number: \"" + value + "\"";
    if (*n < rule.Lo || *n > rule.Hi)
        return std::to_string(*n) + " is outside " + std::to_string(rule.Lo) + ".." + std::to_string(rule.Hi);
    return {};
}

// "file:line: [SECTION] KEY: " with the parts that are known.
std::string Place(const std::string& path, int line, std::string_view section, std::string_view key) {
    std::string out = path;
    if (line > 0) out += ":" + std::to_string(line);
    out += ":";
    if (!section.empty()) {
        out += " [";
        out += section;
        out += "]";
    }
    if (!key.empty()) {
        out += " ";
        out += key;
    }
    out += ": ";
    return out;
}

// The first entry of each key: the one a lookup finds.
using FirstEntries = std::unordered_map<std::string_view, const QprEntry*>;
FirstEntries FirstOfEachKey(const QprSection& section) {
    FirstEntries first;
    for (const QprEntry& e : section.Entries)
        first.try_emplace(e.Key, &e);
    return first;
}

// Each block's section (null where the file lacks it), by block number.
using SectionsByBlock = std::array<const QprSection*, ProjectBlockCount + 1>;
SectionsByBlock SectionsOf(const QprFile& file) {
    SectionsByBlock byBlock{};
    for (const QprSection& s : file.Sections)
        if (s.Block > 0) byBlock[s.Block] = &s;
    return byBlock;
}

} // namespace

int BlockOfSection(std::string_view name) {
    if (plat::SameText(name, "GENERAL")) return 1;
    for (const BlockKind& kind : BlockKinds) {
        if (name.size() <= kind.Prefix.size() ||
            !plat::SameText(name.substr(0, kind.Prefix.size()), kind.Prefix))
            continue;
        std::string_view digits = name.substr(kind.Prefix.size());
        // "SCENE07" is not "SCENE7" to an INI reader, so only the plain form counts.
        if (digits.front() == '0' || digits.size() > 4) continue;
        std::string_view rest = digits;
        if (!EatDigits(rest) || !rest.empty()) continue;
        int n = *plat::ParseInt(digits);
        if (n <= kind.Count) return kind.Base + n;
    }
    return 0;
}

QprFile ParseQpr(std::string_view text, std::string path) {
    QprFile file;
    file.Path = std::move(path);
    std::array<int, ProjectBlockCount + 1> firstLine{}; // line of each block's section, 0 until seen
    QprSection* current = nullptr;
    bool orphansReported = false;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end;
        if (end < text.size()) { // CR LF, LF or CR
            pos = end + 1;
            if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        }
        ++lineNumber;

        plat::IniLine line = plat::ParseIniLine(raw);
        if (line.LineKind == plat::IniLine::Section) {
            QprSection& section = file.Sections.emplace_back();
            section.Line = lineNumber;
            section.Name = line.Name;
            int block = BlockOfSection(line.Name);
            if (block == 0) {
                file.Errors.push_back(Place(file.Path, lineNumber, line.Name, "") + "unknown section name");
            } else if (firstLine[block] != 0) {
                file.Errors.push_back(Place(file.Path, lineNumber, line.Name, "") +
                                      "duplicate section (first at line " + std::to_string(firstLine[block]) +
                                      ")");
            } else {
                firstLine[block] = lineNumber;
                section.Block = block;
            }
            current = &section;
        } else if (line.LineKind == plat::IniLine::Entry) {
            if (!current) {
                // One message: a file without a header would otherwise repeat it for every line.
                if (!orphansReported)
                    file.Errors.push_back(Place(file.Path, lineNumber, "", line.Key) +
                                          "key line before any section");
                orphansReported = true;
                continue;
            }
            current->Entries.push_back({lineNumber, std::move(line.Key), std::move(line.Value)});
        }
    }
    return file;
}

// What a valid number in a scene block still points at: a way-point count needs its points,
// a hot-spot number its block.
std::string SceneReferenceProblem(const QprEntry& e, FirstEntries& first, const SectionsByBlock& byBlock) {
    std::string_view rest = e.Key;
    if (EatPrefix(rest, "QOBJECT") && EatDigits(rest) && rest == "WAYPOINTCOUNT") {
        const std::string object = e.Key.substr(0, e.Key.size() - std::string_view("WAYPOINTCOUNT").size());
        const int count = *plat::ParseInt(e.Value);
        for (int k = 1; k <= count; ++k)
            for (const char* axis : {"X", "Y"}) {
                const std::string point = object + "_WP" + std::to_string(k) + axis;
                if (!first.count(point)) return std::to_string(count) + " way points, but " + point + " is missing";
            }
        return {};
    }
    rest = e.Key;
    if (EatPrefix(rest, "QHOTSPOT") && EatDigits(rest) && rest.empty()) {
        const int number = *plat::ParseInt(e.Value);
        const int block = number + ProjectHotspotBlockBase;
        if (block > 0 && block <= ProjectBlockCount && !byBlock[block])
            return "hot spot " + e.Value + " has no [HOTSPOT" + e.Value + "] block";
    }
    return {};
}

std::vector<std::string> CheckQpr(const QprFile& file, QprMode mode) {
    std::vector<std::string> errors;
    const SectionsByBlock byBlock = SectionsOf(file);

    // How many of each kind the GENERAL counts must give.
    std::array<int, BlockKinds.size()> expected{};
    for (size_t k = 0; k < BlockKinds.size(); ++k) {
        expected[k] = BlockKinds[k].Count;
        if (mode == QprMode::Fixture) {
            expected[k] = 0;
            for (int n = 1; n <= BlockKinds[k].Count; ++n)
                if (byBlock[BlockKinds[k].Base + n]) expected[k] = n;
        }
    }
    const Limits limits{expected[Anim], expected[Hotspot]};

    if (mode == QprMode::Strict) {
        for (int b = 1; b <= ProjectBlockCount; ++b) {
            if (!byBlock[b])
                errors.push_back(Place(file.Path, 0, NameOfBlock(b), "") + "missing section");
            else if (byBlock[b]->Entries.empty())
                errors.push_back(Place(file.Path, byBlock[b]->Line, byBlock[b]->Name, "") +
                                 "section has no entries");
        }
    }

    if (const QprSection* general = byBlock[1]) {
        FirstEntries first = FirstOfEachKey(*general);
        for (size_t k = 0; k < BlockKinds.size(); ++k) {
            const std::string_view key = BlockKinds[k].CountKey;
            const std::string must = "must be " + std::to_string(expected[k]);
            auto it = first.find(key);
            if (it == first.end()) {
                errors.push_back(Place(file.Path, general->Line, general->Name, key) + "missing, " + must);
                continue;
            }
            const QprEntry& e = *it->second;
            std::string problem = ValueProblem(e.Value, AnyNumber);
            if (problem.empty() && *plat::ParseInt(e.Value) != expected[k])
                problem = "is " + e.Value + ", " + must;
            if (!problem.empty()) errors.push_back(Place(file.Path, e.Line, general->Name, key) + problem);
        }
    } else if (mode == QprMode::Fixture) {
        // Without GENERAL the loaders see no blocks at all.
        for (size_t k = 0; k < BlockKinds.size(); ++k)
            if (expected[k] > 0)
                errors.push_back(Place(file.Path, 0, "GENERAL", BlockKinds[k].CountKey) +
                                 "missing, must be " + std::to_string(expected[k]));
    }

    for (const QprSection& section : file.Sections) {
        if (section.Block <= 1) continue;
        const int kind = KindOfBlock(section.Block);
        FirstEntries first = FirstOfEachKey(section);
        std::string clickCountKey;
        if (auto click = first.find("CLICK");
            kind == Hotspot && click != first.end() && !click->second->Value.empty())
            clickCountKey = click->second->Value + "COUNT";
        for (const QprEntry& e : section.Entries) {
            if (first[e.Key] != &e) continue; // later repeats are never read
            Rule rule = kind == Scene  ? SceneRule(e.Key, limits)
                        : kind == Anim ? AnimRule(e.Key)
                                       : HotspotRule(e.Key, clickCountKey);
            std::string problem = ValueProblem(e.Value, rule);
            if (problem.empty() && kind == Scene) problem = SceneReferenceProblem(e, first, byBlock);
            if (!problem.empty()) errors.push_back(Place(file.Path, e.Line, section.Name, e.Key) + problem);
        }
    }
    return errors;
}

std::vector<ScriptLineInScene> ScriptLinesInScenes(const QprFile& file) {
    const SectionsByBlock byBlock = SectionsOf(file);
    std::vector<ScriptLineInScene> out;
    for (int scene = 1; scene <= ProjectSceneCount; ++scene) {
        const QprSection* section = byBlock[ProjectSceneBlockBase + scene];
        if (!section) continue;
        FirstEntries first = FirstOfEachKey(*section);
        auto count = first.find("QHOTSPOTCOUNT");
        const int hotspots = count == first.end() ? 0 : plat::IntOr(count->second->Value, 0);
        for (int id = 1; id <= hotspots; ++id) {
            auto listed = first.find("QHOTSPOT" + std::to_string(id));
            if (listed == first.end()) continue;
            const int number = plat::IntOr(listed->second->Value, 0);
            if (number <= 1 || number > ProjectHotspotCount) continue;
            const QprSection* hotspot = byBlock[ProjectHotspotBlockBase + number];
            if (!hotspot) continue;
            FirstEntries lines = FirstOfEachKey(*hotspot);
            std::vector<std::string> families = {"ACTION_UNTERSUCHEN", "ACTION_REDEN"};
            if (auto click = lines.find("CLICK"); click != lines.end() && !click->second->Value.empty())
                families.push_back(click->second->Value);
            for (const std::string& family : families) {
                auto n = lines.find(family + "COUNT");
                const int length = n == lines.end() ? 0 : plat::IntOr(n->second->Value, 0);
                int current = scene;
                for (int k = 1; k <= length; ++k) {
                    auto line = lines.find(family + std::to_string(k));
                    if (line == lines.end()) continue;
                    ScriptLineInScene l{current, scene, hotspot, line->second,
                                        plat::Split(line->second->Value, '_')};
                    if (l.Fields.size() == 2 && l.Fields[0] == "LOADSCENE")
                        current = l.Scene = plat::IntOr(l.Fields[1], current);
                    out.push_back(std::move(l));
                }
            }
        }
    }
    return out;
}

std::vector<std::string> CheckScriptWaits(const QprFile& file) {
    const SectionsByBlock byBlock = SectionsOf(file);
    std::vector<std::string> errors;
    for (const ScriptLineInScene& l : ScriptLinesInScenes(file)) {
        const bool wait = l.Fields.size() == 2 && l.Fields[0] == "OBJECTWAIT";
        const bool moveWait = l.Fields.size() == 4 && l.Fields[0] == "OBJECTMOVEWAIT";
        if (!wait && !moveWait) continue;
        const std::string where = Place(file.Path, l.Entry->Line, l.Hotspot->Name, l.Entry->Key);
        const QprSection* scene =
            l.Scene >= 1 && l.Scene <= ProjectSceneCount ? byBlock[ProjectSceneBlockBase + l.Scene] : nullptr;
        if (!scene) {
            errors.push_back(where + "waits in scene " + std::to_string(l.Scene) + ", which has no block");
            continue;
        }
        FirstEntries first = FirstOfEachKey(*scene);
        const std::string object = "QOBJECT" + l.Fields[1];
        auto value = [&](const std::string& key) {
            auto it = first.find(key);
            return it == first.end() ? std::string() : it->second->Value;
        };
        const std::string name = "object " + l.Fields[1] + " of scene " + std::to_string(l.Scene);
        if (value(object + "_ANIMATIONNR").empty()) {
            errors.push_back(where + name + " does not exist");
            continue;
        }
        const std::string style = value(object + "_STYLE");
        if (wait && ((style != "SINGLE" && style != "SINGLEHIDE") || plat::IntOr(value(object + "_FPS"), 0) <= 0))
            errors.push_back(where + name + " never ends: it must be SINGLE or SINGLEHIDE with FPS above 0");
        if (moveWait) {
            const int points = plat::IntOr(value(object + "WAYPOINTCOUNT"), 0);
            const std::string last = object + "_WP" + std::to_string(points);
            if (style != "WAYPOINTLIST_NOLOOP" || value(object + "_ONEWAY") != "TRUE" ||
                plat::IntOr(value(object + "_SPEED"), 0) <= 0)
                errors.push_back(where + name +
                                 " never arrives: it must be WAYPOINTLIST_NOLOOP, ONEWAY and SPEED above 0");
            else if (points < 1 || value(last + "X") != l.Fields[2] || value(last + "Y") != l.Fields[3])
                errors.push_back(where + name + "'s last way point is not " + l.Fields[2] + "," + l.Fields[3]);
        }
    }
    return errors;
}

const TProjectTable& OwnedProjectTable::View() const {
    // Refreshed on every call, so copies and moved tables hand out their own buffers.
    view_ = {pool_.c_str(), triples_.data(), static_cast<int>(triples_.size()), index_.data(),
             static_cast<int>(index_.size())};
    return view_;
}

OwnedProjectTable BuildProjectTable(const QprFile& file) {
    const SectionsByBlock byBlock = SectionsOf(file);

    OwnedProjectTable table;
    std::unordered_map<std::string, std::uint32_t> offsets;
    auto intern = [&](const std::string& text) {
        auto [it, added] = offsets.try_emplace(text, static_cast<std::uint32_t>(table.pool_.size()));
        if (added) {
            table.pool_ += text;
            table.pool_ += '\0';
        }
        return it->second;
    };
    table.index_.reserve(ProjectBlockCount);
    for (int b = 1; b <= ProjectBlockCount; ++b) {
        table.index_.push_back(static_cast<int>(table.triples_.size()) + 1);
        if (!byBlock[b]) continue;
        const std::uint32_t section = intern(byBlock[b]->Name);
        for (const QprEntry& e : byBlock[b]->Entries)
            table.triples_.push_back({section, intern(e.Key), intern(e.Value)});
    }
    return table;
}

QprResult CompileQpr(std::string_view text, std::string path, QprMode mode) {
    QprResult result;
    QprFile file = ParseQpr(text, std::move(path));
    result.Errors = std::move(file.Errors);
    std::vector<std::string> more = CheckQpr(file, mode);
    result.Errors.insert(result.Errors.end(), more.begin(), more.end());
    more = CheckScriptWaits(file);
    result.Errors.insert(result.Errors.end(), more.begin(), more.end());
    if (result.Errors.empty()) result.Table = BuildProjectTable(file);
    return result;
}

std::string EmitCpp(const OwnedProjectTable& table, std::string_view sourceName) {
    std::string out = "// Generated by qprc from ";
    out += sourceName;
    out += ": the built-in project table. Do not edit.\n"
           "#include \"content/QPR.h\"\n\n"
           "const char ProjectStringPool[] =";
    const std::string& pool = table.Pool();
    if (pool.empty()) out += " \"\"";
    for (size_t start = 0; start < pool.size();) {
        size_t end = pool.find('\0', start);
        out += "\n    ";
        out += tools::CppLiteral(std::string_view(pool).substr(start, end + 1 - start)); // with its NUL
        start = end + 1;
    }
    out += ";\n\n";

    const auto& triples = table.Triples();
    out += "const TProjectTriple ProjectTable[] = {\n";
    for (const TProjectTriple& t : triples)
        out += "    {" + std::to_string(t.Section) + ", " + std::to_string(t.Key) + ", " +
               std::to_string(t.Value) + "},\n";
    if (triples.empty()) out += "    {0, 0, 0},  // an array needs one element; the count says none\n";
    out += "};\n\nconst int ProjectTableCount = " + std::to_string(triples.size()) + ";\n\n";

    out += "const int ProjectSectionIndex[ProjectBlockCount] = {";
    const auto& index = table.SectionIndex();
    for (size_t i = 0; i < index.size(); ++i) {
        out += i % 10 == 0 ? "\n    " : " ";
        out += std::to_string(index[i]) + ",";
    }
    out += "\n};\n\n"
           "const TProjectTable& BuiltInProjectTable() {\n"
           "    static const TProjectTable table{ProjectStringPool, ProjectTable, ProjectTableCount, "
           "ProjectSectionIndex,\n"
           "                                     ProjectBlockCount};\n"
           "    return table;\n"
           "}\n";
    return out;
}

std::optional<OwnedProjectTable> LoadFixtureProject(const std::string& path) {
    std::string error;
    std::optional<std::string> text = plat::ReadFileBytes(path, &error);
    if (!text) {
        plat::Warning(path + ": cannot read the project file: " + error);
        return std::nullopt;
    }
    QprResult result = CompileQpr(*text, path, QprMode::Fixture);
    for (const std::string& e : result.Errors)
        plat::Warning(e);
    return std::move(result.Table);
}

} // namespace qpr
