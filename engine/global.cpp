#include "engine/global.h"

#include "engine/QInstallation.h"

#include "plat/files.h"
#include "plat/ini.h"
#include "plat/log.h"
#include "plat/paths.h"
#include "plat/strings.h"

#include <cmath>

namespace global {

namespace {

const TProjectTable* projectTable = nullptr;

// One settings key: its section, name and default, and how its upper-cased value is taken.
struct ConfigKey {
    const char* Section;
    const char* Key;
    const char* Default;
    void (*Apply)(TGameConfig&, const std::string&);
};

// In the order the game reads them. The value words keep their historic spellings:
// VOICES takes "FRONT WIHTOUT CENTER", MUSIC and SFX take "FRONT WITHOUT CENTER".
const ConfigKey ConfigKeys[] = {
    {"DISPLAY", "DIRECTX", "TRUE", [](TGameConfig& c, const std::string& v) { c.DirectX = IsTrue(v); }},
    {"DISPLAY", "FULLSCREEN", "TRUE", [](TGameConfig& c, const std::string& v) { c.FullScreen = IsTrue(v); }},
    {"DISPLAY", "32BIT", "TRUE", [](TGameConfig& c, const std::string& v) { c.Color32Bit = IsTrue(v); }},
    {"DISPLAY", "VSYNC", "TRUE", [](TGameConfig& c, const std::string& v) { c.VSync = IsTrue(v); }},
    {"DISPLAY", "LINEARFILTERING", "TRUE",
     [](TGameConfig& c, const std::string& v) { c.LinearFiltering = IsTrue(v); }},
    {"DEBUG", "EDITOR", "FALSE", [](TGameConfig& c, const std::string& v) { c.Editor = IsTrue(v); }},
    {"DEBUG", "SOUNDMANAGEMENT", "FALSE",
     [](TGameConfig& c, const std::string& v) { c.SoundManagement = IsTrue(v); }},
    {"CONTROL", "ORIENTATION", "RIGHT",
     [](TGameConfig& c, const std::string& v) {
         c.OrientationRight = v == "RIGHT";
         c.PrimaryButton = c.OrientationRight ? 0 : 1;
         c.SecondaryButton = c.OrientationRight ? 1 : 0;
     }},
    {"CONTROL", "SCHEME", "SIMPLE",
     [](TGameConfig& c, const std::string& v) { c.Scheme = 1 + WordIndex(SchemeWords, v, 0); }},
    {"SOUND", "SYSTEM", "SOFTWARE",
     [](TGameConfig& c, const std::string& v) { c.SoftwareMixing = v == "HARDWARE" ? 0 : 1; }},
    {"SOUND", "VOICES", "CENTER",
     [](TGameConfig& c, const std::string& v) {
         c.Voices = WordIndex(VoicesWords, v, 1);
     }},
    {"SOUND", "MUSIC", "ALL",
     [](TGameConfig& c, const std::string& v) {
         c.Music = WordIndex(RoutingWords, v, 0);
     }},
    {"SOUND", "SFX", "FRONT WIHTOUT CENTER",
     [](TGameConfig& c, const std::string& v) {
         c.Sfx = WordIndex(RoutingWords, v, 3);
     }},
    {"HELP", "EXITS", "TRUE", [](TGameConfig& c, const std::string& v) { c.HelpExits = IsTrue(v); }},
    {"HELP", "HOTSPOTS", "TRUE", [](TGameConfig& c, const std::string& v) { c.HelpHotspots = IsTrue(v); }},
    {"HELP", "COMBINATIONS", "FALSE",
     [](TGameConfig& c, const std::string& v) { c.HelpCombinations = IsTrue(v); }},
    {"SYSTEM", "FINAL", "FALSE", [](TGameConfig& c, const std::string& v) { c.Final = IsTrue(v); }},
};

void ApplyConfig(const plat::IniFile& ini) {
    for (const ConfigKey& k : ConfigKeys)
        k.Apply(GameConfig, plat::UpperCase(ini.ReadString(k.Section, k.Key, k.Default)));
    GameConfig.DirectXGiven = ini.Read("DISPLAY", "DIRECTX").has_value();
}

} // namespace

int WordIndex(const std::vector<std::string>& words, const std::string& value, int preset) {
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == value) return static_cast<int>(i);
    return preset;
}

const char* const ConfigNotTextNotice =
    "Die Einstellungsdatei config.ini ist keine Textdatei.\nEs gelten die Standardeinstellungen.";

std::string ConfigFilePath() { return plat::Resolve(plat::ProgramFolder() + "config.ini"); }

void ReadConfigFile() {
    const std::string path = ConfigFilePath();
    // A settings write cut short (the setup program or the game killed) left its temporary file.
    plat::RemoveLeftoverTempFiles(path);
    plat::IniFile ini(path);
    if (!ini.Loaded() && plat::FileExists(path)) plat::Warning(path + ": cannot be read; using the default settings");
    if (ini.NotText()) {
        plat::Warning(path + ": not a text file; using the default settings");
        QInstallation::AddNotice(ConfigNotTextNotice);
    }
    ApplyConfig(ini);
}

int RemoveLeftoverTemporaries() {
    // Either program writes these files; a process of the other one is a write in progress too.
    plat::SetTemporaryFileOwners({"zorvandel", "zorvandel-setup"});
    const std::string folder = plat::ProgramFolder();
    int removed = plat::RemoveLeftoverTempFiles(ConfigFilePath());
    for (const char* sub : {"Res/", "Saves/"})
        removed += plat::RemoveLeftoverTempFilesIn(plat::Resolve(folder + sub));
    // Older builds unpacked the dialog table beside its archive for the moment of the read.
    if (plat::FileExists(plat::Resolve(folder + "Res/QDIALOG.CSV")) &&
        plat::DeleteFileIfExists(plat::Resolve(folder + "Res/QDIALOG.CSV")))
        ++removed;
    if (removed > 0)
        plat::Warning("removed " + std::to_string(removed) + " file(s) that an interrupted run left in " + folder);
    return removed;
}

void ReadConfigText(std::string_view text) {
    plat::IniFile ini;
    ini.SetText(text);
    ApplyConfig(ini);
}

void UseProjectTable(const TProjectTable* table) { projectTable = table; }

std::string LookupProjectValue(int block, std::string_view key, std::string_view fallback) {
    const TProjectTable* t = projectTable;
    if (t == nullptr || block < 1 || block > t->BlockCount) return std::string(fallback);
    // The index holds 1-based triple numbers; a block ends where the next one starts, and
    // the last block ends at the table's end.
    const int first = t->SectionIndex[block - 1];
    const int last = block < t->BlockCount ? t->SectionIndex[block] - 1 : t->TripleCount;
    for (int n = first; n <= last && n <= t->TripleCount; ++n) {
        const TProjectTriple& triple = t->Triples[n - 1];
        if (key == std::string_view(t->Pool + triple.Key)) return std::string(t->Pool + triple.Value);
    }
    return std::string(fallback);
}

std::string ReadProjectString(const void* /*iniFile*/, int block, std::string_view /*section*/,
                              std::string_view key, std::string_view fallback) {
    return LookupProjectValue(block, key, fallback);
}

void GameTime(double& dateTime, double& timeOfDay) {
    const plat::Tick elapsedMs = plat::GetTickCount() - StartTick;   // unsigned: survives the wrap
    const double elapsed = elapsedMs / (1000.0 * 24 * 3600);
    dateTime = StartDateTime + elapsed;
    timeOfDay = (StartDateTime - std::floor(StartDateTime)) + elapsed;
}

double SafeDivide(double numerator, double denominator) {
    if (denominator == 0) return 0;
    const double r = numerator / denominator;
    return std::isfinite(r) ? r : 0;
}

void DebugLog(std::string_view) {}

} // namespace global
