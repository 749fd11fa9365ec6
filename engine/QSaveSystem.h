// The save system: eleven save slots (0 automatic, 1-9 the player's, 10 the new-game state),
// captured from the running game, written as archives and applied again on a load. A slot
// keeps little: hero, scene, clock, flags, item bar state, dialog flags and the script log.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct TSavedItem {
    int ItemNumber = 0;
    bool InInventory = false;
    int BarSlot = 0;
    double Brightness = 0;
};

struct TSaveSlot {
    bool Used = false;
    double DateTime = 0;  // days since 1899-12-30
    double TimeOfDay = 0; // fraction of a day plus the whole days since the program started
    int HeroX = 0, HeroY = 0;
    int HeroDirection = 0; // 1..8
    int SceneIndex = 0;    // scene number - 1
    std::array<unsigned char, 101> GameFlags{};
    std::array<TSavedItem, 51> SavedItems{};
    std::vector<std::string> ScriptLog;
    std::vector<std::string> DialogFlags; // row id, then that row's column 7, for each row
};

struct TSaveSystem {
    std::string Folder; // the program folder + "Saves/"
    std::array<TSaveSlot, 11> Slots;
};

namespace QSaveSystem {

constexpr int SlotCount = 11;
constexpr int NewGameSlot = 10;
constexpr int RecordSize = 1368;
// A real save is a few KB; nothing larger is read from the save folder.
constexpr std::size_t MaxSaveSize = 1024 * 1024;

inline TSaveSystem SaveSystem;

// Sets Folder and empties every slot in memory.
void InitialiseSaveSystem();
void SaveSystem_Free();

// Copies the running game into slot n (0-10) and marks it used.
void SaveSystem_CaptureState(int n);
// Writes slot n to "Save"n".svx". Slot 10 ships with the game and is never written.
void SaveSystem_WriteSlot(int n);
// Reads "Save"n".svx" into slot n; a missing or damaged archive leaves the slot empty, except
// slot 10, which then holds NewGameState().
void ReadSaveState(int n);
// Makes the running game the state of slot n; an empty slot changes nothing.
void SaveSystem_ApplyState(int n);
// Resets the world to the state of a new game.
void SaveSystem_ReloadProject();
void SaveSystem_LoadSlot(int n);
// Whether slot n holds a save: its archive reads and its record is marked used.
bool SaveSystem_SlotInUse(int n);

// The file of slot n: Folder + "Save"n".svx".
std::string SlotFileName(int n);

// The archive's bytes for a slot: a ZIP holding "Save"n".mvx", the container of the three
// members (record, script log, dialog flags).
std::string EncodeRecord(const TSaveSlot& slot);
bool DecodeRecord(const std::string& bytes, TSaveSlot& slot);
std::string EncodeContainer(int n, const TSaveSlot& slot);
// The members' data in file order; nothing when the container is cut short.
std::optional<std::vector<std::string>> DecodeContainer(const std::string& bytes);
// Writes the slot's archive to path through a temporary file; false (and *error) when it failed.
// With fixedTime the archive's dates are fixed, so the same slot always gives the same bytes.
bool WriteSlotArchive(const std::string& path, int n, const TSaveSlot& slot, std::string* error = nullptr,
                      bool fixedTime = false);
// Reads an archive into slot; false (and *error) when the file is missing or damaged.
bool ReadSlotArchive(const std::string& path, int n, TSaveSlot& slot, std::string* error = nullptr);

// The state a new game starts from at the title scene (what SaveSystem_ReloadProject leaves):
// no scene entered but 54, no item in the inventory, an empty log, and no dialog pairs, so
// the dialog table keeps the flags it ships with.
TSaveSlot NewGameState();

} // namespace QSaveSystem
