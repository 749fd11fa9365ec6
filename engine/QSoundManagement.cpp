// The sound-management window's model: file lists of the project's music and sounds folders
// kept current by one folder watch, the volume scroll bars that drive the sound layer, the
// meters and position bars refreshed every idle pass, and the save into zorvandel.qpr.
#include "engine/QSoundManagement.h"

#include "engine/QCryptedFilenames.h"
#include "engine/QSound.h"
#include "engine/global.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "engine/storage.h"
#include "plat/ini.h"
#include "plat/log.h"
#include "plat/paths.h"
#include "plat/strings.h"

#include <algorithm>
#include <filesystem>

TQSoundManagementForm QSoundManagementForm;

namespace {

const char* const MusicFolder = "music\\";
const char* const SoundsFolder = "sounds\\";

// Windows-style mask matching, case-insensitive: "*" any run, "?" one character; "*.*"
// matches every name, with or without a dot.
bool MatchesMask(const std::string& name, const std::string& mask) {
    // Needed for "*.*", which the loop below would match only against names containing a dot.
    if (mask == "*.*" || mask == "*") return true;
    const std::string n = plat::UpperCase(name), m = plat::UpperCase(mask);
    std::size_t ni = 0, mi = 0, starMask = std::string::npos, starName = 0;
    while (ni < n.size()) {
        if (mi < m.size() && (m[mi] == '?' || m[mi] == n[ni])) {
            ++ni;
            ++mi;
        } else if (mi < m.size() && m[mi] == '*') {
            // The star first matches nothing; the place in the name is kept so that its run can
            // grow later.
            starMask = mi++;
            starName = ni;
        } else if (starMask != std::string::npos) {
            // For "a.b.ogg" against "*.ogg" the first dot matches but "B" fails against "O". The
            // star then takes more characters until the second dot fits. As starName only grows,
            // the loop ends.
            mi = starMask + 1;
            ni = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty run; any other leftover means the name was too short.
    while (mi < m.size() && m[mi] == '*')
        ++mi;
    return mi == m.size();
}

// The comparison is exact, so unlike MatchesMask it treats names that differ in case as different
// files.
bool Listed(const plat::ComboBox& list, const std::string& name) {
    return std::find(list.Items.begin(), list.Items.end(), name) != list.Items.end();
}

// The bar runs upside down: position 0 is volume 255 and position 55 is volume 200.
int VolumeOf(const TQSoundManagementForm::ScrollBar& bar) {
    return 255 - bar.Position();
}

} // namespace

void TQSoundManagementForm::ScrollBar::SetPosition(int position) {
    position = std::clamp(position, Min, Max);
    // Setting the present position again, or going past an end already reached, does not call
    // OnChange.
    if (position == position_) return;
    // Stored before the callback, because the handlers read the new value back through Position().
    position_ = position;
    if (OnChange) OnChange();
}

// The callbacks capture this, so the form must stay at its address; a copy's bars would still
// drive the original.
TQSoundManagementForm::TQSoundManagementForm() {
    SBMusic.OnChange = [this] { SBMusicChange(); };
    SBAmb.OnChange = [this] { SBAmbChange(); };
    SBSteps.OnChange = [this] { SBStepsChange(); };
    SBOther.OnChange = [this] { SBOtherChange(); };
}

void TQSoundManagementForm::FillComboBoxWithFiles(plat::ComboBox& list, const std::string& pattern) {
    FillComboBoxesWithFiles({&list}, pattern);
}

// Takes several lists so that those sharing a folder are filled from a single reading of it and
// agree with each other.
void TQSoundManagementForm::FillComboBoxesWithFiles(std::initializer_list<plat::ComboBox*> lists,
                                                    const std::string& pattern) {
    const std::string folder = plat::Resolve(plat::NativeSeparators(plat::FolderPart(pattern)));
    const std::string mask = plat::FileNamePart(pattern);
    // Sorted case-insensitively, names equal but for case by their bytes.
    std::vector<std::pair<std::string, std::string>> files; // (upper case, name)
    // With an error code, a missing folder ends the loop with no files instead of throwing.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which ends the loop: an entry whose type cannot be read is just
        // skipped.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        // std::move is only a cast here; the name is moved when the pair is built, after UpperCase
        // has read it.
        if (MatchesMask(name, mask)) files.emplace_back(plat::UpperCase(name), std::move(name));
    }
    std::sort(files.begin(), files.end());
    for (plat::ComboBox* list : lists) {
        // Copied before the list is cleared, so the choice can be found again by name even if its
        // index has shifted.
        const std::string remembered = list->Text;
        list->Clear();
        for (const auto& file : files)
            list->Add(file.second);
        const auto same = std::find(list->Items.begin(), list->Items.end(), remembered);
        // A name that has disappeared falls back to the first entry. BtnSaveClick has to tell this
        // fallback from a real choice.
        list->Select(same != list->Items.end() ? static_cast<int>(same - list->Items.begin()) : 0);
    }
}

void TQSoundManagementForm::RefillLists() {
    const std::string music = rm::ProjectFolder + MusicFolder + "*.*";
    const std::string sounds = rm::ProjectFolder + SoundsFolder + "*.*";
    FillComboBoxesWithFiles({&CBMusic, &CBAmbience}, music);
    FillComboBoxesWithFiles({&CBSteps, &CBOther}, sounds);
}

void TQSoundManagementForm::FormActivate() {
    RefillLists();
    // One watch set for the window's whole life; a folder that could not be watched (or went
    // away) is tried again at the next activation.
    for (const char* folder : {MusicFolder, SoundsFolder}) {
        const std::string path = rm::ProjectFolder + folder;
        // The check keeps repeated activations from adding the same folder twice.
        if (!watch_.Watching(path)) watch_.Add(path);
    }
    // Set last: until then the list handlers return at once, so the first fill cannot start or
    // load a sound.
    SoundListsReady = true;
}

void TQSoundManagementForm::SBMusicChange() {
    const int volume = VolumeOf(SBMusic);
    LblVolumeMusic = std::to_string(volume);
    // Fades what is playing to the new level, while MusicVolume below gives the target for music
    // started later. Both are needed to keep them equal.
    QSound::SetPairTargetVolume(QSound::Music1, QSound::Music2, volume);
    QSound::MusicVolume = volume;
}

void TQSoundManagementForm::SBAmbChange() {
    const int volume = VolumeOf(SBAmb);
    LblVolumeAmb = std::to_string(volume);
    QSound::SetPairTargetVolume(QSound::Ambience1, QSound::Ambience2, volume);
    QSound::AmbienceVolume = volume;
}

void TQSoundManagementForm::SBStepsChange() {
    // Only the value is stored; a step already sounding keeps its level, because the channel is
    // not touched.
    QSound::StepVolume = VolumeOf(SBSteps);
    LblVolumeSteps = std::to_string(QSound::StepVolume);
}

void TQSoundManagementForm::SBOtherChange() {
    // With sound management off, the volume, the label and the channel all keep their former
    // state.
    if (!global::GameConfig.SoundManagement) return;
    QSound::OtherVolume = VolumeOf(SBOther);
    LblVolumeOther = std::to_string(QSound::OtherVolume);
    TSpeakerLevels levels{};
    // Mode 0 gives all speakers the same level and no mask follows, so the preview ignores the
    // voices routing. Position 155 means volume 100, a level of about 0.39.
    QSound::ComputeSpeakerLevels(0, QSound::OtherVolume, 0, levels);
    QSound::ApplySpeakerLevels(QSound::OtherSound.Channel, levels);
}

// The index, 0 to 2, must follow the order of the files table in BtnSaveClick. The scene is stored
// as well, so a choice made in one scene does not count in another.
void TQSoundManagementForm::NoteChoice(int list) {
    const plat::ComboBox* lists[] = {&CBMusic, &CBAmbience, &CBSteps};
    choices_[list] = {rm::CurrentScene, lists[list]->Text};
}

void TQSoundManagementForm::CBMusicChange() {
    if (!SoundListsReady) return;
    QSound::PlayMusic(rm::ProjectFolder + MusicFolder + CBMusic.Text, QSound::Music1, QSound::Music2,
                      QSound::MusicVolume, 0);
    NoteChoice(0);
}

void TQSoundManagementForm::CBAmbienceChange() {
    if (!SoundListsReady) return;
    QSound::PlayMusic(rm::ProjectFolder + MusicFolder + CBAmbience.Text, QSound::Ambience1, QSound::Ambience2,
                      QSound::AmbienceVolume, 1);
    NoteChoice(1);
}

void TQSoundManagementForm::CBStepsChange() {
    if (!SoundListsReady) return;
    // Only loads the sound; choosing a step file makes nothing audible.
    QSound::LoadSound(QSound::StepSound, rm::ProjectFolder + SoundsFolder + CBSteps.Text);
    NoteChoice(2);
}

void TQSoundManagementForm::CBOtherChange() {
    if (!SoundListsReady || !global::GameConfig.SoundManagement) return;
    QSound::LoadSound(QSound::OtherSound, rm::ProjectFolder + SoundsFolder + CBOther.Text);
    TSpeakerLevels levels{};
    QSound::ComputeSpeakerLevels(0, QSound::OtherVolume, 0, levels);
    QSound::PlaySlot(QSound::OtherSound, levels);
    // LoadSound left the flag false, and DoSoundManagement shows the meter at 0 without it.
    QSound::OtherSound.Active = true;
}

void TQSoundManagementForm::BtnPlayClick() {
    PlayOther(rm::ProjectFolder + SoundsFolder + CBOther.Text);
}

void TQSoundManagementForm::PlayOther(const std::string& path) {
    QSound::LoadSound(QSound::OtherSound, path);
    TSpeakerLevels levels;
    // A fixed level, independent of OtherVolume, and masked as a voice, unlike the preview in
    // CBOtherChange.
    levels.fill(0.8f);
    QSound::MaskSpeakerLevels(2, levels);
    QSound::PlaySlot(QSound::OtherSound, levels);
    QSound::OtherSound.Active = true;
}

void TQSoundManagementForm::StopOther() {
    // Stops the channel but keeps the sound loaded; the next LoadSound into this slot releases it.
    FMOD_Channel_Stop(QSound::OtherSound.Channel);
    QSound::OtherSound.Active = false;
}

// Makes no NoteChoice call, so music started by a script never counts as chosen by hand when the
// scene is saved.
void TQSoundManagementForm::ActionScript_PlayMusic(const std::string& name) {
    QSound::PlayMusic(QCryptedFilenames::MapFileName(MusicFolder + name), QSound::Music1, QSound::Music2,
                      QSound::MusicVolume, 0);
}

void TQSoundManagementForm::CBScenesChange() {
    // The other window's list is set first, so both show the same scene when GameSceneChange runs.
    QGame2Form.CBScenes.Select(CBScenes.ItemIndex);
    if (GameSceneChange) GameSceneChange();
}

// Bars are told apart by address. An unknown bar gives null, which TrackBarMouseUp checks;
// DoSoundManagement passes only the four known bars.
TQMusic* TQSoundManagementForm::RecordOf(const TrackBar& bar) {
    if (&bar == &TBMusic1) return &QSound::Music1;
    if (&bar == &TBMusic2) return &QSound::Music2;
    if (&bar == &TBAmb1) return &QSound::Ambience1;
    if (&bar == &TBAmb2) return &QSound::Ambience2;
    return nullptr;
}

void TQSoundManagementForm::TrackBarMouseDown() {
    // While this is set, DoSoundManagement leaves the bar positions alone, so the refresh does not
    // pull the thumb from under the mouse.
    TrackBarDragging = true;
}

void TQSoundManagementForm::TrackBarMouseUp(TrackBar& bar) {
    TQMusic* record = RecordOf(bar);
    // The bar counts seconds and the library milliseconds: 75 becomes 75000. A negative position
    // is raised to 0 before the cast could make it huge.
    if (record != nullptr && record->Active)
        FMOD_Channel_SetPosition(record->Channel, static_cast<unsigned>(std::max(bar.Position, 0)) * 1000u,
                                 FMOD_TIMEUNIT_MS);
    TrackBarDragging = false;
}

void TQSoundManagementForm::DoSoundManagement() {
    auto pairMeter = [](Meter& meter, const TQMusic& first, const TQMusic& second) {
        // Scales 0-255 to percent, so 128 shows as 50. A stream waiting at -1 truncates to 0.
        meter.Position =
            std::max(static_cast<int>(first.Volume / 2.55), static_cast<int>(second.Volume / 2.55));
        meter.BarColor = second.Volume > first.Volume ? 0xFF0000 : 0x00FF00;
    };
    pairMeter(LMDProgressMusic, QSound::Music1, QSound::Music2);
    pairMeter(LMDProgressAmbience, QSound::Ambience1, QSound::Ambience2);

    for (TrackBar* bar : {&TBMusic1, &TBMusic2, &TBAmb1, &TBAmb2}) {
        const TQMusic& record = *RecordOf(*bar);
        // A length of 0 keeps the old Max, so Max does not fall to Min or below through this line.
        if (record.Length > bar->Min) bar->Max = record.Length;
        if (TrackBarDragging) continue;
        // An inactive record leaves this at 0, which puts its bar back to the start.
        unsigned position = 0;
        if (record.Active) FMOD_Channel_GetPosition(record.Channel, &position, FMOD_TIMEUNIT_MS);
        bar->Position = std::clamp(static_cast<int>(position / 1000), bar->Min, bar->Max);
    }

    auto slotMeter = [](Meter& meter, const TQSound& slot) {
        FMOD_BOOL playing = 0;
        float volume = 0;
        FMOD_Channel_IsPlaying(slot.Channel, &playing);
        if (playing && slot.Active) FMOD_Channel_GetVolume(slot.Channel, &volume);
        meter.Position = playing && slot.Active ? static_cast<int>(volume * 100) : 0;
    };
    slotMeter(LMDProgressSteps, QSound::StepSound);
    slotMeter(LMDProgressOther, QSound::OtherSound);

    // The folder watch is read here, on the main thread; one refill per burst of changes.
    if (watch_.Poll()) RefillLists();
}

void TQSoundManagementForm::BtnSaveClick() {
    const int row = rm::CurrentScene;
    TStringGrid& scenes = StorageForm.SGQScene;
    const std::string file = rm::ProjectFolder + "zorvandel.qpr";
    // Column 0 of the scene's row names its section in the project file, so an empty cell leaves
    // nowhere to write.
    const std::string section = scenes.Cell(0, row);
    if (section.empty()) {
        plat::Warning(file + ": no scene is loaded; nothing was saved");
        return;
    }

    // Every value is decided before the first write, with Write marking those to store.
    struct Entry {
        const char* Key;
        int Column;
        std::string Value;
        bool Write;
    };
    std::vector<Entry> entries;
    // A file name is written only when it is one of the folder's files, and a scene whose own
    // file is missing keeps its name unless a file was chosen by hand for this scene: the list
    // then shows a fallback, and saving that would silently give the scene another sound.
    const struct {
        const char* Key;
        int Column;
        const plat::ComboBox& List;
        const char* Folder;
    } files[] = {{"MUSIC_FILENAME", 7, CBMusic, MusicFolder},
                 {"ATMO_FILENAME", 8, CBAmbience, MusicFolder},
                 {"STEP_FILENAME", 11, CBSteps, SoundsFolder}};
    for (int i = 0; i < 3; ++i) {
        const auto& f = files[i];
        const std::string& name = f.List.Text;
        const std::string& saved = scenes.Cell(f.Column, row);
        const std::string where = file + " [" + section + "] " + f.Key + ": ";
        bool write = true;
        // Covers an empty folder as well as a text that is not among the listed files.
        if (name.empty() || !Listed(f.List, name)) {
            plat::Warning(where + "no file of \"" + f.Folder + "\" is chosen; the saved name stays");
            // If "rain.ogg" is saved but gone and the list fell back to "alarm.ogg", the saved
            // name stays. Had "alarm.ogg" been picked by hand in this scene, choices_ would match
            // and it would be written.
            write = false;
        } else if (name != saved && !Listed(f.List, saved) &&
                   !(choices_[i].Scene == row && choices_[i].Name == name)) {
            plat::Warning(where + "the scene's file \"" + saved + "\" is missing from \"" + f.Folder +
                          "\"; it stays rather than becoming \"" + name + "\"");
            write = false;
        }
        entries.push_back({f.Key, f.Column, name, write});
    }
    // Volumes come from the sound layer, not from the bars, and are written even when a file name
    // above is held back.
    entries.push_back({"MUSIC_VOLUME", 12, std::to_string(QSound::MusicVolume), true});
    entries.push_back({"ATMO_VOLUME", 13, std::to_string(QSound::AmbienceVolume), true});
    entries.push_back({"STEP_VOLUME", 14, std::to_string(QSound::StepVolume), true});
    entries.push_back({"OTHER_VOLUME", 15, std::to_string(QSound::OtherVolume), true});

    plat::IniFile project(plat::Resolve(file));
    for (const Entry& e : entries) {
        if (!e.Write) continue;
        // A failed write has been reported by the file layer; the keys before it stay written.
        if (!project.WriteString(section, e.Key, e.Value)) return;
        // The grid changes only after its key has been written, so after a failure it still
        // matches the keys that were stored.
        scenes.SetCell(e.Column, row, e.Value);
    }
}
