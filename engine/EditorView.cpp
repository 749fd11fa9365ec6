// The editor windows' shared drawing: window life, lists, paint boxes, status bars, messages.
#include "engine/EditorView.h"

#include "plat/log.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>
#include <map>

namespace EditorView {

constexpr std::uint32_t Background = 0x1E1E1E;

// Changes the current ImGui context, so Begin calls it after opening a window and before that
// window's first frame.
void Style() {
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = style.FrameRounding = style.GrabRounding = style.TabRounding = 0;
    style.WindowBorderSize = 0;
    style.ItemSpacing = ImVec2(6, 4);
    plat::ui::AddFont(13);
}

// ---- Where windows go on screen ----------------------------------------------------------------

namespace {

// The shared area in pixels. Both extents are tested because two negative ones would multiply to a
// positive area. Rectangles that only touch have an extent of 0 and do not overlap.
long long Overlap(const Rect& a, const Rect& b) {
    const long long w = std::min(a.Right(), b.Right()) - std::max(a.Left, b.Left);
    const long long h = std::min(a.Bottom(), b.Bottom()) - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Inside(const Rect& r, const Rect& usable) {
    return r.Left >= usable.Left && r.Top >= usable.Top && r.Right() <= usable.Right() &&
           r.Bottom() <= usable.Bottom();
}

// Where each editor window was placed, by title, and whether it is shown.
struct Placed {
    Rect Where;
    bool Shown = false;
};
// Begin writes these entries and TakenPlaces reads them. The title is the key, so two windows with
// the same title would share one entry.
std::map<std::string, Placed>& PlacedWindows() {
    static std::map<std::string, Placed> placed;
    return placed;
}

} // namespace

Rect Place(const Rect& wanted, const Rect& usable, const std::vector<Rect>& taken, int minimumWidth,
           int minimumHeight) {
    // The client area below a title bar; the frame's room is kept below the screen's top.
    const Rect room{usable.Left, usable.Top, usable.Width, usable.Height};
    Rect r = wanted;
    r.Width = std::max(1, std::min(wanted.Width, room.Width));
    // Limits the size to the screen less a title bar: 1200 x 900 wanted on 1024 x 768 becomes 1024
    // x 738. The lower limit of 1 keeps the size positive.
    r.Height = std::max(1, std::min(wanted.Height, room.Height - TitleBar));
    const auto free = [&](const Rect& c) {
        return std::none_of(taken.begin(), taken.end(), [&](const Rect& t) { return Overlap(c, t) > 0; });
    };
    // A size cut above makes r differ from wanted, so such a window goes on to the choices below.
    if (r == wanted && Inside(r, room) && free(r)) return r;
    // The wanted corner with what fits of the window there.
    if (wanted.Left >= room.Left && wanted.Top >= room.Top) {
        Rect corner = r;
        corner.Width = std::min(r.Width, room.Right() - wanted.Left);
        corner.Height = std::min(r.Height, room.Bottom() - wanted.Top);
        // A window smaller than the minimum must fit whole. With a right edge at 1024, a width of
        // 600 and a minimum of 480, a left edge of 500 leaves 524 and passes; 700 leaves 324 and
        // fails.
        if (corner.Width >= std::min(minimumWidth, r.Width) &&
            corner.Height >= std::min(minimumHeight, r.Height) && free(corner))
            return corner;
    }
    // The whole window (up to the screen's size) where it covers least of the others.
    std::vector<int> xs{wanted.Left, room.Left, room.Right() - r.Width},
        ys{wanted.Top, room.Top + TitleBar, room.Bottom() - r.Height};
    // Each taken window adds a place on either side, 8 pixels away, and one above and below with a
    // title bar's room. The loops pair every x with every y, so one taken window gives 5 x 5 = 25
    // candidates.
    for (const Rect& t : taken) {
        xs.push_back(t.Right() + 8);
        xs.push_back(t.Left - 8 - r.Width);
        ys.push_back(t.Bottom() + TitleBar);
        ys.push_back(t.Top - TitleBar - r.Height);
    }
    std::optional<Rect> best;
    long long bestCover = 0, bestDistance = 0;
    for (int x : xs)
        for (int y : ys) {
            Rect c{x, y, r.Width, r.Height};
            // The size limits above keep the lower bounds from passing the upper ones, as
            // std::clamp requires, provided the screen is higher than TitleBar.
            c.Left = std::clamp(c.Left, room.Left, room.Right() - c.Width);
            // A moved window keeps its title bar on the screen.
            c.Top = std::clamp(c.Top, room.Top + TitleBar, room.Bottom() - c.Height);
            long long cover = 0;
            for (const Rect& t : taken)
                cover += Overlap(c, t);
            const long long dx = c.Left - wanted.Left, dy = c.Top - wanted.Top, distance = dx * dx + dy * dy;
            // Least cover wins, then the smaller squared distance from the wanted corner; on a
            // full tie the earlier candidate stays. An area where two taken windows overlap counts
            // twice in cover.
            if (!best || cover < bestCover || (cover == bestCover && distance < bestDistance)) {
                best = c;
                bestCover = cover;
                bestDistance = distance;
            }
        }
    // xs and ys start with three entries each, so best has been set even when taken is empty.
    return *best;
}

std::vector<Rect> TakenPlaces(const std::string& except) {
    std::vector<Rect> taken;
    for (const auto& [title, placed] : PlacedWindows())
        if (placed.Shown && title != except) taken.push_back(placed.Where);
    return taken;
}

Rect UsableScreen() {
    plat::ui::ScreenArea a;
    if (!plat::ui::UsableArea(a)) return {0, 0, 1024, 768};
    return {a.Left, a.Top, a.Width, a.Height};
}

Rect PlaceBeside(int width, int height) {
    const Rect screen = UsableScreen();
    const Rect centred{screen.Left + (screen.Width - width) / 2, screen.Top + (screen.Height - height) / 2,
                       width, height};
    // Passing the full size as the minimum rules out a shrunken window at the wanted corner: it is
    // either placed whole or moved.
    return Place(centred, screen, TakenPlaces(), width, height);
}

// ---- Window life --------------------------------------------------------------------------------

bool Begin(WindowState& s, const Placement& p, bool& visible, bool* closed) {
    if (!visible) {
        if (s.Window && s.Window->Shown()) s.Window->Hide();
        // Gives the place up for other windows. The subscript also creates the entry of a window
        // that was never opened.
        PlacedWindows()[p.Title].Shown = false;
        return false;
    }
    if (!s.Window) {
        // A failed opening is remembered, so it is tried and logged once and not again in every
        // frame.
        if (s.Failed) return false;
        std::string error;
        // Smaller than this a window is rather moved than shrunk.
        const Rect at = Place({p.Left, p.Top, p.Width, p.Height}, UsableScreen(), TakenPlaces(p.Title),
                              std::min(p.Width, 480), std::min(p.Height, 320));
        s.Window = plat::ui::Window::Open({.Title = p.Title,
                                           .Width = at.Width,
                                           .Height = at.Height,
                                           .KeepCursor = true,
                                           .Placed = true,
                                           .Left = at.Left,
                                           .Top = at.Top,
                                           .Resizable = true},
                                          &error);
        // The place is recorded only on opening; hiding and showing the window again keeps this
        // entry.
        if (s.Window) PlacedWindows()[p.Title].Where = at;
        if (!s.Window) {
            s.Failed = true;
            plat::Warning("the editor window \"" + p.Title + "\" cannot be shown: " + error);
            return false;
        }
        Style();
        s.JustOpened = true;
    }
    if (s.Window->TakeCloseRequest()) {
        // With closed given, visible stays as it is and this frame is still drawn, so the caller
        // must still call End.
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
        // Set here and on opening, and cleared by End, so the flag holds through the whole first
        // frame.
        s.JustOpened = true;
    }
    PlacedWindows()[p.Title].Shown = true;
    s.Window->TakeActivated();
    s.Window->BeginFrame();
    const ImGuiIO& io = ImGui::GetIO();
    // The ImGui window covers the whole client area, so it follows a resize from one frame to the
    // next.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // The wheel scrolls only the scroll regions inside, never the window's whole contents.
    ImGui::Begin("##Editor", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse);
    return true;
}

void End(WindowState& s) {
    // The ImGui window must be closed before the frame that holds it is ended.
    ImGui::End();
    s.Window->EndFrame(Background);
    s.JustOpened = false;
}

bool List(plat::ComboBox& list, const char* id, float width) {
    ImGui::SetNextItemWidth(width);
    // EndCombo may be called only after BeginCombo returned true, so a closed list leaves here.
    if (!ImGui::BeginCombo(id, list.Text.c_str(), ImGuiComboFlags_HeightLarge)) return false;
    // The choice is applied after the loop, so the list does not change while its entries are
    // being drawn. Choosing the entry already selected also returns true.
    int chosen = -1;
    for (int i = 0; i < list.Count(); ++i) {
        const bool selected = i == list.ItemIndex;
        // The index as id keeps entries with equal texts apart.
        ImGui::PushID(i);
        if (ImGui::Selectable(list.Item(i).c_str(), selected)) chosen = i;
        // An entry wider than the list shows whole under the pointer.
        if (ImGui::IsItemHovered() &&
            ImGui::GetItemRectSize().x < ImGui::CalcTextSize(list.Item(i).c_str()).x)
            ImGui::SetTooltip("%s", list.Item(i).c_str());
        ImGui::PopID();
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
    if (chosen < 0) return false;
    list.Select(chosen);
    return true;
}

Pointer PaintBox(WindowState& s, PaintBoxState& box, const plat::Image& picture, int revision) {
    // A new box has no texture and uploads on its first call. If creating one fails, Texture stays
    // null and the next call tries again.
    if (box.Revision != revision || !box.Texture) {
        if (box.Texture) s.Window->DestroyTexture(box.Texture);
        box.Texture = s.Window->CreateTexture(picture);
        box.Revision = revision;
    }
    const ImVec2 size(float(std::max(picture.Width, 1)), float(std::max(picture.Height, 1)));
    // Read before the picture is drawn, because drawing an item moves the cursor on.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    if (box.Texture)
        ImGui::Image(box.Texture, size);
    else
        ImGui::Dummy(size);
    const ImGuiIO& io = ImGui::GetIO();
    Pointer p;
    p.Inside = ImGui::IsItemHovered();
    // Rounds down, not toward zero: 0.5 pixels left of the picture gives -1, where a plain cast
    // would give 0, a column inside it.
    p.X = int(std::floor(io.MousePos.x - origin.x));
    p.Y = int(std::floor(io.MousePos.y - origin.y));
    // On the first call the last position is -100000, so a valid pointer counts as moved and FromX
    // and FromY hold that far-off value.
    p.Moved = ImGui::IsMousePosValid() && (p.X != box.LastX || p.Y != box.LastY);
    p.FromX = box.LastX;
    p.FromY = box.LastY;
    // Kept while the pointer is outside too, so a line drawn from FromX, FromY starts where the
    // pointer really came from.
    box.LastX = p.X;
    box.LastY = p.Y;
    // If both buttons go down in one frame, the right one is reported, since the later pass
    // overwrites Pressed.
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
        // The last panel runs to the window's edge: at a width of 800 with panels of 100 and 200
        // before it, it gets 500.
        const float w = i + 1 == panels.size() ? io.DisplaySize.x - x : panels[i].Width;
        ImGui::SetCursorScreenPos(ImVec2(x + 4, top + (h - ImGui::GetFontSize()) / 2));
        // Cuts a text too long for its panel 2 pixels before the panel's end, clear of the
        // dividing line.
        ImGui::PushClipRect(ImVec2(x, top), ImVec2(x + w - 2, top + h), true);
        ImGui::TextUnformatted(panels[i].Text.c_str());
        ImGui::PopClipRect();
        x += w;
        draw->AddLine(ImVec2(x - 1, top + 2), ImVec2(x - 1, top + h - 2), IM_COL32(90, 90, 90, 255));
    }
}

std::optional<bool> Question(const char* title, const std::string& text, bool& asked) {
    // Opened only when not open yet, since asked stays set over all the frames until the answer.
    if (asked && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return std::nullopt;
    ImGui::PushTextWrapPos(ImGui::GetIO().DisplaySize.x * 0.8f);
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    std::optional<bool> answer;
    if (ImGui::Button("Ja", ImVec2(80, 0))) answer = true;
    ImGui::SameLine();
    if (ImGui::Button("Nein", ImVec2(80, 0)) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
        answer = false;
    // Both steps belong together: with asked still set, the next call would open the box again.
    if (answer) {
        asked = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    return answer;
}

bool Select(plat::ComboBox& list, const std::string& text) {
    if (list.Text == text) return true;
    // The comparison is exact, including case; of equal entries the first is selected.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i) == text) {
            list.Select(i);
            return true;
        }
    return false;
}

void ViewNote(const char* text) {
    // Refers to the item drawn last, so the note must be called directly after it, before anything
    // else is drawn. The offsets leave a margin of 6 pixels around the text.
    const ImVec2 at = ImGui::GetItemRectMin();
    const ImVec2 size = ImGui::CalcTextSize(text);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(at.x + 8, at.y + 8), ImVec2(at.x + 20 + size.x, at.y + 20 + size.y),
                        IM_COL32(70, 25, 25, 235));
    draw->AddText(ImVec2(at.x + 14, at.y + 14), IM_COL32(255, 225, 205, 255), text);
}

void MessageBox(std::vector<std::string>& messages) {
    if (messages.empty()) return;
    // One message is shown at a time. When others wait behind it, the next call finds the box
    // closed and opens it again for the new front one.
    if (!ImGui::IsPopupOpen("Meldung")) ImGui::OpenPopup("Meldung");
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal("Meldung", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::PushTextWrapPos(ImGui::GetIO().DisplaySize.x * 0.8f);
        ImGui::TextUnformatted(messages.front().c_str());
        ImGui::PopTextWrapPos();
        // Not the Enter that closed the input box this message answers: it is pressed before
        // the box appeared.
        const bool enter = !ImGui::IsWindowAppearing() &&
                           (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false));
        if (ImGui::Button("OK", ImVec2(80, 0)) || enter) {
            // The text was drawn above, so the front entry can go now.
            messages.erase(messages.begin());
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

} // namespace EditorView
