// The dialog system: conversations with persons through option groups of the dialog table,
// the running dialog record and its per-frame state machine.
#pragma once
#include "engine/QActionScripts.h"

namespace QDialog {

// "DIALOG_p_g": starts the conversation with person p (1-10) at group g, with the person's
// opening animation. "DIALOGNOINTROANIM_p_g": the same without it.
void CmdDialog(const TScriptLine& line);
void CmdDialogNoIntroAnim(const TScriptLine& line);
// "DIALOGVISUAL_id_flag": offers ("TRUE") or withdraws the dialog rows with that id.
void CmdDialogVisual(const TScriptLine& line);

} // namespace QDialog
