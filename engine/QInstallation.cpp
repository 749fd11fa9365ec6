/*
 * Checks stored assets against a tab-separated manifest and turns what it finds into German texts
 * for the player. CheckInstallation has to come first: it clears the state, reads the manifest,
 * builds the two lookup maps and compares sizes. Later VerifyFile compares size and CRC-32 of a
 * single file, and ReportUnreadable maps a failing path back to its asset. These faults meet in
 * ReportDamaged, which drops repeats and queues a description until TakeNotice hands it out. One
 * shared state object holds all of it.
 */
#include "engine/QInstallation.h"

#include "engine/rm.h"
#include "plat/checksum.h"
#include "plat/files.h"
#include "plat/log.h"
#include "plat/paths.h"
#include "plat/strings.h"
#include "plat/textfile.h"

#include <cstdio>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unordered_map>

namespace QInstallation {

namespace {

// ByLogical and ByStored hold positions in Entries, so Entries must not be reordered or shortened
// once they are filled. Reported outlives Damaged: it still knows an asset after its notice was
// taken, which prevents a second notice.
struct TState {
    std::string ResFolder;
    bool Active = false;                             // a manifest was read
    std::vector<TManifestEntry> Entries;
    std::unordered_map<std::string, std::size_t> ByLogical, ByStored;
    std::unordered_map<std::string, bool> Checked;   // path -> intact
    std::set<std::string> Reported;                  // logical keys
    std::vector<std::string> Damaged;                // descriptions waiting for the screen
    std::vector<std::string> Notices;                // other texts waiting
};

TState& State() {
    static TState state;
    return state;
}

std::string Key(std::string_view logicalPath) {
    return plat::UpperCase(plat::ReplaceAll(logicalPath, "/", "\\"));
}

// The pointer leads into Entries and is good only until the next Reset or CheckInstallation. Null
// means the manifest does not list the asset.
const TManifestEntry* EntryOfLogical(std::string_view logicalPath) {
    const TState& s = State();
    const auto it = s.ByLogical.find(Key(logicalPath));
    return it == s.ByLogical.end() ? nullptr : &s.Entries[it->second];
}

// Pictures are read under a renamed form of the stored file ("001234.png").
std::string StoredForm(const std::string& fileName) {
    // Ten characters are six of name and four of extension: "001234.PNG" becomes "001234.mvx". A
    // name of another length or extension comes back unchanged.
    const std::string upper = plat::UpperCase(fileName);
    if (upper.size() == 10 && (upper.ends_with(".PNG") || upper.ends_with(".BMP")))
        return fileName.substr(0, 6) + ".mvx";
    return fileName;
}

std::optional<std::uintmax_t> SizeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uintmax_t>(st.st_size);
}

std::string Hex(std::uint32_t value) {
    // Eight hex digits and the closing zero. ParseManifest accepts exactly eight lower-case
    // digits, so the padding in the format matters.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

std::string ManifestText(const std::vector<TManifestEntry>& entries) {
    std::string out = "# The stored assets: name, size, CRC-32, logical path. Written by the build.\n";
    for (const TManifestEntry& e : entries)
        out += e.Stored + "\t" + std::to_string(e.Size) + "\t" + Hex(e.Checksum) + "\t" + e.Logical + "\n";
    return out;
}

std::vector<TManifestEntry> ParseManifest(std::string_view text, const std::string& where) {
    std::vector<TManifestEntry> entries;
    int lineNumber = 0;
    for (const std::string& line : plat::SplitLines(text)) {
        // Counted before comments and empty lines are skipped, so that a warning names the line's
        // real place in the file.
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = plat::Split(line, '\t');
        TManifestEntry e;
        bool ok = fields.size() == 4 && !fields[0].empty() && !fields[3].empty() &&
                  fields[2].size() == 8 && fields[2].find_first_not_of("0123456789abcdef") == std::string::npos;
        // At most 18 digits keep the size below 10^18, which fits 64 bits. Together with the digit
        // tests this keeps the conversions below from throwing.
        ok = ok && !fields[1].empty() && fields[1].size() <= 18 &&
             fields[1].find_first_not_of("0123456789") == std::string::npos;
        if (ok) {
            e.Stored = fields[0];
            e.Size = std::stoull(fields[1]);
            e.Checksum = static_cast<std::uint32_t>(std::stoul(fields[2], nullptr, 16));
            // Brought to the form Key gives, because the lookups in ByLogical search with that
            // form.
            e.Logical = Key(fields[3]);
        }
        if (!ok) {
            plat::Warning(where + ", line " + std::to_string(lineNumber) + ": not a manifest entry; left out");
            continue;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

int CheckInstallation(const std::string& resFolder) {
    Reset();
    TState& s = State();
    s.ResFolder = resFolder;
    // Installed before the manifest is read, so it stays in place even without one.
    // ReportUnreadable then finds no entry and reports nothing.
    plat::SetUnreadableFileHandler([](const std::string& path) { ReportUnreadable(path); });
    // The names are joined without a separator, so resFolder has to end with one.
    const std::string path = resFolder + ManifestFileName;
    std::string error;
    const auto text = plat::ReadFileBytes(path, &error);
    if (!text) {
        plat::Warning(path + ": no manifest (" + error + "); the installed data is not checked");
        return 0;
    }
    s.Entries = ParseManifest(*text, path);
    // Has to be set before the size check below, because ReportDamaged ignores what it gets while
    // Active is false.
    s.Active = true;
    // emplace keeps the first entry when a name is listed twice; the size check below still visits
    // both.
    for (std::size_t i = 0; i < s.Entries.size(); ++i) {
        s.ByLogical.emplace(s.Entries[i].Logical, i);
        s.ByStored.emplace(s.Entries[i].Stored, i);
    }
    int damaged = 0;
    for (const TManifestEntry& e : s.Entries) {
        const std::string stored = resFolder + e.Stored;
        auto size = SizeOf(stored);
        // A picture an interrupted run left under its read name is the same file.
        if (!size && (e.Logical.ends_with(".PNG") || e.Logical.ends_with(".BMP")))
            size = SizeOf(plat::ReplaceExtension(stored, e.Logical.ends_with(".PNG") ? ".png" : ".bmp"));
        if (size && *size == e.Size) continue;
        ++damaged;
        plat::Warning(stored + " (" + e.Logical + "): " +
                      (size ? "holds " + std::to_string(*size) + " bytes instead of " + std::to_string(e.Size)
                            : std::string("missing")));
        ReportDamaged(e.Logical);
    }
    return damaged;
}

// Tries the cheap answers first: an unlisted asset passes unread, and a path seen before returns
// its stored verdict. Only then is the whole file read, and the checksum is computed only when the
// size agrees.
bool VerifyFile(std::string_view logicalPath, const std::string& path) {
    const TManifestEntry* e = EntryOfLogical(logicalPath);
    if (e == nullptr) return true;
    TState& s = State();
    if (const auto it = s.Checked.find(path); it != s.Checked.end()) return it->second;
    std::string error;
    const auto bytes = plat::ReadFileBytes(path, &error);
    // A file that cannot be read is its reader's to report: a picture may lie under its read name.
    if (!bytes) return true;
    std::string fault;
    if (bytes->size() != e->Size)
        fault = "holds " + std::to_string(bytes->size()) + " bytes instead of " + std::to_string(e->Size);
    else if (const std::uint32_t sum = plat::Crc32(*bytes); sum != e->Checksum)
        fault = "has the checksum " + Hex(sum) + " instead of " + Hex(e->Checksum);
    // Both verdicts are kept. A file that could not be read has returned above without one, so the
    // next call tries it again.
    s.Checked[path] = fault.empty();
    if (fault.empty()) return true;
    plat::Warning(path + " (" + e->Logical + ") is damaged: it " + fault);
    ReportDamaged(e->Logical);
    return false;
}

// Finds the asset in one of two ways. In the resource folder "001234.png" is looked up as
// "001234.mvx"; in the project folder the rest of the path is itself the logical name. The folder
// tests keep a file of the same name elsewhere from being taken for an asset.
void ReportUnreadable(const std::string& path) {
    const TState& s = State();
    std::string logical;
    const std::string file = plat::FileNamePart(path);
    const auto it = s.ByStored.find(StoredForm(file));
    if (it != s.ByStored.end() && !s.ResFolder.empty() && path.starts_with(s.ResFolder)) {
        logical = s.Entries[it->second].Logical;
    } else if (!rm::ProjectFolder.empty() && path.starts_with(rm::ProjectFolder)) {
        logical = Key(path.substr(rm::ProjectFolder.size()));
        if (!EntryOfLogical(logical)) logical.clear();
    }
    if (!logical.empty()) ReportDamaged(logical);
}

void ReportDamaged(std::string_view logicalPath) {
    TState& s = State();
    // A developer's folder without a manifest has its warnings on stderr only.
    if (!s.Active || !s.Reported.insert(Key(logicalPath)).second) return;
    s.Damaged.push_back(Describe(logicalPath));
}

void AddNotice(const std::string& text) {
    TState& s = State();
    for (const std::string& n : s.Notices)
        if (n == text) return;
    s.Notices.push_back(text);
}

// Works from the path alone, without the manifest. "SCENES\SCENE1\SCENE.WSC" has the top SCENES,
// the number 1 and a known extension, which gives "Szene 1, Laufraster".
std::string Describe(std::string_view logicalPath) {
    const std::vector<std::string> parts = plat::Split(Key(logicalPath), '\\');
    const std::string& top = parts.front();
    const std::string file = Lower(parts.back());
    // Wants a folder between top and file. "SCENE12" gives "12"; a rest that is empty or not all
    // digits gives "", and the asset then falls through to the later cases.
    const auto numberAfter = [&](const char* prefix) -> std::string {
        if (parts.size() < 3 || !parts[1].starts_with(prefix)) return "";
        const std::string n = parts[1].substr(std::string_view(prefix).size());
        return !n.empty() && n.find_first_not_of("0123456789") == std::string::npos ? n : "";
    };
    const auto kindOf = [&]() -> std::string {
        static const std::pair<const char*, const char*> Rasters[] = {
            {".WSC", "Laufraster"}, {".DSC", "Tiefenraster"}, {".CSC", "Klickraster"}, {".LSC", "Lichtraster"}};
        for (const auto& [extension, name] : Rasters)
            if (parts.back().ends_with(extension)) return name;
        for (const char* picture : {".PNG", ".BMP", ".JPG"})
            if (parts.back().ends_with(picture)) return "Bild " + file;
        return "Datei " + file;
    };
    if (top == "SCENES") {
        const std::string n = numberAfter("SCENE");
        if (!n.empty()) return "Szene " + n + ", " + kindOf();
    }
    if (top == "ANIMS") {
        const std::string n = numberAfter("ANIM");
        if (!n.empty()) return "Animation " + n + ", " + kindOf();
    }
    if (top == "MUSIC") return "Musik " + file;
    if (top == "SOUNDS") return "Geräusch " + file;
    if (top == "SPEECH") return "Sprachaufnahme " + file;
    if (top == "DIALOG") return "Dialogtabelle";
    // Tested before GFXMISC, so that a font in that folder is called "Schrift" and not "Datei".
    if (parts.back().ends_with(".MTF")) return "Schrift " + file;
    if (top == "GFXMISC") return kindOf();
    return "Datei " + Lower(Key(logicalPath));
}

// Other notices go first, one per call; the damaged assets then share a single text. With five
// waiting it names two and adds " und 3 weitere".
std::string TakeNotice() {
    TState& s = State();
    if (!s.Notices.empty()) {
        std::string text = std::move(s.Notices.front());
        s.Notices.erase(s.Notices.begin());
        return text;
    }
    if (s.Damaged.empty()) return "";
    // Two names fit the box's line; the rest is counted.
    std::string names = s.Damaged[0];
    if (s.Damaged.size() > 1) names += "; " + s.Damaged[1];
    if (s.Damaged.size() > 2) names += " und " + std::to_string(s.Damaged.size() - 2) + " weitere";
    s.Damaged.clear();
    return "Spieldaten beschädigt:\n" + names + ".\nBitte das Spiel neu installieren.";
}

bool NoticeWaiting() {
    const TState& s = State();
    return !s.Notices.empty() || !s.Damaged.empty();
}

void Reset() {
    // Assigns into the same object, so references from State() stay good while pointers to entries
    // do not. The handler set by CheckInstallation remains installed.
    State() = TState{};
}

} // namespace QInstallation
