// Starting SDL's video for a window someone is to see. Internal to the platform layer.
#pragma once
#include <string>

namespace plat {

// Starts SDL's video subsystem; false, with the reason, when there is none. Without a display
// SDL may start its "offscreen" driver by itself, whose windows nobody sees: that counts as no
// display unless the driver was chosen (SDL_VIDEODRIVER, as tests choose "dummy").
bool StartVideo(std::string* why);

} // namespace plat
