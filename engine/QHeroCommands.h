// The script commands that move, turn and hide the hero, make the hero or a person speak,
// change and fade the scene and restart the credits scroll. The interpreter's command table
// calls them with the line it executes.
#pragma once
#include "engine/QActionScripts.h"

namespace QHeroCommands {

void CmdWalkTo(const TScriptLine& line);        // "WALKTO_x_y"
void CmdPosition(const TScriptLine& line);      // "POSITION_x_y"
void CmdLookDirection(const TScriptLine& line); // "LOOKDIRECTION_dir"
void CmdTurnDirection(const TScriptLine& line); // "TURNDIRECTION_dir": queues the turn behind the head
void CmdSpeak(const TScriptLine& line);         // "SPEAK_text_voice_ms_rate"
void CmdPersonSpeak(const TScriptLine& line);   // "PERSONSPEAK_text_voice_ms_rate"
void CmdTurnSpeak(const TScriptLine& line); // "TURNSPEAK_...": queues the turn and the speech behind the head
void CmdSetActualPersonNr(const TScriptLine& line);
void CmdSetCommonDialogColor(const TScriptLine& line);
void CmdHidePlayer(const TScriptLine& line);
void CmdShowPlayer(const TScriptLine& line);
void CmdHidePlayerProbengeraet(const TScriptLine& line);
void CmdShowPlayerProbengeraet(const TScriptLine& line);
void CmdLoadScene(const TScriptLine& line); // "LOADSCENE_n": fade out, load, fade in, queued behind the head
void CmdLoadSceneNoFading(const TScriptLine& line);
void CmdSceneFade(const TScriptLine& line);
void CmdSceneBrightness(const TScriptLine& line);
void CmdSceneBrightnessSpeed(const TScriptLine& line);
void CmdRestartTextScroll(const TScriptLine& line);

// Completion tests of the running "SPEAK" and "PERSONSPEAK" lines, once a frame; they also
// move the mouth. True when the speech has ended.
bool SpeakCompleted();
bool PersonSpeakCompleted();

// The speech skip: ends the running speech now, stops the voice and drops the speech lines
// queued directly behind the head. The running line completes at the next step.
void DoStopSpeaking();

} // namespace QHeroCommands
