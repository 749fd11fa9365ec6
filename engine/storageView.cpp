// Drawing of the table window: a tab per grid with its rows numbered from 0, only the rows in
// sight drawn, so the large action and dialog grids scroll smoothly.
#include "engine/storageView.h"

#include "engine/EditorView.h"
#include "engine/storage.h"

#include <imgui.h>

namespace storageView {

namespace {

// Never destroyed: its window is closed by Close() while the display is there, not by a
// static destructor at exit, which may run after the display is gone.
EditorView::WindowState& View() {
    static EditorView::WindowState& state = *new EditorView::WindowState;
    return state;
}

void Grid(const TStringGrid& grid) {
    const int cols = grid.ColCount() + 1;
    const ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollX |
                                  ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable |
                                  ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("##grid", cols, flags, ImVec2(0, -ImGui::GetFrameHeightWithSpacing() - 4))) return;
    ImGui::TableSetupScrollFreeze(1, 1);
    ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, 40);
    for (int c = 0; c < grid.ColCount(); ++c)
        ImGui::TableSetupColumn(std::to_string(c).c_str(), ImGuiTableColumnFlags_WidthFixed, 110);
    ImGui::TableHeadersRow();
    ImGuiListClipper clipper;
    clipper.Begin(grid.RowCount());
    while (clipper.Step())
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::TextDisabled("%d", r);
            for (int c = 0; c < grid.ColCount(); ++c) {
                ImGui::TableSetColumnIndex(c + 1);
                const std::string& cell = grid.Cell(c, r);
                ImGui::TextUnformatted(cell.c_str());
                if (!cell.empty() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", cell.c_str());
            }
        }
    ImGui::EndTable();
}

} // namespace

void Frame(TStorageForm& form) {
    if (!EditorView::Begin(View(), {form.Caption, 1000, 700, 40, 40}, form.Visible)) return;
    const struct {
        const char* Caption;
        const TStringGrid& Grid;
    } pages[] = {{"QScene", form.SGQScene},           {"QObject", form.SGQObject},
                 {"QWaypoint", form.SGQWaypoint},     {"QHotSpotList", form.SGQHotSpotList},
                 {"QActionList", form.SGQActionList}, {"QPersonList", form.SGQPersonList},
                 {"QAnimation", form.SGQAnimation},   {"QHotspot", form.SGQHotspot},
                 {"QDialog", form.SGDialog}};
    if (ImGui::BeginTabBar("##Pages")) {
        for (const auto& page : pages)
            if (ImGui::BeginTabItem(page.Caption)) {
                Grid(page.Grid);
                ImGui::EndTabItem();
            }
        ImGui::EndTabBar();
    }
    ImGui::SetCursorPosX(ImGui::GetIO().DisplaySize.x - 90);
    if (ImGui::Button("OK", ImVec2(80, 0))) form.Button1Click();
    EditorView::End(View());
}

void Close() {
    View() = EditorView::WindowState{};
}

} // namespace storageView
