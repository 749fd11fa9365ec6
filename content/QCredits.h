// The game's credits: the list that scrolls over the credits scene, and where it starts.
#pragma once

namespace QCredits {

// Fills the scrolling text with the credits lines and the geometry of their scroll. Run once,
// when the game's runtime is set up; a restart of the credits only moves the text back.
void BuildCreditsList();

} // namespace QCredits
