// The sound-management window: choose, hear and save each scene's music, ambience, step sound
// and volumes while the game runs in a window. This is the window's model; it exists whether
// the window is shown or not, because the running game calls DoSoundManagement every idle
// pass, ActionScript_PlayMusic for PLAYMUSIC and PlayOther/StopOther for voices.
//
// A view draws the controls below and writes only what a user changes: a list's ItemIndex and
// Text (then its Change handler), a scroll bar through SetPosition (which runs its rule), a
// track bar's Position between TrackBarMouseDown and TrackBarMouseUp, and the buttons' Click
// handlers. It calls FormActivate when the window becomes active.
#pragma once
#include "plat/dirwatch.h"
#include "plat/listbox.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

struct TQMusic;

class TQSoundManagementForm {
public:
    // A vertical scroll bar: setting the position (clamped to Min..Max) runs OnChange when the
    // position changes, from code as from the user.
    struct ScrollBar {
        int Min = 0, Max = 255;
        std::function<void()> OnChange;
        int Position() const { return position_; }
        void SetPosition(int position);

    private:
        int position_ = 0;
    };
    // A thin position track bar, in seconds.
    struct TrackBar {
        int Min = 0, Max = 10;
        int Position = 0;
    };
    // A vertical level meter, 0-100, with its bar colour as 0xRRGGBB.
    struct Meter {
        int Position = 0;
        std::uint32_t BarColor = 0x00FF00;
    };

    TQSoundManagementForm();

    std::string Caption = "Sound-Management";
    int ClientWidth = 298, ClientHeight = 378;
    bool Visible = false;

    plat::ComboBox CBScenes;                              // "Scene"
    plat::ComboBox CBMusic, CBAmbience, CBSteps, CBOther; // sorted file names
    ScrollBar SBMusic, SBAmb, SBSteps, SBOther;           // "Max-Volume": volume = 255 - position
    std::string LblVolumeMusic, LblVolumeAmb, LblVolumeSteps, LblVolumeOther;
    Meter LMDProgressMusic, LMDProgressAmbience, LMDProgressSteps, LMDProgressOther;
    TrackBar TBMusic1, TBMusic2, TBAmb1, TBAmb2; // play positions of the pair records

    bool SoundListsReady = false;  // false until the first activation
    bool TrackBarDragging = false; // a position track bar is held

    // Runs the game's scene change after CBScenes chose a scene (the runtime form's scene-list
    // handler installs itself here); nothing until it does.
    std::function<void()> GameSceneChange;

    // Called by the game loop in every idle pass, also while the window is hidden: meters,
    // track bars, and the refill of the lists after files came or went.
    void DoSoundManagement();
    void ActionScript_PlayMusic(const std::string& name); // PLAYMUSIC
    void PlayOther(const std::string& path);              // a voice, already mapped
    void StopOther();
    // Fills list with the files matching pattern (a folder and a mask such as "*.*"), sorted,
    // and selects the entry equal to the text it showed before, else the first.
    void FillComboBoxWithFiles(plat::ComboBox& list, const std::string& pattern);
    // The same for several lists of one pattern, the folder read once.
    void FillComboBoxesWithFiles(std::initializer_list<plat::ComboBox*> lists, const std::string& pattern);

    void FormActivate();
    void CBScenesChange();
    void CBMusicChange();
    void CBAmbienceChange();
    void CBStepsChange();
    void CBOtherChange();
    void BtnPlayClick();
    void BtnSaveClick();
    void TrackBarMouseDown();
    void TrackBarMouseUp(TrackBar& bar); // seeks the bar's record to the chosen second

private:
    void SBMusicChange();
    void SBAmbChange();
    void SBStepsChange();
    void SBOtherChange();
    void RefillLists();
    TQMusic* RecordOf(const TrackBar& bar);
    void NoteChoice(int list);

    plat::DirWatch watch_;
    // Which file each of music, ambience and steps was chosen in by hand, and in which scene,
    // so that a save never writes a name the lists merely fell back to.
    struct Choice {
        int Scene = -1;
        std::string Name;
    };
    Choice choices_[3];
};

extern TQSoundManagementForm QSoundManagementForm;
