// Drawing of the animation preview: its two flat buttons, the scene with the frame in a
// scrolling paint box, and the position in the status bar; right-dragging places the frame.
#include "engine/QAnimationPlayerView.h"

#include "engine/EditorView.h"
#include "engine/QAnimationPlayer.h"
#include "engine/gfxWrapper.h"
#include "engine/rm.h"

#include <imgui.h>

namespace QAnimationPlayerView {

namespace {

struct State {
    EditorView::WindowState Window;
    EditorView::PaintBoxState Box;
};

// Never destroyed: its windows are closed by Close() while the display is there, not by a
// static destructor at exit, which may run after the display is gone.
State& View() {
    static State& state = *new State;
    return state;
}

// A frame of the animation shown has no picture: its file was missing or unreadable.
bool FramesMissing() {
    const TObjectAnimation& a = QAnimationPlayer::PreviewAnimation;
    for (int k = 0; k < a.FrameCount && k < static_cast<int>(a.Frames.size()); ++k) {
        const int slot = a.Frames[static_cast<std::size_t>(k)].Picture;
        if (slot < 0 || slot >= static_cast<int>(rm::TextureSlots.size()) ||
            rm::TextureSlots[slot].Bitmap().Empty())
            return true;
    }
    return false;
}

} // namespace

void Frame(TQAnimationPlayerForm& form, plat::Tick now) {
    form.DoTimer(now);
    State& s = View();
    if (!EditorView::Begin(s.Window, {form.Caption, form.ClientWidth, form.ClientHeight, 1100, 180},
                           form.Visible))
        return;
    if (s.Window.JustOpened || form.PBTest.Empty()) form.TabSheet1Show();
    if (ImGui::BeginTabBar("##PageControl1")) {
        if (ImGui::BeginTabItem("Test")) {
            if (ImGui::Button("o", ImVec2(24, 0))) form.SpeedButton2Click();
            ImGui::SameLine();
            if (ImGui::Button(">", ImVec2(24, 0))) form.SpeedButton1Click();
            ImGui::BeginChild("##ScrollBox", ImVec2(0, -EditorView::StatusBarHeight() - 2), false,
                              ImGuiWindowFlags_HorizontalScrollbar);
            const EditorView::Pointer p =
                EditorView::PaintBox(s.Window, s.Box, form.PBTest, form.PaintRevision);
            if (gfxWrapper::UseDirect3D)
                EditorView::ViewNote(EditorView::HardwareNote);
            else if (FramesMissing())
                EditorView::ViewNote("Bilder dieser Animation fehlen (Näheres im Protokoll).");
            if (p.Pressed >= 0 && p.RightOnly)
                form.PBTestMouseDown(true, p.X, p.Y);
            else if (p.Moved && (p.Inside || form.MoveCursor))
                form.PBTestMouseMove(p.RightOnly, p.X, p.Y);
            if (p.Released) form.PBTestMouseUp();
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    EditorView::StatusBar({{form.StatusBar1[0], 200}, {form.StatusBar1[1], 0}});
    EditorView::MessageBox(form.Messages);
    EditorView::End(s.Window);
}

void Close() {
    View() = State{};
}

} // namespace QAnimationPlayerView
