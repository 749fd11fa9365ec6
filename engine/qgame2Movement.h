// The runtime window's movement: the hero's way points built from a found path, the eight
// walking directions, frame-rate independent movement of the hero and the scene objects, the
// hero's walk frames and the scene fade. What they need of the platform's message pump and
// of the sound layer is reached through the hooks below, which do nothing while empty.
#pragma once
#include <functional>

namespace qgame2Movement {

// Handles pending window messages. The way-point builder calls it after each path step, so
// input handlers may run (and clear LBWaypoints) while the list is being built.
inline std::function<void()> ProcessMessages;

// Plays the scene's step sound at level and pan (0-255 each) on its fixed channel and marks
// the step-sound record active.
inline std::function<void(int level, int pan)> PlayStepSound;

// The scene's STEP_VOLUME (0-255); 0 while nothing answers.
inline std::function<int()> StepVolume;

// A footstep of a figure at depth (the hero: its scale) with its pan from x (0-850 across the
// screen): the level from the scene's step volume, played through PlayStepSound.
void PlayFootstep(int depth, int x);

} // namespace qgame2Movement
