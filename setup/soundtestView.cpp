// Drawing of the sound-test question: a modal popup over the setup window while the test sound
// plays. "Ja", "Nein" and the popup's close button finish the test with their results.
#include "setup/SetupView.h"

#include <imgui.h>

namespace setup {

void DrawSoundTestForm(TMainForm& form, const TSetupViewResources& resources) {
    TSoundTestForm& t = form.SoundTestForm;
    const std::string title = t.Caption + "###TSoundTestForm";
    if (t.Visible && !ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());

    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(float(TSoundTestForm::ClientWidth) + 2 * style.WindowPadding.x,
                                    float(TSoundTestForm::ClientHeight) + ImGui::GetFrameHeight()));
    bool open = true;
    if (!ImGui::BeginPopupModal(title.c_str(), &open,
                                ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings)) {
        if (t.Visible && !open) form.SoundTestAnswered(mrCancel); // closed by its frame
        return;
    }
    const bool appearing = ImGui::IsWindowAppearing();

    // Panel2: what the driver reports, the explanation and the question.
    ImGui::TextUnformatted(t.Label3.Caption.c_str());
    ImGui::SameLine();
    if (resources.Bold) ImGui::PushFont(resources.Bold);
    ImGui::TextUnformatted(t.LblSpeakertype.Caption.c_str());
    if (resources.Bold) ImGui::PopFont();
    ImGui::TextWrapped("%s", t.Label1.Caption.c_str());
    const float questionWidth = ImGui::CalcTextSize(t.Label2.Caption.c_str()).x;
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - questionWidth);
    ImGui::TextUnformatted(t.Label2.Caption.c_str());

    // Panel1: the answers, "Ja" with the focus whenever the question appears.
    ImGui::Separator();
    const float buttonWidth = 75;
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - 2 * buttonWidth - style.ItemSpacing.x);
    DrawButton(t.BtnJa, buttonWidth);
    if (appearing) ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    DrawButton(t.BtnNein, buttonWidth);
    if (!t.Visible) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

} // namespace setup
