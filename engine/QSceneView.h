// The scene window's raster editor on screen: five tabs over the current scene, each raster's
// tool bar, its paint box and the status bar, drawn with Dear ImGui once per editor frame while
// the model is Visible.
#pragma once

class TQSceneForm;

namespace QSceneView {

// Where the paint box's top-left corner lies in the window (the same on every tab).
inline constexpr float PaintLeft = 8, PaintTop = 66;

void Frame(TQSceneForm& form);
void Close();

} // namespace QSceneView
