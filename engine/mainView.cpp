// Drawing of the editor shell, and the frame that draws all editor windows in turn.
#include "engine/mainView.h"

#include "engine/EditorView.h"
#include "engine/QAnimationPlayer.h"
#include "engine/QAnimationPlayerView.h"
#include "engine/QObjektInspektor.h"
#include "engine/QObjektInspektorView.h"
#include "engine/QScene.h"
#include "engine/QSceneView.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/storage.h"
#include "engine/storageView.h"
#include "plat/clock.h"

#include <chrono>
#include <imgui.h>
#include <thread>

namespace mainView {

namespace {

struct State {
    EditorView::WindowState Window;
    bool Bordered = true;
    plat::Tick LastFrame = 0;
    bool Drawn = false;
};

// Never destroyed: its windows are closed by Close() while the display is there, not by a
// static destructor at exit, which may run after the display is gone.
State& View() {
    static State& state = *new State;
    return state;
}

void Shell(TMainForm& form) {
    State& s = View();
    bool closed = false;
    if (!EditorView::Begin(s.Window, {form.Caption, form.Width, form.Height, form.Left, form.Top},
                           form.Visible, &closed))
        return;
    if (closed) MessageLoop().Quit();
    if (form.Borderless && s.Bordered) {
        s.Bordered = false;
        s.Window.Window->SetBordered(false);
        s.Window.Window->SetPosition(form.Left, form.Top);
    }
    if (ImGui::Button("Storage")) form.Button1Click();
    ImGui::SameLine();
    if (ImGui::Button("> Game2 <")) form.Button3Click();
    ImGui::SameLine(0, 24);
    if (ImGui::Button("FullScreen")) QGame2Form.Button2Click();
    ImGui::SameLine();
    ImGui::Checkbox("Hilfe-Icon setzen", &form.HelpIconPen);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Ein Klick ins Spielfenster legt das Hilfe-Icon des Hotspots dort fest");

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Szene");
    ImGui::SameLine();
    if (EditorView::List(QGame2Form.CBScenes, "##CBScenes", 220)) QGame2Form.CBScenesChange();
    ImGui::SameLine();
    ImGui::TextDisabled("%d Zeilen in der Warteschlange", QGame2Form.LBActionScripts.Count());

    const plat::ListBox& queue = QGame2Form.LBActionScripts;
    ImGui::BeginChild("##LBActionScripts", ImVec2(0, 0), true);
    for (int i = 0; i < queue.Count(); ++i)
        ImGui::TextUnformatted(queue.Item(i).c_str());
    ImGui::EndChild();
    EditorView::MessageBox(form.Messages);
    EditorView::End(s.Window);
}

} // namespace

void EditorFrame() {
    State& s = View();
    const plat::Tick now = plat::GetTickCount();
    if (s.Drawn && now - s.LastFrame < 20) return;
    s.Drawn = true;
    s.LastFrame = now;
    Shell(MainForm);
    QObjektInspektorView::Frame(QObjektInspektorForm);
    QSceneView::Frame(QSceneForm);
    QAnimationPlayerView::Frame(QAnimationPlayerForm, now);
    storageView::Frame(StorageForm);
    plat::ui::SetMoveCursor(QSceneForm.MoveCursor || QAnimationPlayerForm.MoveCursor);
}

void EditorIdle() {
    EditorFrame();
    // Nothing else runs before the game starts: no need to spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void Close() {
    View() = State{};
    QObjektInspektorView::Close();
    QSceneView::Close();
    QAnimationPlayerView::Close();
    storageView::Close();
}

} // namespace mainView
