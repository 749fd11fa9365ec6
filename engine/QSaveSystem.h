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

// Sets Folder, empties every slot in memory and removes the temporary files that an
// interrupted write left in the save folder.
void InitialiseSaveSystem();
void SaveSystem_Free();

// Copies the running game into slot n (0-10) and marks it used.
void SaveSystem_CaptureState(int n);
// Writes slot n to "Save"n".svx", creating the save folder when it is missing. Slot 10 ships
// with the game and is never written. A failed write is reported, shown to the player in the
// yes/no box's message form, and returns false; the previous save stays whole.
bool SaveSystem_WriteSlot(int n);
// Reads "Save"n".svx" into slot n; a missing or damaged archive leaves the slot empty (a damage
// is reported once), except slot 10, which then holds NewGameState().
void ReadSaveState(int n);
// Makes the running game the state of slot n; an empty slot changes nothing.
void SaveSystem_ApplyState(int n);
// Resets the world to the state of a new game.
void SaveSystem_ReloadProject();
// Reads and checks slot n completely before anything of the running game changes; only a
// sound, used slot then resets the world and is applied. False (and the game as it was, with
// a message on screen for a damaged slot) otherwise.
bool SaveSystem_LoadSlot(int n);
// Whether slot n holds a save: its archive reads, its values are sound and it is marked used.
bool SaveSystem_SlotInUse(int n);
// Whether slot n's file was there at its last read but could not be read: a damaged save,
// which the slot screens show as such and never write over.
bool SaveSystem_SlotDamaged(int n);
// The title's "Weiterspielen" and "Spiel laden" (hot spots 55 and 88) are on from now on,
// in the title scene at once.
void SaveSystem_OfferSavedGames();
// The row text of a damaged slot on the slot screens.
inline constexpr const char* DamagedSlotText = "- Beschädigt -";

// The file of slot n: Folder + "Save"n".svx".
std::string SlotFileName(int n);

// The archive's bytes for a slot: a ZIP holding "Save"n".mvx", the container of the three
// members (record, script log, dialog flags).
std::string EncodeRecord(const TSaveSlot& slot);
bool DecodeRecord(const std::string& bytes, TSaveSlot& slot);
std::string EncodeContainer(int n, const TSaveSlot& slot);
// The data of the first maxMembers members in file order; nothing when the container is cut
// short before them. The rest of the container is never looked at.
std::optional<std::vector<std::string>> DecodeContainer(const std::string& bytes, std::size_t maxMembers = 3);
// "" when every value of the slot lies in its range, else what is wrong with the first bad one.
std::string CheckSlot(const TSaveSlot& slot);
// Whether the replay runs a logged line: only what the script log could have taken.
bool ReplaysLine(const std::string& line);
// Writes the slot's archive to path through a flushed temporary file; false (and *error) when
// it failed. With fixedTime the archive's dates are fixed, so the same slot gives the same bytes.
bool WriteSlotArchive(const std::string& path, int n, const TSaveSlot& slot, std::string* error = nullptr,
                      bool fixedTime = false);
// Reads and checks an archive into slot; false (and *error), slot untouched, when the file is
// missing, damaged or holds a value out of range.
bool ReadSlotArchive(const std::string& path, int n, TSaveSlot& slot, std::string* error = nullptr);
// The same from the archive's bytes.
bool DecodeSlotArchive(const std::string& archive, int n, TSaveSlot& slot, std::string* error = nullptr);
// Deletes the "Save"n".svx.tmp<pid>" files of writes whose process was killed before they
// finished; the number deleted.
int RemoveLeftoverTempFiles();

// The state a new game starts from at the title scene (what SaveSystem_ReloadProject leaves):
// no scene entered but 54, no item in the inventory, an empty log, and no dialog pairs, so
// the dialog table keeps the flags it ships with.
TSaveSlot NewGameState();

// The German texts the player sees when a slot cannot be written or read.
inline constexpr const char* SaveFailedText = "Spielstand konnte nicht gespeichert werden.";
inline constexpr const char* LoadFailedText = "Spielstand ist beschädigt und kann nicht geladen werden.";

} // namespace QSaveSystem
