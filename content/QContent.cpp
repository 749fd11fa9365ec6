#include "content/QContent.h"

#include "content/QCredits.h"
#include "content/QPR.h"
#include "content/QProcedures.h"
#include "content/QRiddleDecision.h"
#include "engine/QActionScripts.h"
#include "engine/global.h"

void InstallGameContent() {
    global::UseProjectTable(&BuiltInProjectTable());
    QActionScripts::SetContentHooks({QProcedures::RunProcedure, QRiddleDecision::RiddleDecision,
                                     QRiddleDecision::ResetRiddleDecisions});
    QCredits::BuildCreditsList();
}
