// The save system: slots captured from the running game, written as a ZIP archive that holds
// one container of three members, and applied again by rebuilding the world and replaying the
// script log. The record's bytes are laid out explicitly (little-endian, fixed padding).
#include "engine/QSaveSystem.h"

#include "engine/QActionScripts.h"
#include "engine/QGUISmall.h"
#include "engine/QItems.h"
#include "engine/QScene.h"
#include "engine/QSound.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/files.h"
#include "plat/log.h"
#include "plat/paths.h"
#include "plat/textfile.h"
#include "plat/zip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

namespace QSaveSystem {

namespace {

std::string SlotName(int n) {
    return "Save" + std::to_string(n);
}

bool ValidSlot(int n) {
    return n >= 0 && n < SlotCount;
}

// The ranges a record's values must lie in: dates up to 31 December 9999, up to a century of
// play since the start, and a hero who may stand far outside the picture (the title puts him
// at y = -1000).
constexpr double MaxDateTime = 2958465, MaxTimeOfDay = 36525;
constexpr int MaxHeroPosition = 10000;

// The last fault reported for each slot's file, so a damaged slot is reported once.
std::array<std::string, SlotCount> ReportedDamage;

// Fixed offsets of the record: each double sits on an 8-byte boundary and the gaps are zero,
// so a record is the same 1368 bytes whatever the compiler's own packing would be.
constexpr size_t OffDateTime = 8, OffTimeOfDay = 16, OffHeroX = 24, OffHeroY = 28, OffDirection = 32,
                 OffScene = 36, OffFlags = 40, OffItems = 144, ItemSize = 24;

void PutInt(std::string& b, size_t at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
int32_t GetInt(const std::string& b, size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return static_cast<int32_t>(u);
}
void PutDouble(std::string& b, size_t at, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
double GetDouble(const std::string& b, size_t at) {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}


void AppendMember(std::string& container, const std::string& name, const std::string& data) {
    container += static_cast<char>(name.size());
    container += name;
    std::string size(4, '\0');
    PutInt(size, 0, static_cast<int32_t>(data.size()));
    container += size;
    container += data;
}

void ClearSlot(TSaveSlot& slot) {
    slot.Used = false;
    slot.DateTime = slot.TimeOfDay = 0;
    slot.HeroX = slot.HeroY = slot.HeroDirection = slot.SceneIndex = 0;
    slot.GameFlags.fill(0);
    slot.SavedItems.fill(TSavedItem{});
    slot.ScriptLog.clear();
    slot.DialogFlags.clear();
}

} // namespace

std::string SlotFileName(int n) {
    const std::string folder =
        SaveSystem.Folder.empty() ? plat::ProgramFolder() + "Saves/" : SaveSystem.Folder;
    return folder + SlotName(n) + ".svx";
}

std::string EncodeRecord(const TSaveSlot& slot) {
    std::string b(RecordSize, '\0');
    b[0] = slot.Used ? 1 : 0;
    PutDouble(b, OffDateTime, slot.DateTime);
    PutDouble(b, OffTimeOfDay, slot.TimeOfDay);
    PutInt(b, OffHeroX, slot.HeroX);
    PutInt(b, OffHeroY, slot.HeroY);
    PutInt(b, OffDirection, slot.HeroDirection);
    PutInt(b, OffScene, slot.SceneIndex);
    for (size_t i = 0; i < slot.GameFlags.size(); ++i)
        b[OffFlags + i] = static_cast<char>(slot.GameFlags[i]);
    for (size_t i = 0; i < slot.SavedItems.size(); ++i) {
        const TSavedItem& item = slot.SavedItems[i];
        const size_t at = OffItems + ItemSize * i;
        PutInt(b, at, item.ItemNumber);
        b[at + 4] = item.InInventory ? 1 : 0;
        PutInt(b, at + 8, item.BarSlot);
        PutDouble(b, at + 16, item.Brightness);
    }
    return b;
}

bool DecodeRecord(const std::string& b, TSaveSlot& slot) {
    if (b.size() < static_cast<size_t>(RecordSize)) return false;
    // The flags of the record are bytes that only 0 and 1 may fill.
    auto isFlag = [&b](size_t at) { return b[at] == 0 || b[at] == 1; };
    if (!isFlag(0)) return false;
    for (size_t i = 0; i < slot.SavedItems.size(); ++i)
        if (!isFlag(OffItems + ItemSize * i + 4)) return false;
    slot.Used = b[0] != 0;
    slot.DateTime = GetDouble(b, OffDateTime);
    slot.TimeOfDay = GetDouble(b, OffTimeOfDay);
    slot.HeroX = GetInt(b, OffHeroX);
    slot.HeroY = GetInt(b, OffHeroY);
    slot.HeroDirection = GetInt(b, OffDirection);
    slot.SceneIndex = GetInt(b, OffScene);
    for (size_t i = 0; i < slot.GameFlags.size(); ++i)
        slot.GameFlags[i] = static_cast<unsigned char>(b[OffFlags + i]);
    for (size_t i = 0; i < slot.SavedItems.size(); ++i) {
        TSavedItem& item = slot.SavedItems[i];
        const size_t at = OffItems + ItemSize * i;
        item.ItemNumber = GetInt(b, at);
        item.InInventory = b[at + 4] != 0;
        item.BarSlot = GetInt(b, at + 8);
        item.Brightness = GetDouble(b, at + 16);
    }
    return true;
}

std::string EncodeContainer(int n, const TSaveSlot& slot) {
    std::string container;
    AppendMember(container, SlotName(n) + "_0.sav", EncodeRecord(slot));
    AppendMember(container, SlotName(n) + "_1.sav", plat::JoinLines(slot.ScriptLog));
    AppendMember(container, SlotName(n) + "_2.sav", plat::JoinLines(slot.DialogFlags));
    return container;
}

std::optional<std::vector<std::string>> DecodeContainer(const std::string& bytes, std::size_t maxMembers) {
    std::vector<std::string> members;
    size_t p = 0;
    while (p + 1 < bytes.size() && members.size() < maxMembers) {
        const size_t nameLength = static_cast<unsigned char>(bytes[p]);
        const size_t sizeAt = p + 1 + nameLength;
        if (sizeAt + 4 > bytes.size()) return std::nullopt;
        const int32_t size = GetInt(bytes, sizeAt);
        const size_t dataAt = sizeAt + 4;
        if (size < 0 || static_cast<size_t>(size) > bytes.size() - dataAt) return std::nullopt;
        members.push_back(bytes.substr(dataAt, static_cast<size_t>(size)));
        p = dataAt + static_cast<size_t>(size);
    }
    return members;
}

std::string CheckSlot(const TSaveSlot& slot) {
    auto between = [](double v, double low, double high) {
        return std::isfinite(v) && v >= low && v <= high;
    };
    if (!between(slot.DateTime, 0, MaxDateTime)) return "the date is out of range";
    if (!between(slot.TimeOfDay, 0, MaxTimeOfDay)) return "the time of day is out of range";
    if (slot.HeroX < -MaxHeroPosition || slot.HeroX > MaxHeroPosition || slot.HeroY < -MaxHeroPosition ||
        slot.HeroY > MaxHeroPosition)
        return "the hero's position is out of range";
    if (slot.HeroDirection < 1 || slot.HeroDirection > 8) return "the hero's direction is not 1 to 8";
    if (slot.SceneIndex < 0 || slot.SceneIndex > 99) return "the scene is not 1 to 100";
    for (unsigned char flag : slot.GameFlags)
        if (flag > 1) return "a scene flag is neither 0 nor 1";
    for (size_t i = 0; i < slot.SavedItems.size(); ++i) {
        const TSavedItem& item = slot.SavedItems[i];
        const std::string which = "item " + std::to_string(i) + ": ";
        if (item.ItemNumber < 1 || item.ItemNumber > QItems::ItemCount)
            return which + "its number is out of range";
        if (item.BarSlot != QItems::NotInBar &&
            (item.BarSlot < -QItems::ItemCount || item.BarSlot > QItems::ItemCount))
            return which + "its bar place is out of range";
        if (!between(item.Brightness, 0, 255)) return which + "its brightness is out of range";
    }
    for (size_t i = 1; i < slot.DialogFlags.size(); i += 2) {
        const std::string& flag = slot.DialogFlags[i];
        if (!flag.empty() && flag != "J" && flag != "N") return "a dialog flag is not J, N or empty";
    }
    return {};
}

bool ReplaysLine(const std::string& line) {
    return line.size() > 5 && line.compare(0, 6, "SCRIPT") == 0;
}

bool WriteSlotArchive(const std::string& path, int n, const TSaveSlot& slot, std::string* error,
                      bool fixedTime) {
    // The whole archive is built in memory and renamed into place, so the player's previous
    // save stays whole until the new one is complete.
    return plat::WriteZip(path, {{SlotName(n) + ".mvx", EncodeContainer(n, slot)}}, error, fixedTime);
}

bool ReadSlotArchive(const std::string& path, int n, TSaveSlot& slot, std::string* error) {
    std::string readError;
    const auto bytes = plat::ReadFileBytes(path, &readError, MaxSaveSize + plat::ArchiveOverhead);
    if (!bytes) {
        if (error) *error = "cannot read the archive: " + readError;
        return false;
    }
    return DecodeSlotArchive(*bytes, n, slot, error);
}

bool DecodeSlotArchive(const std::string& archive, int n, TSaveSlot& slot, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string zipError;
    const auto container =
        plat::ReadZipMemberFromMemory(archive, SlotName(n) + ".mvx", MaxSaveSize, &zipError);
    if (!container) return fail(zipError.empty() ? "cannot read the archive" : zipError);
    const auto members = DecodeContainer(*container);
    if (!members) return fail("the container is cut short");
    if (members->size() < 3) return fail("the container holds fewer than three members");
    TSaveSlot read;
    if (!DecodeRecord((*members)[0], read))
        return fail("the state record is shorter than 1368 bytes or not a record");
    read.ScriptLog = plat::SplitLines((*members)[1]);
    read.DialogFlags = plat::SplitLines((*members)[2]);
    // A free slot's values are never used.
    if (read.Used)
        if (const std::string bad = CheckSlot(read); !bad.empty()) return fail(bad);
    slot = std::move(read);
    return true;
}

int RemoveLeftoverTempFiles() {
    int removed = 0;
    for (int n = 0; n < SlotCount; ++n) {
        const std::string path = plat::Resolve(SlotFileName(n));
        const int gone = plat::RemoveLeftoverTempFiles(path);
        if (gone > 0)
            plat::Warning("Removed " + std::to_string(gone) + " temporary file(s) of " + path +
                          " left over by an interrupted save");
        removed += gone;
    }
    return removed;
}

TSaveSlot NewGameState() {
    TSaveSlot slot;
    slot.Used = true;
    slot.HeroX = 400;
    slot.HeroY = -1000;
    slot.HeroDirection = 3;
    slot.SceneIndex = 42; // the title scene
    slot.GameFlags[54] = 1;
    for (int i = 0; i < QItems::ItemCount; ++i)
        slot.SavedItems[i] = {i + 1, false, QItems::NotInBar, 0.0};
    return slot;
}

void InitialiseSaveSystem() {
    SaveSystem.Folder = plat::ProgramFolder() + "Saves/";
    for (auto& slot : SaveSystem.Slots)
        ClearSlot(slot);
    ReportedDamage.fill(std::string());
    RemoveLeftoverTempFiles();
    MainForm.SavedSceneIndex = [](int n) {
        return ValidSlot(n) && SaveSystem.Slots[n].Used ? SaveSystem.Slots[n].SceneIndex : -1;
    };
}

void SaveSystem_Free() {
    for (auto& slot : SaveSystem.Slots)
        ClearSlot(slot);
}

void SaveSystem_CaptureState(int n) {
    if (!ValidSlot(n)) return;
    TSaveSlot& slot = SaveSystem.Slots[n];
    // What is written always passes the reader's checks: a save the game cannot read back
    // would be a lost save. Each value is kept where it lies in its range.
    slot.HeroX = std::clamp(rm::HeroX, -MaxHeroPosition, MaxHeroPosition);
    slot.HeroY = std::clamp(rm::HeroY, -MaxHeroPosition, MaxHeroPosition);
    slot.HeroDirection = rm::HeroDirection >= 1 && rm::HeroDirection <= 8 ? rm::HeroDirection : 2;
    slot.SceneIndex = std::clamp(rm::CurrentScene, 0, 99);
    global::GameTime(slot.DateTime, slot.TimeOfDay);
    if (!std::isfinite(slot.DateTime) || slot.DateTime < 0 || slot.DateTime > MaxDateTime) slot.DateTime = 0;
    if (!std::isfinite(slot.TimeOfDay) || slot.TimeOfDay < 0 || slot.TimeOfDay > MaxTimeOfDay)
        slot.TimeOfDay = 0;
    for (size_t i = 0; i < slot.GameFlags.size(); ++i)
        slot.GameFlags[i] = rm::GameFlags[i] ? 1 : 0;
    for (size_t i = 0; i < slot.SavedItems.size(); ++i) {
        const TQItem& item = rm::Items.ItemList[i];
        const bool inBar = item.BarSlot >= -QItems::ItemCount && item.BarSlot <= QItems::ItemCount;
        const double brightness =
            std::isfinite(item.Brightness) ? std::clamp(item.Brightness, 0.0, 255.0) : 255.0;
        slot.SavedItems[i] = {static_cast<int>(i) + 1, item.InInventory,
                              inBar ? item.BarSlot : QItems::NotInBar, brightness};
    }
    slot.DialogFlags.clear();
    const TStringGrid& dialog = StorageForm.SGDialog;
    for (int row = 0; row < dialog.RowCount(); ++row) {
        slot.DialogFlags.push_back(dialog.Cell(0, row));
        // Only "J" offers a row; any other text means what "" means.
        const std::string& flag = dialog.Cell(7, row);
        slot.DialogFlags.push_back(flag == "J" || flag == "N" ? flag : std::string());
    }
    slot.ScriptLog.assign(rm::ScriptStateList.begin(), rm::ScriptStateList.end());
    slot.Used = true;
}

bool SaveSystem_WriteSlot(int n) {
    if (!ValidSlot(n)) return false;
    if (n == NewGameSlot) {
        plat::Warning(SlotFileName(n) + " holds the new-game state and is never written");
        return false;
    }
    const std::string path = plat::Resolve(SlotFileName(n));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    std::string error;
    bool written = plat::FolderExists(folder) || plat::CreateFolders(folder);
    if (!written) error = "the save folder cannot be created";
    written = written && WriteSlotArchive(path, n, SaveSystem.Slots[n], &error);
    if (!written) {
        plat::Warning("Cannot write the saved game " + path + ": " + error);
        QGUISmall::GUISmall_ShowMessage(SaveFailedText);
        // The slot in memory shows what the file holds, not what failed to reach it.
        ReadSaveState(n);
    }
    MainForm.LoadPreviewPic(n);
    if (written) {
        // The file now holds this save, whatever was wrong with it before.
        ReportedDamage[n].clear();
        if (n != NewGameSlot) SaveSystem_OfferSavedGames();
    }
    return written;
}

bool SaveSystem_SlotDamaged(int n) {
    return ValidSlot(n) && !ReportedDamage[static_cast<size_t>(n)].empty();
}

void SaveSystem_OfferSavedGames() {
    TStringGrid& hotspots = StorageForm.SGQHotspot;
    bool changed = false;
    for (int row = 0; row < hotspots.RowCount(); ++row)
        if ((hotspots.Cell(0, row) == "55" || hotspots.Cell(0, row) == "88") && hotspots.Cell(6, row) != "TRUE") {
            hotspots.SetCell(6, row, "TRUE");
            changed = true;
        }
    if (changed && rm::CurrentScene + 1 == 43) QSceneForm.CreateSceneHotSpots();
}

namespace {

// Reads slot n's file into slot; false when it is damaged (reported once per distinct fault,
// since the slots are read at every start and before every load and save screen).
bool ReadSlotFile(int n, TSaveSlot& slot, bool& missing) {
    const std::string path = plat::Resolve(SlotFileName(n));
    missing = !plat::FileExists(path);
    std::string error;
    if (missing) {
        ReportedDamage[n].clear();
        return false;
    }
    if (ReadSlotArchive(path, n, slot, &error)) {
        ReportedDamage[n].clear();
        return true;
    }
    // The same fault of the same file is reported once; a file that changed is read anew.
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    const std::string fault =
        error + "|" + std::to_string(std::filesystem::file_size(path, ec)) + "|" + std::to_string(written);
    if (ReportedDamage[n] != fault) {
        ReportedDamage[n] = fault;
        if (n == NewGameSlot)
            plat::Warning("The new-game state " + path + " cannot be read (" + error +
                          "); a new game starts from the built-in state");
        else
            plat::Warning("The saved game " + path + " is damaged (" + error + "); slot " +
                          std::to_string(n) + " counts as empty");
    }
    return false;
}

} // namespace

void ReadSaveState(int n) {
    if (!ValidSlot(n)) return;
    TSaveSlot& slot = SaveSystem.Slots[n];
    bool missing = false;
    if (ReadSlotFile(n, slot, missing)) return;
    ClearSlot(slot);
    // A new game must start even without its shipped file; a record of zeros would put every
    // item into the bar. Slots the player never used simply have no file.
    if (n == NewGameSlot) {
        if (missing)
            plat::Warning("The new-game state " + plat::Resolve(SlotFileName(n)) +
                          " is missing; a new game starts from the built-in state");
        slot = NewGameState();
    }
}

bool SaveSystem_SlotInUse(int n) {
    ReadSaveState(n);
    return ValidSlot(n) && SaveSystem.Slots[n].Used;
}

void SaveSystem_ReloadProject() {
    MainForm.LoadDialogFile();
    rm::ResetGameFlags();
    for (int kind = 0; kind <= 2; ++kind)
        MainForm.OpenProjectScripts(kind);
    QItems::Items_Init(false);
    rm::ScriptStateList.clear();
    rm::Riddle11 = TRiddle11{};
    rm::Riddle35 = TRiddle35{};
    QActionScripts::ResetRiddleDecisions();
}

void SaveSystem_ApplyState(int n) {
    if (!ValidSlot(n)) return;
    const TSaveSlot& slot = SaveSystem.Slots[n];
    // An empty slot has nothing to apply: the world stays as the reload left it.
    if (!slot.Used) return;
    TStringGrid& dialog = StorageForm.SGDialog;
    for (size_t i = 0; i + 1 < slot.DialogFlags.size(); i += 2)
        for (int row = 0; row < dialog.RowCount(); ++row)
            if (dialog.Cell(0, row) == slot.DialogFlags[i]) {
                dialog.SetCell(7, row, slot.DialogFlags[i + 1]);
                break;
            }

    rm::ScriptStateList.clear();
    for (size_t i = 0; i < slot.ScriptLog.size(); ++i) {
        const std::string& line = slot.ScriptLog[i];
        // A line the log could never have taken (a save, a scene change) is not run.
        if (!ReplaysLine(line)) continue;
        if (!rm::ScriptStateList.empty() && line == rm::ScriptStateList.back()) continue;
        rm::ScriptStateList.push_back(line);
        bool block = false;
        QActionScripts::ExecuteScriptLine(line, block);
    }
    // Whatever the replayed lines queued, and the line that started the load, is dropped.
    QGame2Form.LBActionScripts.Clear();
    QGame2Form.LineRunning = false;

    for (size_t i = 0; i < slot.GameFlags.size(); ++i)
        rm::GameFlags[i] = slot.GameFlags[i] != 0;
    for (size_t i = 0; i < slot.SavedItems.size(); ++i) {
        TQItem& item = rm::Items.ItemList[i];
        const TSavedItem& saved = slot.SavedItems[i];
        item.ItemNumber = saved.ItemNumber;
        item.InInventory = saved.InInventory;
        item.BarSlot = saved.BarSlot;
        item.Brightness = item.BrightnessTarget = saved.Brightness;
    }
    if (n == NewGameSlot) return;

    QSound::StopSceneLoop();
    auto& queue = QGame2Form.LBActionScripts;
    queue.Add("STARTBLOCK_");
    queue.Add("LOADSCENE_" + std::to_string(slot.SceneIndex + 1));
    queue.Add("POSITION_" + std::to_string(slot.HeroX) + "_" + std::to_string(slot.HeroY));
    rm::HeroDirection = slot.HeroDirection;
    queue.Add("ENDBLOCK_");
    queue.Add("SETMIXERFADERMSEC_10");
    queue.Add("SLEEP_50");
    queue.Add("SETMIXERFADERMSEC_1500");
}

bool SaveSystem_LoadSlot(int n) {
    if (!ValidSlot(n)) return false;
    // Everything is read and checked before the running game is touched.
    TSaveSlot read;
    bool missing = false;
    if (!ReadSlotFile(n, read, missing)) {
        if (n != NewGameSlot) {
            if (!missing) QGUISmall::GUISmall_ShowMessage(LoadFailedText);
            return false;
        }
        read = NewGameState();
    }
    if (!read.Used) return false;
    SaveSystem_ReloadProject();
    SaveSystem.Slots[n] = std::move(read);
    SaveSystem_ApplyState(n);
    return true;
}

} // namespace QSaveSystem
