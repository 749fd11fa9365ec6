// The sound-management window: per scene music, ambience, steps and volumes.
#pragma once
#include "plat/listbox.h"

#include <string>

class TQSoundManagementForm {
public:
    plat::ComboBox CBScenes;
    bool Visible = false;

    // The script command PLAYMUSIC: "music\" + name cross-fades in on the music pair.
    void ActionScript_PlayMusic(const std::string& name);
};

extern TQSoundManagementForm QSoundManagementForm;
