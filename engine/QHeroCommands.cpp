#include "engine/QHeroCommands.h"

#include "engine/QScene.h"
#include "engine/QSoundManagement.h"
#include "engine/qgame2.h"
#include "engine/rm.h"

namespace QHeroCommands {

void CmdLoadScene(const TScriptLine& line) {
    rm::SceneChangeHalt = 2;
    rm::UpdateHaltState();
    // Inside a block these four run in the same frame, so the scene changes without a fade.
    QActionScripts::InsertBehindHead(
        {"SCENEFADE_OUT", "SLEEP_200", "LOADSCENENOFADING_" + line.A1, "SCENEFADE_IN"});
}

void CmdLoadSceneNoFading(const TScriptLine& line) {
    rm::SceneLoading = true;
    rm::SceneChangeHalt = 2;
    rm::UpdateHaltState();
    // The loading view is on screen while the load runs.
    QGame2Form.DrawScene2();
    // The load always runs to its end, so the halt never outlives it.
    QSceneForm.LoadScene(line.Int(1) - 1);
    rm::SceneChangeHalt = 0;
    rm::UpdateHaltState();
    QSoundManagementForm.CBScenes.Select(line.Int(1) - 1);
}

// The hero, speech and scene-change behaviour is filled in below; until then these lines
// complete without effect and a speech ends at once.

void CmdWalkTo(const TScriptLine& /*line*/) {}
void CmdPosition(const TScriptLine& /*line*/) {}
void CmdLookDirection(const TScriptLine& /*line*/) {}
void CmdTurnDirection(const TScriptLine& /*line*/) {}
void CmdSpeak(const TScriptLine& /*line*/) {}
void CmdPersonSpeak(const TScriptLine& /*line*/) {}
void CmdTurnSpeak(const TScriptLine& /*line*/) {}
void CmdSetActualPersonNr(const TScriptLine& /*line*/) {}
void CmdSetCommonDialogColor(const TScriptLine& /*line*/) {}
void CmdHidePlayer(const TScriptLine& /*line*/) {}
void CmdShowPlayer(const TScriptLine& /*line*/) {}
void CmdHidePlayerProbengeraet(const TScriptLine& /*line*/) {}
void CmdShowPlayerProbengeraet(const TScriptLine& /*line*/) {}
void CmdSceneFade(const TScriptLine& /*line*/) {}
void CmdSceneBrightness(const TScriptLine& /*line*/) {}
void CmdSceneBrightnessSpeed(const TScriptLine& /*line*/) {}
void CmdRestartTextScroll(const TScriptLine& /*line*/) {}

bool SpeakCompleted() {
    return true;
}
bool PersonSpeakCompleted() {
    return true;
}

} // namespace QHeroCommands
