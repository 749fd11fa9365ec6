// The yes/no box. Its answers quit the game (through the queue, so the frame ends cleanly) or
// write the slot the save screen chose.
#include "engine/QGUISmall.h"

#include "engine/QGUISpeichern.h"
#include "engine/QSaveSystem.h"
#include "engine/gfxWrapper.h"
#include "engine/qgame2.h"
#include "engine/rm.h"
#include "plat/strings.h"

namespace QGUISmall {

namespace {

constexpr int TextColour = 0xE6E6E6; // (230, 230, 230) as 0x00BBGGRR

// From the rectangle's left edge: centred in a rectangle that reaches the screen's right edge,
// a text would leave the box.
void Text(int left, int top, const std::string& text) {
    gfxWrapper::TextOut({left, top, 799, 588}, text, 400, 0, 0, 1, TextColour);
}

bool IsQuestion(int mode) {
    return mode != MessageBox;
}

// The message of a failed save: what was to follow the save does not happen.
bool SaveFailedMessageShowing() {
    return GUISmallState.Open && GUISmallState.Mode == MessageBox &&
           GUISmallState.Message == QSaveSystem::SaveFailedText;
}

} // namespace

void GUISmall_Open() {
    TGUISmallState& s = GUISmallState;
    s.Open = false;
    s.Ja = QGUIMenue::MakeButton(446, 305, 446, 509, 305, 340);
    s.Nein = QGUIMenue::MakeButton(522, 305, 522, 585, 305, 340);
    // Right of every menu button, so the click that opened the box never answers it.
    s.OK = QGUIMenue::MakeButton(600, 305, 600, 663, 305, 340);
}

void GUISmall_Draw(int x, int y) {
    const TGUISmallState& s = GUISmallState;
    QGUIMenue::BeginScreenDrawing();
    if (!IsQuestion(s.Mode)) {
        gfxWrapper::DrawSpriteUnlit(220, 220, rm::PicGUISmallMeldung.Picture);
        // A message of several lines is centred on the one line's place.
        const std::vector<std::string> lines = plat::Split(s.Message, '\n');
        const int top = 255 - (static_cast<int>(lines.size()) - 1) * 27 / 2;
        for (std::size_t i = 0; i < lines.size(); ++i)
            Text(252, top + static_cast<int>(i) * 27, lines[i]);
        QGUIMenue::DrawButton(s.OK, rm::PicGUISmallOK.Picture, x, y);
        return;
    }
    gfxWrapper::DrawSpriteUnlit(220, 220, rm::PicGUISmall.Picture);
    if (s.Mode == QuitQuestion) {
        Text(252, 255, "Willst du das Spiel wirklich beenden?");
    } else if (s.Mode == SaveFailedQuitQuestion) {
        Text(252, 240, "Spielstand konnte nicht gespeichert werden.");
        Text(252, 267, "Trotzdem beenden?");
    } else {
        Text(300, 240, "Willst du diesen Spielstand");
        Text(312, 267, "wirklich überschreiben?");
    }
    QGUIMenue::DrawButton(s.Ja, rm::PicGUISmallJa.Picture, x, y);
    QGUIMenue::DrawButton(s.Nein, rm::PicGUISmallNein.Picture, x, y);
}

void GUISmall_MouseMove(int x, int y) {
    TGUISmallState& s = GUISmallState;
    if (IsQuestion(s.Mode)) {
        QGUIMenue::TrackHover(s.Ja, x, y);
        QGUIMenue::TrackHover(s.Nein, x, y);
    } else {
        QGUIMenue::TrackHover(s.OK, x, y);
    }
}

void GUISmall_Click(int x, int y) {
    TGUISmallState& s = GUISmallState;
    if (!IsQuestion(s.Mode)) {
        if (QGUIMenue::PointInButton(x, y, s.OK)) s.Open = false;
        return;
    }
    if (QGUIMenue::PointInButton(x, y, s.Ja)) {
        s.Open = false;
        if (s.Mode == QuitQuestion || s.Mode == SaveFailedQuitQuestion)
            QGame2Form.LBActionScripts.Add("TERMINATE_");
        else
            QGUISpeichern::WriteSelectedSlot(QGUISpeichern::GUISpeichernState.Selected);
    } else if (QGUIMenue::PointInButton(x, y, s.Nein)) {
        s.Open = false;
    }
}

void OpenQuitBox() {
    const bool saveFailed = SaveFailedMessageShowing();
    GUISmall_Open();
    GUISmallState.Mode = saveFailed ? SaveFailedQuitQuestion : QuitQuestion;
    QGUIMenue::GUIMenueState.Open = false;
    GUISmallState.Open = true;
}

void GUISmall_ShowMessage(const std::string& text) {
    QGUIMenue::CloseInGameScreens();
    GUISmall_Open();
    GUISmallState.Mode = MessageBox;
    GUISmallState.Message = text;
    GUISmallState.Open = true;
}

} // namespace QGUISmall
