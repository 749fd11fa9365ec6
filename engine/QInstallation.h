// The installation check. The build writes a manifest beside the stored assets in Res/: each
// stored file's name, size, checksum and logical path. At start-up every stored file's size is
// compared with it (a stat per file); when a file is read for the first time in a run, its
// checksum. A fault is reported once per file and run: a line on stderr and a notice that the
// game shows as soon as it can ("Spieldaten beschädigt: Szene 1, Laufraster. ...").
// Without a manifest (a developer's folder) nothing is checked.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QInstallation {

constexpr const char* ManifestFileName = "manifest.txt";

struct TManifestEntry {
    std::string Stored;    // "001882.mvx"
    std::uintmax_t Size = 0;
    std::uint32_t Checksum = 0;
    std::string Logical;   // "SCENES\SCENE1\SCENE.WSC"
};

// The manifest's text: one line per entry, "stored size checksum(hex) logical", tab-separated.
std::string ManifestText(const std::vector<TManifestEntry>& entries);
// Parses a manifest; a line that is not an entry is reported and left out.
std::vector<TManifestEntry> ParseManifest(std::string_view text, const std::string& where);

// Reads resFolder's manifest and compares every stored file's size with it; each fault is
// reported. Also installs the handler through which readers report undecodable files.
// Returns how many stored files are damaged or missing.
int CheckInstallation(const std::string& resFolder);

// A file about to be read as logicalPath: false when it differs from the manifest (reported
// once). Each path's file is checked once per run; unknown files pass.
bool VerifyFile(std::string_view logicalPath, const std::string& path);

// A file at path (in Res/ or the project folder) that the manifest knows cannot be read or
// decoded: reported like a damaged one. Other paths are left to the reader's own warning.
void ReportUnreadable(const std::string& path);

// Reports the asset as damaged: the on-screen notice names it, once per asset and run (in an
// installation with a manifest).
void ReportDamaged(std::string_view logicalPath);

// A notice of its own (a settings file that is no text), shown once per run.
void AddNotice(const std::string& text);

// The player's name of an asset: "Szene 1, Laufraster", "Musik titel.ogg", "Dialogtabelle".
std::string Describe(std::string_view logicalPath);

// The next text to show, lines separated by "\n"; empty when nothing waits. Taken once.
std::string TakeNotice();
bool NoticeWaiting();

// Forgets the manifest, the checked files and the notices (a new run; for tests).
void Reset();

} // namespace QInstallation
