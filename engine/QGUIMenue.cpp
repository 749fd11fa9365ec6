// The in-game menu and what the four screens share. The menu leaves the running game through
// its buttons; each way out but "continue" and "save" first writes the automatic slot.
#include "engine/QGUIMenue.h"

#include "engine/QGUILaden.h"
#include "engine/QGUISmall.h"
#include "engine/QGUISpeichern.h"
#include "engine/QSaveSystem.h"
#include "engine/QSound.h"
#include "engine/gfxWrapper.h"
#include "engine/qgame2.h"
#include "engine/rm.h"

namespace QGUIMenue {

bool PointInButton(int x, int y, const TGUIButton& button) {
    return button.Left <= x && x < button.Right && button.Top <= y && y < button.Bottom;
}

TGUIButton MakeButton(int x, int y, int left, int right, int top, int bottom) {
    TGUIButton b;
    b.X = x;
    b.Y = y;
    b.Left = left;
    // The inclusive right and bottom edges are stored one higher because PointInButton tests with
    // <. The range 323 to 549 becomes Left 323 and Right 550, so x 549 is still inside.
    b.Right = right + 1;
    b.Top = top;
    b.Bottom = bottom + 1;
    return b;
}

void PlayHoverSound() {
    TSpeakerLevels levels;
    levels.fill(0.8f);
    QSound::PlaySlot(QSound::HoverSound, levels);
}

void TrackHover(TGUIButton& button, int x, int y) {
    const bool inside = PointInButton(x, y, button);
    // Hovered still holds the result of the previous move here. Updated before this test, it would
    // equal inside and the sound would never play.
    if (inside && !button.Hovered) PlayHoverSound();
    button.Hovered = inside;
}

void DrawButton(const TGUIButton& button, int picture, int x, int y) {
    if (!PointInButton(x, y, button)) return;
    gfxWrapper::DrawSpriteUnlit(button.X, button.Y, picture);
    // BeginScreenDrawing puts the plain cursor back, so a screen has to call it before drawing its
    // buttons.
    rm::CursorKind = 15;
}

void BeginScreenDrawing() {
    rm::CursorKind = 1;
    rm::MouseOverText.clear();
}

bool PointerInSlotRow(int i, int top, int x, int y) {
    // With top 102, row 1 covers y 134 to 165 and row 2 starts at 166, so a pointer position
    // matches at most one row.
    return x >= 99 && x < 570 && y >= top + 32 * i && y < top + 32 + 32 * i;
}

void DrawSlotRowText(int left, int top, const std::string& text, bool underPointer) {
    constexpr int Grey = 0xE6E6E6, Yellow = 0x00FFFF; // as 0x00BBGGRR
    // From the row's left edge, so the preview beside the rows never covers it.
    gfxWrapper::TextOut({left, top, 799, 588}, text, 400, 0, 0, 1, underPointer ? Yellow : Grey);
    if (underPointer) rm::CursorKind = 15;
}

void GUIMenue_Open() {
    TGUIMenueState& m = GUIMenueState;
    m.Open = false;
    // The hit boxes adjoin without overlapping (y 209 to 251, then 252 to 284 and so on), so a
    // click meets at most one button, even where a picture starts above its box.
    m.Weiterspielen = MakeButton(323, 209, 323, 549, 209, 251);
    m.Laden = MakeButton(323, 251, 323, 549, 252, 284);
    m.Speichern = MakeButton(323, 284, 323, 549, 285, 321);
    m.Hauptmenue = MakeButton(323, 318, 323, 549, 322, 358);
    m.Beenden = MakeButton(323, 359, 323, 549, 359, 399);
}

void GUIMenue_Draw(int x, int y) {
    const TGUIMenueState& m = GUIMenueState;
    BeginScreenDrawing();
    gfxWrapper::DrawSpriteUnlit(315, 200, rm::PicGUIMenue.Picture);
    DrawButton(m.Weiterspielen, rm::PicGUIMenueWeiterspielen.Picture, x, y);
    DrawButton(m.Laden, rm::PicGUIMenueLaden.Picture, x, y);
    DrawButton(m.Speichern, rm::PicGUIMenueSpeichern.Picture, x, y);
    DrawButton(m.Hauptmenue, rm::PicGUIMenueHauptmenue.Picture, x, y);
    DrawButton(m.Beenden, rm::PicGUIMenueBeenden.Picture, x, y);
}

void GUIMenue_MouseMove(int x, int y) {
    TGUIMenueState& m = GUIMenueState;
    // Pointers, because TrackHover has to write Hovered into the menu's own buttons; in copies it
    // would be lost.
    for (TGUIButton* b : {&m.Weiterspielen, &m.Laden, &m.Speichern, &m.Hauptmenue, &m.Beenden})
        TrackHover(*b, x, y);
}

namespace {

// The automatic save before the game is left. A failed one shows its message and ends the
// button's action.
bool WriteAutomaticSlot() {
    QSaveSystem::SaveSystem_CaptureState(0);
    return QSaveSystem::SaveSystem_WriteSlot(0);
}

} // namespace

void GUIMenue_Click(int x, int y) {
    TGUIMenueState& m = GUIMenueState;
    if (PointInButton(x, y, m.Weiterspielen)) {
        m.Open = false;
    } else if (PointInButton(x, y, m.Laden)) {
        // The automatic slot is written before OpenLoadScreen reads the slots, so the list shows
        // the state just left, in its preselected first row.
        if (!WriteAutomaticSlot()) return;
        QGUILaden::OpenLoadScreen();
    } else if (PointInButton(x, y, m.Speichern)) {
        QGUISpeichern::OpenSaveScreen();
    } else if (PointInButton(x, y, m.Hauptmenue)) {
        if (!WriteAutomaticSlot()) return;
        auto& queue = QGame2Form.LBActionScripts;
        // LOADSCENE inserts its fade and load lines directly behind itself, so POSITION runs after
        // the load and keeps the hero above the visible screen.
        queue.Add("SETMIXERFADERMSEC_10");
        queue.Add("LOADSCENE_43");
        queue.Add("POSITION_400_-1000");
        m.Open = false;
    } else if (PointInButton(x, y, m.Beenden)) {
        // The result can be ignored, but the order matters: OpenQuitBox picks its question by
        // whether the failure message is showing. It also closes the menu.
        WriteAutomaticSlot();
        // After a failed save this asks whether to quit all the same.
        QGUISmall::OpenQuitBox();
    }
}

void OpenInGameMenu() {
    GUIMenue_Open();
    // Set last, as GUIMenue_Open clears the flag.
    GUIMenueState.Open = true;
}

bool AnyInGameScreenOpen() {
    return GUIMenueState.Open || QGUISmall::GUISmallState.Open || QGUISpeichern::GUISpeichernState.Open ||
           QGUILaden::GUILadenState.Open;
}

void CloseInGameScreens() {
    // Only the flags are cleared; selections and the box's mode stay until the next opening sets
    // them.
    GUIMenueState.Open = false;
    QGUISmall::GUISmallState.Open = false;
    QGUISpeichern::GUISpeichernState.Open = false;
    QGUILaden::GUILadenState.Open = false;
}

} // namespace QGUIMenue
