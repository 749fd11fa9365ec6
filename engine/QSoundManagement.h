// The sound-management window: per scene music, ambience, steps and volumes.
#pragma once
#include "plat/listbox.h"

class TQSoundManagementForm {
public:
    plat::ComboBox CBScenes;
    bool Visible = false;
};

extern TQSoundManagementForm QSoundManagementForm;
