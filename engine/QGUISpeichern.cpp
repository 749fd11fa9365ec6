// The save screen. Slot 10, the new-game state, is never offered: the rows are slots 1 to 9.
// A damaged slot's row says so and cannot be chosen: its file is never written over from here.
#include "engine/QGUISpeichern.h"

#include "engine/QGUILaden.h"
#include "engine/QGUISmall.h"
#include "engine/QSaveSystem.h"
#include "engine/gfxWrapper.h"
#include "engine/rm.h"

namespace QGUISpeichern {

namespace {

bool PointerInRow(int i, int x, int y) {
    return QGUIMenue::PointerInSlotRow(i, 118, x, y);
}

const TSaveSlot& Slot(int n) {
    return QSaveSystem::SaveSystem.Slots[n];
}

bool Damaged(int n) {
    return QSaveSystem::SaveSystem_SlotDamaged(n);
}

// The first slot 1-9 for which keep(slot) holds, or 0.
template <typename Keep> int FirstSlot(Keep keep) {
    for (int i = 1; i <= 9; ++i)
        if (keep(i)) return i;
    return 0;
}

} // namespace

void GUISpeichern_Open() {
    TGUISpeichernState& s = GUISpeichernState;
    s.Open = false;
    // The first free slot; with every slot in use the first one is offered for overwriting,
    // behind its question. A damaged slot is neither; with nothing else left, nothing is chosen.
    s.Selected = FirstSlot([](int i) { return !Slot(i).Used && !Damaged(i); });
    if (s.Selected == 0) s.Selected = FirstSlot([](int i) { return Slot(i).Used; });
    s.OK = QGUIMenue::MakeButton(349, 445, 380, 439, 460, 489);
    s.Zurueck = QGUIMenue::MakeButton(460, 445, 480, 569, 460, 489);
}

void GUISpeichern_Draw(int x, int y) {
    const TGUISpeichernState& s = GUISpeichernState;
    QGUIMenue::BeginScreenDrawing();
    gfxWrapper::DrawSpriteUnlit(80, 86, rm::PicGUILargeTopSpeichern.Picture);
    for (int i = 1; i <= 9; ++i) {
        const bool under = PointerInRow(i, x, y) && !Damaged(i);
        const int picture = i == s.Selected ? rm::PicGUILargeBodyHighlight1.Picture
                            : under         ? rm::PicGUILargeBodyHighlight2.Picture
                                            : rm::PicGUILargeBody.Picture;
        gfxWrapper::DrawSpriteUnlit(80, 118 + 32 * i, picture);
        const TSaveSlot& slot = Slot(i);
        const std::string text = slot.Used     ? QGUILaden::DateLine(slot.DateTime, slot.TimeOfDay, slot.SceneIndex)
                                 : Damaged(i) ? QSaveSystem::DamagedSlotText
                                              : "- Leer -";
        QGUIMenue::DrawSlotRowText(110, 126 + 32 * i, text, under);
    }
    gfxWrapper::DrawSpriteUnlit(80, 438, rm::PicGUILargeBottom.Picture);
    for (int i = 1; i <= 9; ++i)
        if (PointerInRow(i, x, y) && !Damaged(i))
            gfxWrapper::DrawSpriteUnlit(480, 156,
                                        Slot(i).Used ? rm::PicSavePreviews[i].Picture
                                                     : rm::PicSaveSystemOldPicLeer.Picture);
    QGUIMenue::DrawButton(s.OK, rm::PicGUILargeOK.Picture, x, y);
    QGUIMenue::DrawButton(s.Zurueck, rm::PicGUILargeZurueck.Picture, x, y);
}

void GUISpeichern_MouseMove(int x, int y) {
    QGUIMenue::TrackHover(GUISpeichernState.OK, x, y);
    QGUIMenue::TrackHover(GUISpeichernState.Zurueck, x, y);
}

void WriteSelectedSlot(int n) {
    if (n < 1 || n > 9) return;
    QSaveSystem::SaveSystem_CaptureState(n);
    QSaveSystem::SaveSystem_WriteSlot(n);
}

void GUISpeichern_Click(int x, int y) {
    TGUISpeichernState& s = GUISpeichernState;
    if (QGUIMenue::PointInButton(x, y, s.OK)) {
        // Nothing chosen (every slot damaged): the screen stays for the way back.
        if (s.Selected < 1 || s.Selected > 9 || Damaged(s.Selected)) return;
        s.Open = false;
        if (Slot(s.Selected).Used) {
            QGUISmall::GUISmall_Open();
            QGUISmall::GUISmallState.Mode = QGUISmall::OverwriteQuestion;
            QGUISmall::GUISmallState.Open = true;
        } else {
            WriteSelectedSlot(s.Selected);
        }
    } else if (QGUIMenue::PointInButton(x, y, s.Zurueck)) {
        s.Open = false;
    }
    for (int i = 1; i <= 9; ++i)
        if (PointerInRow(i, x, y) && !Damaged(i)) s.Selected = i;
}

void OpenSaveScreen() {
    for (int n = 0; n <= 9; ++n)
        QSaveSystem::ReadSaveState(n);
    GUISpeichern_Open();
    QGUIMenue::GUIMenueState.Open = false;
    GUISpeichernState.Open = true;
}

} // namespace QGUISpeichern
