// Drawing of the object inspector: CBObjects at the top, the tabs "Eigenschaften" and
// "Ereignisse" below, the properties page of the kind last chosen.
#include "engine/QObjektInspektorView.h"

#include "engine/EditorView.h"
#include "engine/QObjektInspektor.h"
#include "engine/QScene.h"
#include "engine/mainView.h"
#include "engine/rm.h"
#include "engine/storage.h"

#include <imgui.h>

namespace QObjektInspektorView {

namespace {

// Never destroyed: its window is closed by Close() while the display is there, not by a
// static destructor at exit, which may run after the display is gone.
EditorView::WindowState& View() {
    static EditorView::WindowState& state = *new EditorView::WindowState;
    return state;
}

void Field(const char* caption) {
    static char empty[2] = "";
    ImGui::TextUnformatted(caption);
    ImGui::SetNextItemWidth(-1);
    ImGui::PushID(caption);
    ImGui::InputText("##field", empty, sizeof empty, ImGuiInputTextFlags_ReadOnly);
    ImGui::PopID();
}

void Properties(TQObjektInspektorForm& form) {
    if (form.PageControl2 == TQObjektInspektorForm::TabSheetEigenschaftenQAnimation) {
        for (const char* caption : {"AlphaChannel-Filename", "Name", "Filename", "Delay / FPS"})
            Field(caption);
        static int loop = 0;
        const char* loops[] = {"True", "False"};
        ImGui::TextUnformatted("Loop");
        ImGui::SetNextItemWidth(-1);
        ImGui::Combo("##Loop", &loop, loops, 2);
        for (const char* caption : {"FrameHeight", "FrameWidth"})
            Field(caption);
    } else {
        for (const char* caption : {"Background-Filename", "Name"})
            Field(caption);
        if (ImGui::Button("Go")) form.Button1Click();
    }
}

} // namespace

void Frame(TQObjektInspektorForm& form) {
    bool closed = false;
    if (!EditorView::Begin(View(), {form.Caption, form.ClientWidth, form.ClientHeight, 10, form.Top},
                           form.Visible, &closed))
        return;
    if (closed) form.FormCloseQuery();
    static bool askDrop = false;
    static int previous = -1;
    const int before = form.CBObjects.ItemIndex;
    const bool scene = form.CBObjects.Text.ends_with(":QScene");
    if (EditorView::List(form.CBObjects, "##CBObjects", -1)) {
        if (QSceneForm.Dirty && form.CBObjects.Text.ends_with(":QScene")) {
            askDrop = true;
            previous = before;
        } else {
            form.CBObjectsChange();
        }
    } else if (!askDrop && (scene || form.CBObjects.ItemIndex < 0) && rm::CurrentScene >= 0 &&
               rm::CurrentScene < StorageForm.SGQScene.RowCount()) {
        // A scene entry shows the scene loaded, however it came to be loaded.
        EditorView::Select(form.CBObjects, StorageForm.SGQScene.Cell(1, rm::CurrentScene) + "   :QScene");
    }
    if (ImGui::IsItemHovered() && !form.CBObjects.Text.empty())
        ImGui::SetTooltip("%s", form.CBObjects.Text.c_str());
    if (const auto yes = EditorView::Question("Änderungen verwerfen?", mainView::DropQuestion(), askDrop)) {
        if (*yes)
            form.CBObjectsChange();
        else
            form.CBObjects.Select(previous);
    }
    if (ImGui::BeginTabBar("##PageControl1")) {
        if (ImGui::BeginTabItem("Eigenschaften")) {
            ImGui::BeginChild("##ScrollBox", ImVec2(0, -EditorView::StatusBarHeight() - 4));
            Properties(form);
            ImGui::EndChild();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Ereignisse")) ImGui::EndTabItem();
        ImGui::EndTabBar();
    }
    static const std::string empty;
    EditorView::StatusBar({{empty, 0}});
    EditorView::End(View());
}

void Close() {
    View() = EditorView::WindowState{};
}

} // namespace QObjektInspektorView
