#include "plat/sdl_video.h"

#include <SDL.h>
#include <cstring>

namespace plat {

bool StartVideo(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER); // also the environment's variable
    const bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (unseen && !(chosen && *chosen)) {
        *why = std::string("no display to show it on (only SDL's \"") + driver + "\" video driver started)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

} // namespace plat
