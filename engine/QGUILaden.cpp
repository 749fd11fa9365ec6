// The load screen, and the date line both slot screens show. A free row can never be
// selected, so OK only ever loads a used slot; the initial selection, the automatic slot,
// may still be free, and OK then does nothing.
#include "engine/QGUILaden.h"

#include "engine/QSaveSystem.h"
#include "engine/gfxWrapper.h"
#include "engine/rm.h"
#include "engine/storage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace QGUILaden {

namespace {

bool PointerInRow(int i, int x, int y) {
    return QGUIMenue::PointerInSlotRow(i, 102, x, y);
}

const TSaveSlot& Slot(int n) {
    return QSaveSystem::SaveSystem.Slots[n];
}

// Year, month and day of a day count since 1970-01-01 (the proleptic Gregorian calendar).
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(era * 400 + yoe + (month <= 2 ? 1 : 0));
}

} // namespace

std::string DateLine(double dateTime, double timeOfDay, int sceneIndex) {
    static const char* const Weekdays[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                           "Donnerstag", "Freitag", "Samstag"};
    // The save system has checked both values; the clamps only keep a stray call harmless.
    if (!std::isfinite(dateTime) || dateTime < 0 || dateTime > 3e6) dateTime = 0;
    if (!std::isfinite(timeOfDay) || timeOfDay < 0 || timeOfDay > 1e6) timeOfDay = 0;
    // Day 0, 30 December 1899, was a Saturday.
    const auto days = static_cast<std::int64_t>(std::floor(dateTime));
    int year = 0, month = 0, day = 0;
    CivilFromDays(days - 25569, year, month, day);
    // To the millisecond, as a stored fraction of a day is rarely exact.
    const auto ms = static_cast<std::int64_t>(std::llround((timeOfDay - std::floor(timeOfDay)) * 86400000.0));
    const int hour = static_cast<int>(ms / 3600000 % 24), minute = static_cast<int>(ms / 60000 % 60);
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d", hour, minute);
    int row = 0;
    const std::string name =
        TStorageForm::GetSGWert(StorageForm.SGQScene, 0, "scene" + std::to_string(sceneIndex + 1), 1, row);
    return std::string(Weekdays[(days + 6) % 7]) + " " + std::to_string(day) + "." + std::to_string(month) +
           "." + std::to_string(year) + " " + time + ", " +
           (name.size() > 3 ? name.substr(3) : std::string());
}

void GUILaden_Open() {
    TGUILadenState& s = GUILadenState;
    s.Open = false;
    s.Selection = 1;
    s.OK = QGUIMenue::MakeButton(349, 461, 380, 439, 476, 505);
    s.Zurueck = QGUIMenue::MakeButton(460, 461, 480, 569, 476, 505);
}

void GUILaden_Draw(int x, int y) {
    const TGUILadenState& s = GUILadenState;
    QGUIMenue::BeginScreenDrawing();
    gfxWrapper::DrawSpriteUnlit(80, 70, rm::PicGUILargeTopLaden.Picture);
    for (int i = 1; i <= 10; ++i) {
        const TSaveSlot& slot = Slot(i - 1);
        const bool under = PointerInRow(i, x, y) && slot.Used;
        const int picture = i == s.Selection ? rm::PicGUILargeBodyHighlight1.Picture
                            : under          ? rm::PicGUILargeBodyHighlight2.Picture
                                             : rm::PicGUILargeBody.Picture;
        gfxWrapper::DrawSpriteUnlit(80, 102 + 32 * i, picture);
        // A damaged save says so; like a free row it cannot be chosen.
        if (!slot.Used && QSaveSystem::SaveSystem_SlotDamaged(i - 1))
            QGUIMenue::DrawSlotRowText(110, 110 + 32 * i, QSaveSystem::DamagedSlotText, false);
        if (!slot.Used) continue;
        QGUIMenue::DrawSlotRowText(110, 110 + 32 * i,
                                   DateLine(slot.DateTime, slot.TimeOfDay, slot.SceneIndex), under);
    }
    gfxWrapper::DrawSpriteUnlit(80, 454, rm::PicGUILargeBottom.Picture);
    for (int i = 1; i <= 10; ++i)
        if (PointerInRow(i, x, y) && Slot(i - 1).Used)
            gfxWrapper::DrawSpriteUnlit(480, 135, rm::PicSavePreviews[i - 1].Picture);
    gfxWrapper::DrawSpriteUnlit(74, 105, rm::PicSaveSystemAktuell.Picture);
    QGUIMenue::DrawButton(s.OK, rm::PicGUILargeOK.Picture, x, y);
    QGUIMenue::DrawButton(s.Zurueck, rm::PicGUILargeZurueck.Picture, x, y);
}

void GUILaden_MouseMove(int x, int y) {
    QGUIMenue::TrackHover(GUILadenState.OK, x, y);
    QGUIMenue::TrackHover(GUILadenState.Zurueck, x, y);
}

void GUILaden_Click(int x, int y) {
    TGUILadenState& s = GUILadenState;
    if (QGUIMenue::PointInButton(x, y, s.OK)) {
        const int slot = s.Selection - 1;
        // A free automatic slot, the first selection, has nothing to load; the screen stays.
        if (!Slot(slot).Used) return;
        s.Open = false;
        QSaveSystem::SaveSystem_LoadSlot(slot);
    } else if (QGUIMenue::PointInButton(x, y, s.Zurueck)) {
        s.Open = false;
    }
    for (int i = 1; i <= 10; ++i)
        if (PointerInRow(i, x, y) && Slot(i - 1).Used) s.Selection = i;
}

void OpenLoadScreen() {
    for (int n = 0; n <= 9; ++n)
        QSaveSystem::ReadSaveState(n);
    GUILaden_Open();
    QGUIMenue::GUIMenueState.Open = false;
    GUILadenState.Open = true;
}

} // namespace QGUILaden
