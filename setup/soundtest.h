// The sound-test dialog: it shows the speaker mode the driver reports and asks whether the test
// sound played well. The test itself runs in the main window (BtnTestenClick, SoundTestAnswered).
#pragma once
#include "plat/controls.h"

#include <string>

namespace setup {

// Results of a modal dialog.
inline constexpr int mrCancel = 2; // closed by its frame
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

class TSoundTestForm {
public:
    static constexpr int ClientWidth = 337, ClientHeight = 161;
    std::string Caption = "Sound Testen";

    plat::Label Label3, LblSpeakertype, Label1, Label2;
    plat::Button BtnJa, BtnNein;

    // Shown modally; each showing puts the focus on "Ja".
    bool Visible = false;

    TSoundTestForm();
};

} // namespace setup
