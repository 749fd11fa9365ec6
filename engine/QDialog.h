// The dialog system: conversations with persons through option groups of the dialog table,
// the running dialog record and its per-frame state machine, and the option list the player
// picks from. All speech goes onto the action queue, so the interpreter paces a conversation.
#pragma once
#include "engine/QActionScripts.h"

#include <array>
#include <string>
#include <vector>

// One listed option.
struct TMyDialogAuswahlElement {
    std::string RowId;     // column 0
    std::string Text;      // the text shown
    std::string GroupId;   // column 3
    std::string NextGroup; // column 9
};

// The running conversation; other units read it directly.
struct TMyDialog {
    bool OptionsVisible = false;
    std::string CurrentRow;
    std::string CurrentGroup;
    std::string HeroText, HeroDurations, HeroVoice, HeroRates;
    bool HeroQueued = false;
    std::string AnswerText, AnswerDurations, AnswerVoice, AnswerRates;
    bool AnswerQueued = false;
    int State = 0; // 0 idle, 1 hero speaks, 2 person answers, 3 options listed
    std::string NextGroup;
    int PersonNr = 0; // 1-10, index into rm::Persons
    bool Active = false;
    std::array<TMyDialogAuswahlElement, 15> Options;
    int OptionCount = 0;
    std::string ScriptLines;
};

namespace QDialog {

inline TMyDialog MyDialog;

// "DIALOG_p_g": starts the conversation with person p (1-10) at group g, with the person's
// opening animation. "DIALOGNOINTROANIM_p_g": the same without it.
void CmdDialog(const TScriptLine& line);
void CmdDialogNoIntroAnim(const TScriptLine& line);
// "DIALOGVISUAL_id_flag": offers ("TRUE") or withdraws the dialog rows with that id.
void CmdDialogVisual(const TScriptLine& line);

// The table's lines, short ones padded to 19 fields; a row without an id, or whose group can
// never be opened (empty, "-1" or "0"), is named on stderr with file and line and left out.
std::vector<std::string> ValidDialogRows(const std::vector<std::string>& lines, const std::string& fileName);

void ResetDialog();
void StartDialog(const std::string& group);
void OpenDialogGroup(const std::string& group, const std::string& source);
void ChooseDialogOption(const std::string& row, const std::string& group, const std::string& next);
// One step of the state machine; once per frame after the interpreter step.
void DoDialog();
// The closing script: volumes back, the person's closing animation, the scene loop again.
void QueueDialogEndScript();

// The option list with the pointer at (x, y), and the option under y (0-14) or -1.
void DrawDialogOptions(int x, int y);
int DialogOptionAt(int x, int y);

} // namespace QDialog
