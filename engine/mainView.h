// The editor mode on screen: the editor shell (the main window with "Storage", "> Game2 <", the
// debug controls, the action queue and the messages) and one frame of every editor window.
#pragma once
#include <string>

namespace mainView {

// One frame of all editor windows: the shell, the object inspector, the scene window, the
// animation preview and the table window, each while its model is Visible. Runs at most every
// 20 ms, so beside the game loop the windows never take the game's frames.
void EditorFrame();
// The editor mode's idle handler until the game loop starts: the editor windows alone.
void EditorIdle();
void Close();
// The question before a scene is loaded over unsaved raster edits.
std::string DropQuestion();

} // namespace mainView
