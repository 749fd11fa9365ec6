// The editor windows' shared drawing: window life, lists, paint boxes, status bars, messages.
#include "engine/EditorView.h"

#include "plat/log.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>

namespace EditorView {

constexpr std::uint32_t Background = 0x1E1E1E;

void Style() {
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = style.FrameRounding = style.GrabRounding = style.TabRounding = 0;
    style.WindowBorderSize = 0;
    style.ItemSpacing = ImVec2(6, 4);
    plat::ui::AddFont(13);
}

bool Begin(WindowState& s, const Placement& p, bool& visible, bool* closed) {
    if (!visible) {
        if (s.Window && s.Window->Shown()) s.Window->Hide();
        return false;
    }
    if (!s.Window) {
        if (s.Failed) return false;
        std::string error;
        s.Window = plat::ui::Window::Open({.Title = p.Title,
                                           .Width = p.Width,
                                           .Height = p.Height,
                                           .KeepCursor = true,
                                           .Placed = true,
                                           .Left = p.Left,
                                           .Top = p.Top},
                                          &error);
        if (!s.Window) {
            s.Failed = true;
            plat::Warning("the editor window \"" + p.Title + "\" cannot be shown: " + error);
            return false;
        }
        Style();
        s.JustOpened = true;
    }
    if (s.Window->TakeCloseRequest()) {
        if (closed) {
            *closed = true;
        } else {
            visible = false;
            s.Window->Hide();
            return false;
        }
    }
    if (!s.Window->Shown()) {
        s.Window->Show();
        s.JustOpened = true;
    }
    s.Window->TakeActivated();
    s.Window->BeginFrame();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##Editor", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    return true;
}

void End(WindowState& s) {
    ImGui::End();
    s.Window->EndFrame(Background);
    s.JustOpened = false;
}

bool List(plat::ComboBox& list, const char* id, float width) {
    ImGui::SetNextItemWidth(width);
    if (!ImGui::BeginCombo(id, list.Text.c_str(), ImGuiComboFlags_HeightLarge)) return false;
    int chosen = -1;
    for (int i = 0; i < list.Count(); ++i) {
        const bool selected = i == list.ItemIndex;
        ImGui::PushID(i);
        if (ImGui::Selectable(list.Item(i).c_str(), selected)) chosen = i;
        ImGui::PopID();
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
    if (chosen < 0) return false;
    list.Select(chosen);
    return true;
}

Pointer PaintBox(WindowState& s, PaintBoxState& box, const plat::Image& picture, int revision) {
    if (box.Revision != revision || !box.Texture) {
        if (box.Texture) s.Window->DestroyTexture(box.Texture);
        box.Texture = s.Window->CreateTexture(picture);
        box.Revision = revision;
    }
    const ImVec2 size(float(std::max(picture.Width, 1)), float(std::max(picture.Height, 1)));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    if (box.Texture)
        ImGui::Image(box.Texture, size);
    else
        ImGui::Dummy(size);
    const ImGuiIO& io = ImGui::GetIO();
    Pointer p;
    p.Inside = ImGui::IsItemHovered();
    p.X = int(std::floor(io.MousePos.x - origin.x));
    p.Y = int(std::floor(io.MousePos.y - origin.y));
    p.Moved = ImGui::IsMousePosValid() && (p.X != box.LastX || p.Y != box.LastY);
    p.FromX = box.LastX;
    p.FromY = box.LastY;
    box.LastX = p.X;
    box.LastY = p.Y;
    if (p.Inside)
        for (int b = 0; b < 2; ++b)
            if (ImGui::IsMouseClicked(b)) p.Pressed = b;
    p.Released = ImGui::IsMouseReleased(0) || ImGui::IsMouseReleased(1);
    p.RightOnly = ImGui::IsMouseDown(1) && !ImGui::IsMouseDown(0) && !ImGui::IsMouseDown(2) && !io.KeyCtrl &&
                  !io.KeyShift && !io.KeyAlt;
    return p;
}

float StatusBarHeight() {
    return ImGui::GetFrameHeight() + 2;
}

void StatusBar(const std::vector<Panel>& panels) {
    const ImGuiIO& io = ImGui::GetIO();
    const float h = StatusBarHeight(), top = io.DisplaySize.y - h;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(0, top), ImVec2(io.DisplaySize.x, io.DisplaySize.y),
                        IM_COL32(45, 45, 48, 255));
    float x = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const float w = i + 1 == panels.size() ? io.DisplaySize.x - x : panels[i].Width;
        ImGui::SetCursorScreenPos(ImVec2(x + 4, top + (h - ImGui::GetFontSize()) / 2));
        ImGui::PushClipRect(ImVec2(x, top), ImVec2(x + w - 2, top + h), true);
        ImGui::TextUnformatted(panels[i].Text.c_str());
        ImGui::PopClipRect();
        x += w;
        draw->AddLine(ImVec2(x - 1, top + 2), ImVec2(x - 1, top + h - 2), IM_COL32(90, 90, 90, 255));
    }
}

void MessageBox(std::vector<std::string>& messages) {
    if (messages.empty()) return;
    if (!ImGui::IsPopupOpen("Meldung")) ImGui::OpenPopup("Meldung");
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("Meldung", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::PushTextWrapPos(ImGui::GetIO().DisplaySize.x * 0.8f);
        ImGui::TextUnformatted(messages.front().c_str());
        ImGui::PopTextWrapPos();
        if (ImGui::Button("OK", ImVec2(80, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) {
            messages.erase(messages.begin());
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

} // namespace EditorView
