// The setup program's window: a plat/ui window with the look of a plain dialog, a font with the
// German letters, and the loop that draws a frame after each batch of events. The loop waits for
// events, so an idle setup window costs no processor time.
#include "setup/SetupView.h"

#include "plat/log.h"
#include "plat/ui.h"

#include <imgui.h>

namespace setup {

namespace {

// Colours of a plain dialog: grey panels, dark text.
void DialogStyle() {
    ImGui::StyleColorsLight();
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowRounding = s.FrameRounding = s.PopupRounding = s.TabRounding = s.GrabRounding = 2;
    s.FrameBorderSize = 1;
    s.ItemSpacing = ImVec2(6, 4);
}

} // namespace

void InitSetupImGui(TSetupViewResources& resources) {
    ImGui::GetIO().IniFilename = nullptr;
    DialogStyle();
    resources.Regular = plat::ui::AddFont(13);
    resources.Bold = plat::ui::AddFont(13, true);
    resources.Heading = plat::ui::AddFont(16, true);
}

int RunSetupWindow(TMainForm& form) {
    std::string error;
    auto window = plat::ui::Window::Open({.Title = form.Caption,
                                          .Width = TMainForm::ClientWidth,
                                          .Height = TMainForm::ClientHeight,
                                          .VSync = true},
                                         &error);
    if (!window) {
        plat::Warning("cannot open the setup window: " + error);
        return 1;
    }
    TSetupViewResources resources;
    InitSetupImGui(resources);
    // Tab, arrows, Enter and Space work as in any dialog (Enter answers the focused "Ja"); the
    // platform back end has mapped the keys this needs.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;

    form.FormActivate();
    resources.PictureTitle = window->CreateTexture(form.PictureTitle);
    resources.PictureEnde = window->CreateTexture(form.PictureEnde);

    // A few frames after the last event let ImGui settle hover and popup states; then the loop
    // sleeps until the next event (or a quarter second).
    int settleFrames = 3;
    while (!form.CloseRequested) {
        bool quit = false;
        const int events = plat::ui::PumpEvents(settleFrames <= 0 ? 250 : 0, quit);
        if (quit || window->TakeCloseRequest()) break; // the window frame closes without writing
        settleFrames = events > 0 ? 3 : settleFrames - 1;

        window->BeginFrame();
        DrawMainForm(form, resources);
        window->EndFrame(0xF0F0F0);
    }
    form.FormClose();
    return 0;
}

} // namespace setup
