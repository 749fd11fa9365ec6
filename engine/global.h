// Settings read once from config.ini, the lookup into the built-in project table, the game
// clock for save-game stamps, a division that never fails, and the debug-log hook.
#pragma once
#include "engine/ProjectTable.h"
#include "plat/clock.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TGameConfig {
    bool DirectX = false;
    // DIRECTX is written in config.ini, so the back end is the player's choice; without it the
    // hardware back end gives way to the software one where OpenGL draws on the processor.
    bool DirectXGiven = false;
    bool FullScreen = false;
    bool VSync = false;
    bool LinearFiltering = false;
    bool Color32Bit = false;
    std::uint8_t PrimaryButton = 0;     // 0 left, 1 right
    std::uint8_t SecondaryButton = 0;
    bool Editor = false;
    bool SoundManagement = false;
    int SoftwareMixing = 0;             // 1 software, 0 hardware
    int Voices = 0, Music = 0, Sfx = 0; // speaker routing
    bool HelpExits = false, HelpHotspots = false, HelpCombinations = false;
    int Scheme = 0;                     // 1 simple, 2 verb coin, 3 changing verb
    bool OrientationRight = false;
    bool Final = false;                 // the story has been finished once
};

namespace global {

// The value words of the settings, by number. VOICES keeps its historic spelling for 3; MUSIC
// and SFX spell it right. The setup program writes the same words.
inline const std::vector<std::string> SchemeWords = {"SIMPLE", "COIN", "CHANGE"};
inline const std::vector<std::string> VoicesWords = {"ALL", "CENTER", "FRONT", "FRONT WIHTOUT CENTER"};
inline const std::vector<std::string> RoutingWords = {"ALL", "ALL WITHOUT CENTER", "FRONT", "FRONT WITHOUT CENTER",
                                                      "BACK"};
// The number of value among words, or preset when it is none of them.
int WordIndex(const std::vector<std::string>& words, const std::string& value, int preset);
// A flag counts as set only when its (upper-cased) value is "TRUE".
inline bool IsTrue(const std::string& value) { return value == "TRUE"; }

inline TGameConfig GameConfig;
inline plat::Tick StartTick = 0;
inline double StartDateTime = 0;   // days since 1899-12-30

// The settings file beside the program.
std::string ConfigFilePath();
// What the player reads when config.ini is no text (the game and the setup program show it).
extern const char* const ConfigNotTextNotice;

// Removes what a killed run of the game or the setup program left: the temporary files of its
// writes in Res/, Saves/ and beside config.ini. Returns how many went.
int RemoveLeftoverTemporaries();

// Fills GameConfig from config.ini; a missing file or key gives that key's default.
void ReadConfigFile();
// The same from a file's text already in memory (for tests and the setup program's preview).
void ReadConfigText(std::string_view text);

// The table LookupProjectValue reads; the program installs the built-in one at start.
void UseProjectTable(const TProjectTable* table);

// The value of the first entry of the block whose key equals key exactly, else fallback.
// Blocks outside the table give fallback.
std::string LookupProjectValue(int block, std::string_view key, std::string_view fallback);

// Shaped like an INI read so the table loader reads the built-in table as it would a file;
// the file object and the section name play no part.
std::string ReadProjectString(const void* iniFile, int block, std::string_view section, std::string_view key,
                              std::string_view fallback);

// The date-time now (StartDateTime plus the ticks since StartTick) and the time of day,
// which may exceed 1 after midnight.
void GameTime(double& dateTime, double& timeOfDay);

// numerator / denominator; 0 for a zero denominator and for any non-finite result.
double SafeDivide(double numerator, double denominator);

// The original wrote start-up steps to a log; the steps stay in the code as markers.
void DebugLog(std::string_view text);

} // namespace global
