// The setup window on screen: an SDL2 window drawn with Dear ImGui. The views draw the models
// of main.h and soundtest.h and hand the user's clicks to them; they hold no settings of their own.
#pragma once
#include "setup/main.h"

struct ImFont;

namespace setup {

// Fonts and pictures the views draw with; null members are simply not used.
struct TSetupViewResources {
    ImFont* Regular = nullptr;
    ImFont* Bold = nullptr;
    ImFont* Heading = nullptr;
    void* PictureTitle = nullptr; // renderer textures of the form's pictures
    void* PictureEnde = nullptr;
};

// One frame of the whole window: the face NotebookMain shows, the sound-test question and the
// oldest waiting message. Call between ImGui::NewFrame and ImGui::Render.
void DrawMainForm(TMainForm& form, const TSetupViewResources& resources);
// The sound-test question as a modal popup; called by DrawMainForm.
void DrawSoundTestForm(TMainForm& form, const TSetupViewResources& resources);

// A push button of the model: its caption shown, its name as id; width 0 fits the caption.
void DrawButton(plat::Button& button, float width = 0);

// The look of a plain dialog and the fonts (DejaVu Sans when it is there), for the current
// ImGui context; the fonts go into resources.
void InitSetupImGui(TSetupViewResources& resources);

// Opens the window, runs it until the form asks to close or the window frame is closed, and
// closes it. Returns the program's exit status.
int RunSetupWindow(TMainForm& form);

} // namespace setup
