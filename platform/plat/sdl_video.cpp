#include "plat/sdl_video.h"

#include <SDL.h>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace plat {

namespace {

// Xlib's own handler of a lost display (the X server ended, a logout, a remote display cut)
// calls exit(), whose clean-up would destroy windows and devices on the dead connection, which
// can wait for an answer for good. The program ends at once instead: nothing is written then,
// so no save can be harmed, and the next start removes what an interrupted write left.
int DisplayLost(void*) {
    static const char text[] = "zorvandel: the display is gone; the program ends\n";
    [[maybe_unused]] const auto written = ::write(2, text, sizeof text - 1);
    ::_exit(1);
}

// SDL opens Xlib itself; the handler is set through the library it loaded, once its video runs.
void EndWhenTheDisplayIsLost() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) set(DisplayLost);
    ::dlclose(xlib);
}

} // namespace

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
    EndWhenTheDisplayIsLost();
    return true;
}

} // namespace plat
