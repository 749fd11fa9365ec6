// The animation preview on screen: the tab "Test" with "o" and ">" and the paint box, and the
// status bar; it also runs the preview's timer from its frames.
#pragma once
#include "plat/clock.h"

class TQAnimationPlayerForm;

namespace QAnimationPlayerView {

void Frame(TQAnimationPlayerForm& form, plat::Tick now);
void Close();

} // namespace QAnimationPlayerView
