// The sound-management window on screen: a tool window of its own beside the game, drawn with
// Dear ImGui once per game frame while its model is Visible. It shows the model's lists, volume
// scroll bars, meters and position bars, and hands the user's changes to the model.
#pragma once

class TQSoundManagementForm;

namespace QSoundManagementView {

// Where the five lists stand in the window: one under another from ListTop, RowHeight apart,
// from ListLeft on; Scene, Music, Ambience, Steps, then "other" with "Play" beside it.
inline constexpr float ListLeft = 72, ListTop = 8, RowHeight = 26, ListWidth = 218;

// One game frame of the window. While form is Visible the window is open (opened the first
// time, with the model's caption and size) and drawn; otherwise it is hidden. Activating the
// window runs form's FormActivate; its close button hides it and clears Visible. A window that
// cannot be opened is reported once and not tried again.
void Frame(TQSoundManagementForm& form);

// Closes the window; the next Frame of a Visible form opens it anew.
void Close();

} // namespace QSoundManagementView
