#include "engine/QDialog.h"

namespace QDialog {

// The dialog system fills these in; until then a conversation line completes without effect.

void CmdDialog(const TScriptLine& /*line*/) {}

void CmdDialogNoIntroAnim(const TScriptLine& /*line*/) {}

void CmdDialogVisual(const TScriptLine& /*line*/) {}

} // namespace QDialog
