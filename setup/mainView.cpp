// Drawing of the setup window's two faces: the wizard pages and the tabbed settings page. Each
// control is drawn from its model with its caption as the visible text and its name as the id;
// a click goes to the model, which runs the rules.
//
// Sections: control helpers · settings tabs · wizard pages · window frame.
#include "setup/SetupView.h"

#include <algorithm>
#include <imgui.h>
#include <string>
#include <vector>

namespace setup {

namespace {

// Draws one frame from the model in immediate mode: DrawMainForm covers the viewport with a single
// window, picks the wizard or the settings page by NotebookMain, then adds the sound-test dialog
// and a waiting message. Widgets show the model's values and hand clicks back through UserClick.
// The drop-down lists and the tab bar are the exception and write their index directly. One piece
// of state is kept here between frames, the tab last seen by PageControl1.
constexpr float Pad = 8;
constexpr float BarHeight = 36; // the button bar at the bottom of either face
constexpr float PictureHeight = 80;
const ImVec4 LinkColour(0.0f, 0.2f, 0.8f, 1.0f);

// ---- Control helpers ------------------------------------------------------------------------------

std::string Id(const plat::Control& c) {
    // ImGui takes the identity from the part beginning with ###, so a new caption leaves the
    // widget the same one: "Weiter" and "Akzeptieren" both belong to BtnWizardWeiter. It also
    // keeps twins with equal captions apart.
    return c.Caption + "###" + c.Name;
}

void Radio(plat::RadioButton& rb) {
    if (!rb.Visible) return;
    ImGui::BeginDisabled(!rb.Enabled);
    // The return value reports a click, not a new state; what becomes checked is decided in the
    // model.
    if (ImGui::RadioButton(Id(rb).c_str(), rb.Checked())) rb.UserClick();
    ImGui::EndDisabled();
}

void Check(plat::CheckBox& cb) {
    if (!cb.Visible) return;
    ImGui::BeginDisabled(!cb.Enabled);
    // ImGui toggles this copy, which is then dropped. UserClick makes the change in the model, and
    // the next frame shows it.
    bool value = cb.Checked();
    if (ImGui::Checkbox(Id(cb).c_str(), &value)) cb.UserClick();
    ImGui::EndDisabled();
}

// A drop-down list with its caption as the label on the left.
void DropDown(plat::DropDownList& list, float labelWidth) {
    if (!list.Visible) return;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(list.Caption.c_str());
    ImGui::SameLine(labelWidth);
    ImGui::SetNextItemWidth(180);
    ImGui::BeginDisabled(!list.Enabled);
    const std::string preview = list.Text();
    // True only while the list is open, and EndCombo belongs to that case alone. The ### form
    // gives the combo an identity without a visible label.
    if (ImGui::BeginCombo(("###" + list.Name).c_str(), preview.c_str())) {
        for (int i = 0; i < static_cast<int>(list.Items.size()); ++i) {
            const bool selected = i == list.ItemIndex();
            if (ImGui::Selectable(list.Items[i].c_str(), selected)) list.SetItemIndex(i);
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
}

void Text(const std::string& text) {
    ImGui::TextUnformatted(text.c_str());
}

void BoldText(const TSetupViewResources& r, const char* text) {
    // A null Bold leaves the current font in use. The pop repeats the test so that pushes and pops
    // stay paired.
    if (r.Bold) ImGui::PushFont(r.Bold);
    ImGui::TextUnformatted(text);
    if (r.Bold) ImGui::PopFont();
}

// A link label: underlined, a hand over it, its hint as tooltip, a click opens it.
void Link(plat::Label& label) {
    ImGui::PushID(label.Name.c_str());
    // The fixed format keeps a percent sign in the caption from being read as a conversion.
    ImGui::TextColored(LinkColour, "%s", label.Caption.c_str());
    // Reads the rectangle of the text just drawn, so no other item may come between. The underline
    // runs along its lower edge.
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max, ImGui::GetColorU32(LinkColour));
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (!label.Hint.empty()) ImGui::SetTooltip("%s", label.Hint.c_str());
    }
    // Reacts when the mouse button goes down, unlike an ImGui button, which waits for the release.
    if (ImGui::IsItemClicked()) label.UserClick();
    ImGui::PopID();
}

void Picture(void* texture, float width, float height) {
    // A null texture takes up no height, so the content below moves up.
    if (texture) ImGui::Image(texture, ImVec2(width, height));
}

// "E-Mail:" and "Gästebuch:" with their links, on the tab and on the wizard's terms page.
void ContactLinks(TMainForm& form) {
    ImGui::TextUnformatted("E-Mail:");
    ImGui::SameLine(90);
    Link(form.LbleMail);
    ImGui::TextUnformatted("Gästebuch:");
    ImGui::SameLine(90);
    Link(form.LblGaestebuch);
}

// The terms of use in a bordered, scrolling box, wrapped to its width.
void Terms(float height) {
    // EndChild has to follow whatever BeginChild returns, so the result is not tested.
    ImGui::BeginChild("MemoLizenz", ImVec2(-1, height), true);
    ImGui::TextWrapped("%s", TermsOfUse);
    ImGui::EndChild();
}

// Buttons from the right edge leftwards, in the order given.
void RightAlignedButtons(std::initializer_list<plat::Button*> buttons) {
    // A first pass assigns positions from the right, a second draws from the left. With the edge
    // at 416, widths of 100 and 75 and a spacing of 8, the first button starts at 316 and the
    // second at 316 - 8 - 75 = 233.
    float x = ImGui::GetWindowContentRegionMax().x;
    const ImGuiStyle& style = ImGui::GetStyle();
    std::vector<std::pair<plat::Button*, float>> placed;
    for (plat::Button* b : buttons) {
        if (!b->Visible) continue;
        // Measured from the bare caption, since the ### part that Id adds is not shown.
        const float w = std::max(75.0f, ImGui::CalcTextSize(b->Caption.c_str()).x + 2 * style.FramePadding.x);
        x -= w;
        placed.emplace_back(b, x);
        x -= style.ItemSpacing.x;
    }
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        // SameLine applies to the leftmost button too, so the caller must already have drawn an
        // item that opens the line.
        ImGui::SameLine(it->second);
        // Has to use the same width formula as the placing pass, or buttons would overlap or leave
        // uneven gaps.
        DrawButton(*it->first, std::max(75.0f, ImGui::CalcTextSize(it->first->Caption.c_str()).x +
                                                   2 * style.FramePadding.x));
    }
}

// ---- Settings tabs ----------------------------------------------------------------------------------

void TabGrafikPage(TMainForm& f) {
    Radio(f.RBVollbild);
    Radio(f.RBFenster);
    ImGui::Separator();
    Radio(f.RB32);
    Radio(f.RB16);
    ImGui::Separator();
    Check(f.CBVSync);
}

void TabSoundPage(TMainForm& f) {
    Radio(f.RBSoundSoftware);
    Radio(f.RBSoundHardware);
    DrawButton(f.BtnTesten);
    ImGui::Separator();
    Text("Lautsprecher:");
    DropDown(f.CBStimmen, 100);
    DropDown(f.CBMusik, 100);
    DropDown(f.CBGeraeusche, 100);
}

void TabSteuerungPage(TMainForm& f, const TSetupViewResources& r) {
    // A group counts as one item, so the SameLine after it puts the second column beside the whole
    // first one, not beside its last button.
    ImGui::BeginGroup();
    Radio(f.RBRechts);
    Radio(f.RBLinks);
    ImGui::EndGroup();
    ImGui::SameLine(200);
    ImGui::BeginGroup();
    Radio(f.RBeinfacheSteuerung);
    Radio(f.RBCoinInterface);
    Radio(f.RBWechselzeiger);
    ImGui::EndGroup();
    ImGui::Separator();
    Text("Mausbelegung:");
    // The captions are read after the radio buttons above, so a click on a hand or scheme shows
    // its texts in the same frame.
    Text(f.LblButton1.Caption);
    Text(f.LblButton2.Caption);
    ImGui::Separator();
    static const char* const Keys[][2] = {{"F5", "Laden Dialog - Tastatur Schnelltaste"},
                                          {"F6", "Speichern Dialog - Tastatur Schnelltaste"},
                                          {"F10", "Spiel beenden - Tastatur Schnelltaste"}};
    for (const auto& k : Keys) {
        BoldText(r, k[0]);
        ImGui::SameLine(50);
        ImGui::TextUnformatted(k[1]);
    }
}

// "... die <Leertaste> ..." with the key in bold, as one line.
void SpaceKeyLine(const TSetupViewResources& r, const char* before, const char* after) {
    ImGui::TextUnformatted(before);
    // An offset of 0 continues right after the text, with 4 pixels in place of the style's
    // spacing.
    ImGui::SameLine(0, 4);
    BoldText(r, "Leertaste");
    ImGui::SameLine(0, 4);
    ImGui::TextUnformatted(after);
}

void TabSpielhilfePage(TMainForm& f, const TSetupViewResources& r) {
    SpaceKeyLine(r, "Im Spiel wird bei Druck auf die", "die Spielhilfe eingeblendet:");
    ImGui::Spacing();
    Check(f.CBSpielhilfeAusgaenge);
    Check(f.CBSpielhilfeHotspots);
    Check(f.CBSpielhilfeKombinationsmoeglichkeiten);
}

void TabLizenzPage(TMainForm& f) {
    // Leaves two rows at the bottom for the links that ContactLinks draws; the terms take the
    // rest.
    Terms(ImGui::GetContentRegionAvail().y - 2 * ImGui::GetFrameHeightWithSpacing());
    ContactLinks(f);
}

// The tab the model asks for is selected once; afterwards the user's choice goes to the model.
void PageControl1(TMainForm& f, const TSetupViewResources& r) {
    // The value -1 matches no tab, so the first call counts as a change by the model and selects
    // its tab.
    static int modelTab = -1; // the model's tab as last seen
    const bool modelChanged = f.PageControl1 != modelTab;
    int shown = -1;
    if (ImGui::BeginTabBar("PageControl1")) {
        for (int tab = 0; tab < static_cast<int>(TabCaptions.size()); ++tab) {
            // The flag is sent just in the frame of a change; sent on every frame, it would undo
            // the user's own choice of tab.
            const ImGuiTabItemFlags flags =
                modelChanged && tab == f.PageControl1 ? ImGuiTabItemFlags_SetSelected : 0;
            // True for the tab whose content is showing, and EndTabItem may follow only then,
            // hence the continue.
            if (!ImGui::BeginTabItem(TabCaptions[tab], nullptr, flags)) continue;
            shown = tab;
            switch (tab) {
            case TabGrafik:
                TabGrafikPage(f);
                break;
            case TabSound:
                TabSoundPage(f);
                break;
            case TabSteuerung:
                TabSteuerungPage(f, r);
                break;
            case TabSpielhilfe:
                TabSpielhilfePage(f, r);
                break;
            case TabLizenz:
                TabLizenzPage(f);
                break;
            case TabTutorial:
                DrawButton(f.BtnTutorialStarten);
                break;
            }
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    // In the frame of a change ImGui may still show the old tab. If the model asks for 0 while tab
    // 1 is showing, copying shown back would undo the request; from the next frame on, shown is
    // the user's choice again.
    if (!modelChanged && shown >= 0) f.PageControl1 = shown;
    modelTab = f.PageControl1;
}

void NormalFace(TMainForm& f, const TSetupViewResources& r) {
    const float width = ImGui::GetContentRegionAvail().x;
    Picture(r.PictureTitle, width, PictureHeight);
    // The negative height leaves 36 pixels free at the bottom for the separator and the buttons.
    ImGui::BeginChild("PageNormal", ImVec2(0, -BarHeight));
    PageControl1(f, r);
    ImGui::EndChild();
    ImGui::Separator();
    // Opens a line below the separator without using space, so that the first SameLine in
    // RightAlignedButtons has an item to join.
    ImGui::Dummy(ImVec2(0, 0));
    RightAlignedButtons({&f.BtnMainJetztSpielen, &f.BtnMainClose, &f.BtnEditor});
}

// ---- Wizard pages -------------------------------------------------------------------------------------

struct TWizardText {
    const char* Heading;
    std::vector<const char*> Lines;
};

// The texts of the pages, line by line as shown; the last page has a picture only.
const TWizardText WizardTexts[TutorialPageCount] = {
    {"'Zorvandel - Die Spur im Nebeltal'",
     {"Willkommen beim Sightseeing-Adventure", "", "Du musst jetzt ein paar Fragen beantworten, damit",
      "das Spiel mit den optimalen Einstellungen startet.", "Diese Programmeinstellungen kannst du später",
      "wieder ändern."}},
    {"Vollbild-/ Fensterdarstellung",
     {"Die Darstellung des Spiels erfolgt normalerweise im",
      "Vollbildmodus. So kann man sich am besten auf das ",
      "Geschehen konzentrieren. Die Spielauflösung beträgt", "800*600 Pixel. Alternativ kannst du auch eine",
      "Fensterdarstellung wählen, wenn du noch andere ", "Programme parallel laufen lassen möchtest."}},
    {"Sound-Test",
     {"Die Musik, die Sprachausgabe und die Geräusche tragen",
      "wesentlich zur Spielatmosphäre bei. Vom einfachen",
      "Stereo-Sound bis zur kompletten Surround-Anlage wird",
      "vom Spiel alles unterstützt. Standardmäßig werden", "Software-Routinen genutzt, die für die meisten",
      "Sound-Karten die beste Qualität herausholen. Bei", "Problemen kannst du auf Hardware-Routinen",
      "ausweichen."}},
    {"Steuerung",
     {"Die Steuerung ist sehr einfach. Mit der linken Maustaste",
      "schickst du die Spielfigur an den gewünschten Ort oder",
      "erhältst eine nähere Beschreibung zu dem gewählten",
      "Objekt. Mit der rechten Maustaste kannst du mit anderen",
      "Personen sprechen, Gegenstände nehmen oder ", "benutzen. Zu bereits besuchten Orten kannst du mit",
      "der rechten Maustaste direkt springen, ohne lange ",
      "Laufwege. Linkshänder können die Tasten tauschen."}},
    {"Spielhilfe",
     {"verschiedene Hilfen einblenden. Wenn es mal passieren",
      "sollte, dass du nicht weiterkommst, liegt es häufig",
      "daran, dass du einen Ausgang oder Hotspot übersehen",
      "hast. Du kannst dir zusätzlich einblenden lassen, ob die",
      "Kombination eines Gegenstandes aus dem Inventar", "Sinn macht."}},
    {"Lizenz / Kontakt", {}},
    {nullptr, {}},
};

void WizardPage(TMainForm& f, const TSetupViewResources& r) {
    const int page = f.NotebookTutorial;
    const float width = ImGui::GetContentRegionAvail().x;
    // The return is required, since this page's heading is null and must not reach the text call
    // below.
    if (page == PageEnde) {
        Picture(r.PictureEnde, width, ImGui::GetContentRegionAvail().y);
        return;
    }
    Picture(r.PictureTitle, width, PictureHeight);
    // Entries follow the order of TTutorialPage, so a page added or moved there needs the same
    // change here and in TutorialPageNames.
    const TWizardText& t = WizardTexts[page];
    if (r.Heading) ImGui::PushFont(r.Heading);
    ImGui::TextUnformatted(t.Heading);
    if (r.Heading) ImGui::PopFont();
    ImGui::Spacing();
    // A line with a bold word cannot come from the plain list, so the sentence begins here and the
    // first entry of Lines continues it.
    if (page == PageSpielhilfe) SpaceKeyLine(r, "Mit Druck auf die", "kannst du im Spiel ");
    for (const char* line : t.Lines)
        ImGui::TextUnformatted(line);
    ImGui::Spacing();
    switch (page) {
    case PageVollbild:
        Radio(f.RBVollbild2);
        Radio(f.RBFenster2);
        break;
    case PageSound:
        Radio(f.RBSoundSoftware2);
        Radio(f.RBSoundHardware2);
        DrawButton(f.BtnTesten2);
        break;
    case PageSteuerung:
        Radio(f.RBRechts2);
        Radio(f.RBLinks2);
        break;
    case PageSpielhilfe:
        Check(f.CBTutorialAusgaenge);
        Check(f.CBTutorialHotspots);
        Check(f.CBTutorialKombinationsmoeglichkeiten);
        break;
    case PageLizenz:
        Terms(ImGui::GetContentRegionAvail().y - 2 * ImGui::GetFrameHeightWithSpacing());
        ContactLinks(f);
        break;
    default:
        break;
    }
}

void TutorialFace(TMainForm& f, const TSetupViewResources& r) {
    // The page's name is the child's identity, so each page keeps a scroll position of its own.
    ImGui::BeginChild(TutorialPageNames[f.NotebookTutorial], ImVec2(0, -BarHeight));
    WizardPage(f, r);
    ImGui::EndChild();
    ImGui::Separator();
    // Stands at the left and also opens the line on which RightAlignedButtons places the others.
    DrawButton(f.BtnWizardBeenden);
    // Hidden buttons give up their place: "Zurück" stands left of the two final buttons on the
    // last page and left of "Weiter" on the middle ones.
    RightAlignedButtons({&f.BtnWizardJetztSpielen, &f.BtnWizardWeitereEinstellungen, &f.BtnWizardWeiter,
                         &f.BtnWizardZurueck});
}

// The oldest waiting message, as a modal box with "OK".
void Messages(TMainForm& f) {
    const char* const Title = "Zorvandel Setup###Message";
    if (f.Messages.empty()) return;
    // Opens the box only when it is closed. After "OK" with a further message waiting, this opens
    // it again for that one in a later frame.
    if (!ImGui::IsPopupOpen(Title)) ImGui::OpenPopup(Title);
    const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
    ImGui::SetNextWindowPos(centre, ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(Title, nullptr,
                               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        // The box sizes itself to its content, so the wrap position is what limits the width of a
        // long message.
        ImGui::PushTextWrapPos(360);
        ImGui::TextUnformatted(f.Messages.front().c_str());
        ImGui::PopTextWrapPos();
        const bool ok = ImGui::Button("OK", ImVec2(75, 0));
        ImGui::SetItemDefaultFocus();
        // The entry is removed after its text has been drawn, because front() refers to the string
        // that pop_front destroys.
        if (ok) {
            f.Messages.pop_front();
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

} // namespace

void DrawButton(plat::Button& button, float width) {
    if (!button.Visible) return;
    ImGui::BeginDisabled(!button.Enabled);
    // A width of 0 lets ImGui fit the button to its caption; RightAlignedButtons passes the width
    // it has reserved.
    if (ImGui::Button(Id(button).c_str(), ImVec2(width, 0))) button.UserClick();
    ImGui::EndDisabled();
}

// ---- Window frame ---------------------------------------------------------------------------------------

void DrawMainForm(TMainForm& form, const TSetupViewResources& resources) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Position and size are set before Begin on every frame, so the window follows a resized
    // viewport.
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    // Begin takes up the padding, so the pop can follow directly and the windows drawn later keep
    // the style's own value.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(Pad, Pad));
    ImGui::Begin("NotebookMain", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleVar();
    if (form.NotebookMain == TMainForm::PageNormal)
        NormalFace(form, resources);
    else
        TutorialFace(form, resources);
    DrawSoundTestForm(form, resources);
    Messages(form);
    ImGui::End();
}

} // namespace setup
