// Drawing of the editor shell, and the frame that draws all editor windows in turn.
#include "engine/mainView.h"

#include "engine/EditorView.h"
#include "engine/QAnimationPlayer.h"
#include "engine/QAnimationPlayerView.h"
#include "engine/QObjektInspektor.h"
#include "engine/QObjektInspektorView.h"
#include "engine/QScene.h"
#include "engine/QSceneView.h"
#include "engine/gfxDisplay.h"
#include "engine/global.h"
#include "engine/main.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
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
    bool AskDrop = false;   // a scene was chosen while the raster editor holds unsaved edits
    int PreviousScene = -1; // the chooser's entry before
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
    if (ImGui::Button("> Game2 <")) {
        // Beside the editor windows, as far as the screen has room.
        if (!global::GameConfig.FullScreen) {
            plat::Window& game = gfxDisplay::GameWindow();
            if (!game.Visible()) {
                const EditorView::Rect at = EditorView::PlaceBeside(800, 600);
                game.SetPosition({at.Left, at.Top});
            }
        }
        form.Button3Click();
    }
    ImGui::SameLine(0, 24);
    if (ImGui::Button("FullScreen")) QGame2Form.Button2Click();
    ImGui::SameLine();
    ImGui::Checkbox("Hilfe-Icon setzen", &form.HelpIconPen);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Ein Klick ins Spielfenster legt das Hilfe-Icon des Hotspots dort fest");

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Szene");
    ImGui::SameLine();
    plat::ComboBox& scenes = QGame2Form.CBScenes;
    const int before = scenes.ItemIndex;
    if (EditorView::List(scenes, "##CBScenes", 220)) {
        if (QSceneForm.Dirty) {
            s.AskDrop = true;
            s.PreviousScene = before;
        } else {
            QGame2Form.CBScenesChange();
        }
    } else if (!s.AskDrop && rm::CurrentScene >= 0 && rm::CurrentScene < StorageForm.SGQScene.RowCount()) {
        // The chooser shows the scene loaded, however it came to be loaded.
        EditorView::Select(scenes, StorageForm.SGQScene.Cell(1, rm::CurrentScene));
    }
    ImGui::SameLine();
    ImGui::TextDisabled("%d Zeilen in der Warteschlange", QGame2Form.LBActionScripts.Count());

    const plat::ListBox& queue = QGame2Form.LBActionScripts;
    ImGui::BeginChild("##LBActionScripts", ImVec2(0, 0), true);
    for (int i = 0; i < queue.Count(); ++i)
        ImGui::TextUnformatted(queue.Item(i).c_str());
    ImGui::EndChild();
    if (const auto yes = EditorView::Question("Änderungen verwerfen?", mainView::DropQuestion(), s.AskDrop)) {
        if (*yes)
            QGame2Form.CBScenesChange();
        else
            scenes.Select(s.PreviousScene);
    }
    EditorView::MessageBox(form.Messages);
    EditorView::End(s.Window);
}

} // namespace

std::string DropQuestion() {
    return "Die Änderungen an den Rastern von " + QSceneForm.SceneTitle() +
           " sind nicht gespeichert und gehen mit dem Laden einer anderen Szene verloren. Trotzdem laden?";
}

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
