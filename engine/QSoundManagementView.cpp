// Drawing of the sound-management window: the five lists at the top, the "Max-Volume" block of
// four vertical volume bars with their meters (and the position bars of the two pairs), and
// "Save". Every control is drawn from the model; a change goes to the model's handler, which
// runs the rules. The window has a fixed layout in the model's client size.
//
// Sections: controls · the window's face · frame.
#include "engine/QSoundManagementView.h"

#include "engine/EditorView.h"
#include "engine/QSoundManagement.h"
#include "plat/log.h"
#include "plat/ui.h"

#include <algorithm>
#include <imgui.h>
#include <memory>
#include <string>

namespace QSoundManagementView {

namespace {

using Form = TQSoundManagementForm;

constexpr float Pad = 8;
constexpr float OtherWidth = 160; // the "other" list leaves room for "Play"
constexpr float VolumeTop = ListTop + 5 * RowHeight + 8;
constexpr float BarTop = VolumeTop + 38, BarHeight = 130;
constexpr float ColumnWidth = 72;
constexpr std::uint32_t Background = 0x1E1E1E;

// ---- Controls ---------------------------------------------------------------------------

void TextAt(float x, float y, const std::string& text) {
    ImGui::SetCursorPos(ImVec2(x, y));
    ImGui::TextUnformatted(text.c_str());
}

// A drop-down list. The chosen entry is taken after the list is drawn: its handler may refill
// the lists (a scene change does).
void List(Form& form, plat::ComboBox& list, const char* id, float width, void (Form::*change)()) {
    if (EditorView::List(list, id, width)) (form.*change)();
}

// A volume scroll bar: loud at the top, where the position is at its minimum.
void VolumeBar(Form::ScrollBar& bar, const char* id) {
    int value = bar.Max + bar.Min - bar.Position();
    if (ImGui::VSliderInt(id, ImVec2(16, BarHeight), &value, bar.Min, bar.Max, ""))
        bar.SetPosition(bar.Max + bar.Min - value);
}

// A level meter: a bar of its colour rising from the bottom.
void LevelMeter(const Form::Meter& meter) {
    const ImVec2 a = ImGui::GetCursorScreenPos();
    const ImVec2 b(a.x + 8, a.y + BarHeight);
    ImGui::Dummy(ImVec2(b.x - a.x, b.y - a.y));
    const float top = b.y - BarHeight * std::clamp(meter.Position, 0, 100) / 100.0f;
    const std::uint32_t c = meter.BarColor;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(a, b, IM_COL32(0, 0, 0, 255));
    draw->AddRectFilled(ImVec2(a.x, top), b, IM_COL32(c >> 16 & 255, c >> 8 & 255, c & 255, 255));
    draw->AddRect(a, b, ImGui::GetColorU32(ImGuiCol_Border));
}

// A thin position bar in seconds, the start at the top. While it is held the idle update leaves
// it alone; letting go seeks its record.
void PositionBar(Form& form, Form::TrackBar& bar, const char* id) {
    int value = bar.Max + bar.Min - bar.Position;
    if (ImGui::VSliderInt(id, ImVec2(8, BarHeight), &value, bar.Min, bar.Max, ""))
        bar.Position = bar.Max + bar.Min - value;
    if (ImGui::IsItemActivated()) form.TrackBarMouseDown();
    if (ImGui::IsItemDeactivated()) form.TrackBarMouseUp(bar);
}

// ---- The window's face ------------------------------------------------------------------

void DrawLists(Form& form) {
    struct Row {
        const char* Caption;
        plat::ComboBox& List;
        const char* Id;
        void (Form::*Change)();
    };
    const Row rows[] = {
        {"Scene", form.CBScenes, "##CBScenes", &Form::CBScenesChange},
        {"Music", form.CBMusic, "##CBMusic", &Form::CBMusicChange},
        {"Ambience", form.CBAmbience, "##CBAmbience", &Form::CBAmbienceChange},
        {"Steps", form.CBSteps, "##CBSteps", &Form::CBStepsChange},
        {"other", form.CBOther, "##CBOther", &Form::CBOtherChange},
    };
    for (int i = 0; i < 5; ++i) {
        const Row& r = rows[i];
        const float y = ListTop + i * RowHeight;
        ImGui::SetCursorPos(ImVec2(Pad, y));
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(r.Caption);
        ImGui::SetCursorPos(ImVec2(ListLeft, y));
        List(form, r.List, r.Id, &r.List == &form.CBOther ? OtherWidth : ListWidth, r.Change);
    }
    ImGui::SetCursorPos(ImVec2(ListLeft + OtherWidth + 6, ListTop + 4 * RowHeight));
    if (ImGui::Button("Play##BtnPlay", ImVec2(ListWidth - OtherWidth - 6, 0))) form.BtnPlayClick();
}

void DrawVolumes(Form& form) {
    TextAt(Pad, VolumeTop, "Max-Volume");
    struct Column {
        Form::ScrollBar& Bar;
        const char* BarId;
        const std::string& Volume;
        const Form::Meter& Meter;
        const char* Caption;
        Form::TrackBar* Positions[2];
    };
    const Column columns[] = {
        {form.SBMusic,
         "##SBMusic",
         form.LblVolumeMusic,
         form.LMDProgressMusic,
         "Music",
         {&form.TBMusic1, &form.TBMusic2}},
        {form.SBAmb,
         "##SBAmb",
         form.LblVolumeAmb,
         form.LMDProgressAmbience,
         "Amb",
         {&form.TBAmb1, &form.TBAmb2}},
        {form.SBSteps, "##SBSteps", form.LblVolumeSteps, form.LMDProgressSteps, "Steps", {}},
        {form.SBOther, "##SBOther", form.LblVolumeOther, form.LMDProgressOther, "other", {}},
    };
    static const char* const PositionIds[2][2] = {{"##TBMusic1", "##TBMusic2"}, {"##TBAmb1", "##TBAmb2"}};
    for (int c = 0; c < 4; ++c) {
        const Column& col = columns[c];
        const float x = Pad + c * ColumnWidth;
        TextAt(x, BarTop - 18, col.Volume);
        ImGui::SetCursorPos(ImVec2(x, BarTop));
        VolumeBar(col.Bar, col.BarId);
        ImGui::SetCursorPos(ImVec2(x + 20, BarTop));
        LevelMeter(col.Meter);
        for (int p = 0; p < 2 && col.Positions[p]; ++p) {
            ImGui::SetCursorPos(ImVec2(x + 32 + p * 12, BarTop));
            PositionBar(form, *col.Positions[p], PositionIds[c][p]);
        }
        TextAt(x, BarTop + BarHeight + 6, col.Caption);
    }
}

void DrawForm(Form& form) {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##SoundManagement", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    DrawLists(form);
    DrawVolumes(form);
    ImGui::SetCursorPos(
        ImVec2(io.DisplaySize.x - Pad - 60, io.DisplaySize.y - Pad - ImGui::GetFrameHeight()));
    if (ImGui::Button("Save##BtnSave", ImVec2(60, 0))) form.BtnSaveClick();
    ImGui::End();
}

// ---- Frame ------------------------------------------------------------------------------

struct State {
    std::unique_ptr<plat::ui::Window> Window;
    bool Failed = false;
};

// Never destroyed: its windows are closed by Close() while the display is there, not by a
// static destructor at exit, which may run after the display is gone.
State& View() {
    static State& state = *new State;
    return state;
}

bool Open(const Form& form, State& s) {
    if (s.Failed) return false;
    std::string error;
    s.Window = plat::ui::Window::Open(
        {.Title = form.Caption, .Width = form.ClientWidth, .Height = form.ClientHeight, .ToolWindow = true},
        &error);
    if (!s.Window) {
        s.Failed = true;
        plat::Warning("the sound-management window cannot be shown: " + error);
        return false;
    }
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = style.FrameRounding = style.GrabRounding = 0;
    style.WindowBorderSize = 0;
    plat::ui::AddFont(13);
    return true;
}

} // namespace

void Frame(Form& form) {
    State& s = View();
    if (!form.Visible) {
        if (s.Window && s.Window->Shown()) s.Window->Hide();
        return;
    }
    if (!s.Window && !Open(form, s)) return;
    if (s.Window->TakeCloseRequest()) {
        form.Visible = false;
        s.Window->Hide();
        return;
    }
    if (!s.Window->Shown()) s.Window->Show();
    if (s.Window->TakeActivated()) form.FormActivate();
    s.Window->BeginFrame();
    DrawForm(form);
    s.Window->EndFrame(Background);
}

void Close() {
    View() = State{};
}

} // namespace QSoundManagementView
