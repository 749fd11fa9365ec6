#include "content/QCredits.h"

#include "content/CreditsTable.h"
#include "engine/rm.h"

namespace QCredits {

void BuildCreditsList() {
    TTextScroll& t = rm::TextScroll;
    t.Lines.assign(CreditsLines, CreditsLines + CreditsLineCount);
    // The text enters from the bottom edge of the screen and, once its last line has passed
    // above the top, comes round again from a little below it.
    t.TopLimit = -100;
    t.BottomLimit = 768;
    t.LineHeight = 20;
    t.X = 447;
    t.StartY = 600;
    t.Y = 600;
    t.Position = 600.0;
}

} // namespace QCredits
