// Drawing of the raster editor: tab bar, one tool bar per raster, the paint box of the active
// tab and the status bar. The pointer over the paint box goes to the model's pens; every
// picture comes from the model.
//
// Sections: the colour box · tool bars · frame.
#include "engine/QSceneView.h"

#include "engine/EditorView.h"
#include "engine/QScene.h"
#include "engine/gfxWrapper.h"
#include "engine/global.h"

#include <cstdio>
#include <imgui.h>
#include <optional>
#include <string>

namespace QSceneView {

namespace {

using Form = TQSceneForm;

// ---- The colour box: the standard and extended colours with their names -------------------

struct NamedColour {
    const char* Name;
    std::uint32_t Colour;
};
const NamedColour Colours[] = {
    {"Black", plat::Rgb(0, 0, 0)},
    {"Maroon", plat::Rgb(128, 0, 0)},
    {"Green", plat::Rgb(0, 128, 0)},
    {"Olive", plat::Rgb(128, 128, 0)},
    {"Navy", plat::Rgb(0, 0, 128)},
    {"Purple", plat::Rgb(128, 0, 128)},
    {"Teal", plat::Rgb(0, 128, 128)},
    {"Gray", plat::Rgb(128, 128, 128)},
    {"Silver", plat::Rgb(192, 192, 192)},
    {"Red", plat::Rgb(255, 0, 0)},
    {"Lime", plat::Rgb(0, 255, 0)},
    {"Yellow", plat::Rgb(255, 255, 0)},
    {"Blue", plat::Rgb(0, 0, 255)},
    {"Fuchsia", plat::Rgb(255, 0, 255)},
    {"Aqua", plat::Rgb(0, 255, 255)},
    {"White", plat::Rgb(255, 255, 255)},
    {"Money Green", plat::Rgb(192, 220, 192)},
    {"Sky Blue", plat::Rgb(166, 202, 240)},
    {"Cream", plat::Rgb(255, 251, 240)},
    {"Medium Gray", plat::Rgb(160, 160, 164)},
};

// The alpha is fixed at 255, so a colour stored without an alpha byte still shows.
ImU32 ImColour(std::uint32_t c) {
    return IM_COL32(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c), 255);
}

void Swatch(std::uint32_t colour) {
    // The position is read before Dummy, which reserves the square in the layout and moves the
    // cursor on. The draw list call takes no layout space itself. At a frame height of 20 the
    // coloured part is 14 pixels wide.
    const ImVec2 a = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    ImGui::Dummy(ImVec2(h, h));
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(a.x + 3, a.y + 3), ImVec2(a.x + h - 3, a.y + h - 3),
                                              ImColour(colour));
}

const char* ColourName(std::uint32_t colour) {
    // The alpha byte is set before the comparison, so a colour stored without it still finds its
    // name. A colour outside the table gives an empty caption.
    for (const auto& c : Colours)
        if (c.Colour == (colour | 0xFF000000u)) return c.Name;
    return "";
}

void ColorBox(Form& form) {
    Swatch(form.ColorBox1);
    ImGui::SameLine(0, 2);
    ImGui::SetNextItemWidth(110);
    // ImGui wants EndCombo only after a BeginCombo that returned true, hence the early return for
    // a closed list.
    if (!ImGui::BeginCombo("##ColorBox1", ColourName(form.ColorBox1), ImGuiComboFlags_HeightLarge)) return;
    for (const auto& c : Colours) {
        Swatch(c.Colour);
        ImGui::SameLine();
        if (ImGui::Selectable(c.Name, c.Colour == form.ColorBox1)) {
            form.ColorBox1 = c.Colour;
            form.ColorBox1Change();
        }
    }
    ImGui::EndCombo();
}

// ---- Tool bars --------------------------------------------------------------------------------

void Same() {
    ImGui::SameLine();
}

// A list whose choice runs handler.
void ListRun(Form& form, plat::ComboBox& list, const char* id, float width, void (Form::*handler)()) {
    // The list is drawn in any case; a null handler just means that nothing runs on a new choice.
    // The pen lists use this, as the form reads them when a block is painted.
    if (EditorView::List(list, id, width) && handler) (form.*handler)();
}

void Scaling(Form& form, Form::TrackBar& bar, std::string& label, plat::ComboBox& list, const char* barId,
             const char* listId, void (Form::*barChange)(), void (Form::*listChange)()) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Skalierung:");
    Same();
    ImGui::SetNextItemWidth(130);
    // The slider writes the model's Position directly and then runs the handler; its own number is
    // blanked by the empty format, and the label beside it shows the text. The list goes the other
    // way round: its handler sets Position.
    if (ImGui::SliderInt(barId, &bar.Position, bar.Min, bar.Max, "")) (form.*barChange)();
    Same();
    ImGui::SetNextItemWidth(28);
    ImGui::TextUnformatted(label.c_str());
    Same();
    ListRun(form, list, listId, 64, listChange);
}

void ToolBar(Form& form, int tab) {
    // A narrow window scrolls its tool bar sideways.
    ImGui::SetCursorPos(ImVec2(PaintLeft, 30));
    ImGui::BeginChild("##ToolBar", ImVec2(0, PaintTop - 30 - 2), false,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    if (ImGui::Button("Save")) form.SpeedButton3Click();
    Same();
    switch (tab) {
    case Form::TabSheet2:
        ColorBox(form);
        Same();
        ListRun(form, form.CBWalkTransparent, "##CBWalkTransparent", 120, &Form::ColorBox1Change);
        Same();
        ListRun(form, form.CBWalkPenWidth, "##CBWalkPenWidth", 105, nullptr);
        Same();
        // Only raises the request. The file is written at the end of Frame, after the user has
        // agreed to lose the objects.
        if (ImGui::Button("Save as ClickRaster")) form.AskSaveAsClickRaster();
        Same();
        if (ImGui::Button("Nach Oben schieben")) form.SBNachObenSchiebenClick();
        Same();
        if (ImGui::Button("Nach Unten schieben")) form.SBNachUntenSchiebenClick();
        break;
    case Form::TabSheetDepthRaster:
        Scaling(form, form.TB1, form.LblSkalierung, form.CBDepthSkalierung, "##TB1", "##CBDepthSkalierung",
                &Form::TB1Change, &Form::CBDepthSkalierungChage);
        Same();
        ListRun(form, form.CBDepthTransparent, "##CBDepthTransparent", 120, &Form::CBDepthTransparentChange);
        Same();
        ListRun(form, form.CBDepthPenWidth, "##CBDepthPenWidth", 100, nullptr);
        Same();
        if (ImGui::Button("Exp")) form.SpeedButton7Click();
        Same();
        if (ImGui::Button("Imp")) form.SpeedButton8Click();
        Same();
        if (ImGui::Button("All Change...")) form.SpeedButton1Click();
        break;
    case Form::TabSheetClickRaster:
        ListRun(form, form.CBClickTransparent, "##CBClickTransparent", 120, &Form::CBClickTransparentChange);
        Same();
        ListRun(form, form.CBClickPenWidth, "##CBClickPenWidth", 105, nullptr);
        Same();
        // The swatch shows the colour of the object id the pen will write, which is the list index
        // plus 1.
        Swatch(QScene::ClickColour(form.CBClickObjekt.ItemIndex + 1));
        ImGui::SameLine(0, 2);
        ListRun(form, form.CBClickObjekt, "##CBClickObjekt", 90, nullptr);
        break;
    case Form::TabSheetLightRaster:
        Scaling(form, form.TBLight, form.LblSkalierungLight, form.CBLightSkalierung, "##TBLight",
                "##CBLightSkalierung", &Form::TBLightChange, &Form::CBLightSkalierungChange);
        Same();
        ListRun(form, form.CBLightTransparent, "##CBLightTransparent", 120, &Form::CBLightTransparentChange);
        Same();
        ListRun(form, form.CBLightPenWidth, "##CBLightPenWidth", 100, nullptr);
        Same();
        if (ImGui::Button("Exp")) form.SpeedButton13Click();
        Same();
        if (ImGui::Button("Imp")) form.SpeedButton14Click();
        break;
    default:
        break;
    }
    // Needed on every path, since ImGui expects EndChild whatever BeginChild returned; the switch
    // must not return early.
    ImGui::EndChild();
}

// Why a view shows no scene: the hardware back end keeps no pictures for the editor, or the
// scene's background pictures are missing.
void BlackViewNote(const plat::Image& picture) {
    // An empty picture means that nothing has been composed yet, so there is no black view to
    // explain. The hardware case goes first, because there the background is missing for every
    // scene and not through a fault of this one.
    if (picture.Empty()) return;
    if (gfxWrapper::UseDirect3D)
        EditorView::ViewNote(EditorView::HardwareNote);
    else if (!QScene::BackgroundShown())
        EditorView::ViewNote("Die Hintergrundbilder dieser Szene fehlen (Näheres im Protokoll).");
}

// The input box of "All Change...".
void AllChangeBox(Form& form) {
    // Static because ImGui edits the buffer in place over many frames.
    static char text[32] = "-1";
    const char* title = "Alle Tiefenwerte ändern";
    // Runs once per request: while the popup is open the test fails, otherwise the text would be
    // reset to "-1" in each frame and typing would be impossible.
    if (form.AllChangeAsked && !ImGui::IsPopupOpen(title)) {
        ImGui::OpenPopup(title);
        std::snprintf(text, sizeof text, "-1");
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted("Bitte Offset eingeben");
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    const bool entered =
        ImGui::InputText("##Offset", text, sizeof text, ImGuiInputTextFlags_EnterReturnsTrue);
    // Two levels: the outer one says whether the user answered in this frame, the inner one is
    // empty for cancel. One level could not tell "cancelled" from "still typing".
    std::optional<std::optional<std::string>> answer;
    // Button stands before entered on purpose; the other way round, pressing Enter would skip
    // drawing the button in that frame.
    if (ImGui::Button("OK", ImVec2(80, 0)) || entered) answer = std::optional<std::string>(text);
    ImGui::SameLine();
    if (ImGui::Button("Abbrechen", ImVec2(80, 0))) answer = std::optional<std::string>();
    if (answer) {
        // AllChange also clears the request; without that the popup would open again in the next
        // frame.
        form.AllChange(*answer);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// ---- Frame ------------------------------------------------------------------------------------

struct State {
    EditorView::WindowState Window;
    EditorView::PaintBoxState Box;
    // -1 for both numbers makes the first frame count as changed, so the page is drawn and the
    // model's tab is selected.
    int Generation = -1;
    int ShownPage = -1;
};

// Never destroyed: its windows are closed by Close() while the display is there, not by a
// static destructor at exit, which may run after the display is gone.
State& View() {
    static State& state = *new State;
    return state;
}

const char* const TabCaptions[] = {"Test", "WalkRaster", "DepthRaster", "ClickRaster", "LightRaster"};

void Pens(Form& form, int tab, const EditorView::Pointer& p) {
    // On the test tab a drag is followed beyond the view while MoveCursor is set; without a drag
    // only moves inside it count.
    if (tab == Form::TabSheetTest) {
        if (p.Pressed >= 0 && p.RightOnly)
            form.PBTestMouseDown(true, p.X, p.Y);
        else if (p.Moved && (p.Inside || form.MoveCursor))
            form.PBTestMouseMove(p.RightOnly, p.X, p.Y);
        if (p.Released) form.PBTestMouseUp();
        return;
    }
    // A press takes precedence over a move in the same frame, so a stroke starts at the press and
    // draws no line from the pointer's earlier position. Once started, it is followed outside the
    // view as well, until the release.
    if (p.Pressed >= 0)
        form.RasterMouseDown(tab, p.Pressed, p.X, p.Y);
    else if (p.Moved && (p.Inside || QScene::RasterDrawing))
        form.RasterMouseMove(tab, p.FromX, p.FromY, p.X, p.Y);
    if (p.Released && QScene::RasterDrawing) form.RasterMouseUp(tab);
}

} // namespace

void Frame(Form& form) {
    State& s = View();
    if (!EditorView::Begin(s.Window, {form.Caption, form.ClientWidth, form.ClientHeight, 220, 180},
                           form.Visible))
        return;
    // A scene load replaced the background and the rasters.
    if (s.Generation != QScene::UnlockedGeneration || s.Window.JustOpened) {
        s.Generation = QScene::UnlockedGeneration;
        form.ShowActivePage();
    }
    // The tab ImGui shows follows the model's ActivePage; a tab the user opens becomes the
    // model's, and showing it draws it.
    if (ImGui::BeginTabBar("##PageControl1")) {
        int open = -1;
        for (int tab = 0; tab < 5; ++tab) {
            // Selection is forced only while ImGui lags behind the model. Forcing it in every
            // frame would override the tab the user has just clicked.
            const bool select = tab == form.ActivePage && s.ShownPage != form.ActivePage;
            if (ImGui::BeginTabItem(TabCaptions[tab], nullptr, select ? ImGuiTabItemFlags_SetSelected : 0)) {
                open = tab;
                ImGui::EndTabItem();
            }
        }
        ImGui::EndTabBar();
        if (form.ActivePage != Form::TabSheetTest) {
            // Which button erases follows the control orientation: said at the tab row's end.
            const char* erase = global::GameConfig.SecondaryButton == 0 ? "Löschen: linke Maustaste"
                                                                        : "Löschen: rechte Maustaste";
            ImGui::SameLine(ImGui::GetWindowWidth() - ImGui::CalcTextSize(erase).x - 12);
            ImGui::TextDisabled("%s", erase);
        }
        if (open >= 0 && open != s.ShownPage) {
            // Tells a user's click from a change by the model. If shown and active page agreed,
            // the new tab is a click and the model follows. If ActivePage was set to 3 while 1 was
            // shown, ImGui is just catching up, so only ShownPage is updated and the model's
            // choice stands.
            if (open != form.ActivePage && s.ShownPage == form.ActivePage) {
                form.ActivePage = open;
                form.ShowPage(open);
            }
            s.ShownPage = open;
        }
    }
    // Read after the tab bar, which may have changed it in this frame.
    const int tab = form.ActivePage;
    ToolBar(form, tab);
    ImGui::SetCursorPos(ImVec2(PaintLeft, PaintTop));
    const plat::Image& picture = form.PaintBox(tab);
    // Composes a page that has not been drawn so far, so that the paint box below has a picture to
    // show.
    if (picture.Empty()) form.ShowPage(tab);
    // The view scrolls inside the window when the window is smaller than it.
    ImGui::BeginChild("##ScrollBox", ImVec2(0, -EditorView::StatusBarHeight() - 2), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    // The key changes with the picture and with the tab. Tabs run from 0 to 4, so a factor of 8
    // keeps the pairs apart: revision 5 on tab 2 gives 42, and no other pair does.
    const EditorView::Pointer p =
        EditorView::PaintBox(s.Window, s.Box, form.PaintBox(tab), form.PaintRevision * 8 + tab);
    BlackViewNote(form.PaintBox(tab));
    ImGui::EndChild();
    // Runs after the picture was handed over, so a stroke becomes visible in the next frame, while
    // the status bar below already shows this frame's pointer.
    Pens(form, tab, p);
    const std::string scene =
        form.SaveNote.empty() ? form.SceneTitle() : form.SceneTitle() + " - " + form.SaveNote;
    EditorView::StatusBar(
        {{form.StatusBar1[0], 200}, {form.StatusBar1[1], 110}, {form.StatusBar1[2], 300}, {scene, 0}});
    AllChangeBox(form);
    // The question yields nothing until it is answered; the file is replaced only on an explicit
    // yes.
    if (const auto yes = EditorView::Question(
            "Klickdatei ersetzen?",
            "Die Klickdatei von " + form.SceneTitle() +
                " durch das Laufraster ersetzen? Alle Objekte der Klickdatei gehen verloren.",
            form.SaveAsClickRasterAsked);
        yes && *yes)
        form.SBSaveAsClickRasterClick();
    EditorView::MessageBox(form.Messages);
    EditorView::End(s.Window);
}

void Close() {
    // Assigning a fresh State also resets the generation and the shown page, so a later Frame
    // starts as the first one did.
    View() = State{};
}

} // namespace QSceneView
