#include "engine/render/X11Watch.h"

// Platforms without X11 (the browser) have no such connection to lose.
#if __has_include(<X11/Xlib.h>) && !defined(__EMSCRIPTEN__)
#define VERDANT_X11_WATCH 1
#endif

#ifdef VERDANT_X11_WATCH
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <spdlog/spdlog.h>

namespace engine::render {
namespace {

// Written by Xlib's callbacks, which run on the thread that made the X call:
// the main thread.
bool lost = false;
bool displayLost = false;
unsigned long watchedWindow = 0;
Display* watchedDisplay = nullptr;
int otherErrorsLogged = 0;

int OnXError(Display* display, XErrorEvent* event) {
    // Any error naming the window (BadWindow, BadDrawable, GLX's own bad
    // drawable: the GL surface is the window itself) means it is gone.
    if (watchedWindow != 0 && event->resourceid == watchedWindow) {
        lost = true;
        return 0;
    }
    // A handful is enough to see what goes on without flooding the log.
    if (otherErrorsLogged < 5) {
        ++otherErrorsLogged;
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof text);
        spdlog::warn("X error ignored: {} (request {}, resource {:#x})", text, static_cast<int>(event->request_code),
                     event->resourceid);
    }
    return 0;
}

// Xlib calls this, then the exit handler, when the connection breaks.
int OnXIoError(Display*) {
    lost = true;
    displayLost = true;
    return 0;
}

// Returning (instead of exiting, Xlib's default) leaves the display marked
// broken: later calls on it return at once, and the game loop ends.
void OnXIoExit(Display*, void*) {
    lost = true;
    displayLost = true;
}

}  // namespace

void X11Watch::Install(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watchedWindow = info.info.x11.window;
    watchedDisplay = info.info.x11.display;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIoError);
    XSetIOErrorExitHandler(info.info.x11.display, OnXIoExit, nullptr);
}

bool X11Watch::Lost() { return lost; }

bool X11Watch::DisplayLost() { return displayLost; }

void X11Watch::Drain() {
    // A broken connection has nothing more to say.
    if (!lost || displayLost || watchedDisplay == nullptr) return;
    XSetErrorHandler(OnXError);
    XSync(watchedDisplay, False);
}

std::string X11Watch::Reason() {
    if (!lost) return {};
    return displayLost ? "the connection to the X display is lost (the server stopped, or a client killed ours)"
                       : "the window was destroyed by another program";
}

}  // namespace engine::render

#else

namespace engine::render {

void X11Watch::Install(SDL_Window*) {}
bool X11Watch::Lost() { return false; }
bool X11Watch::DisplayLost() { return false; }
std::string X11Watch::Reason() { return {}; }
void X11Watch::Drain() {}

}  // namespace engine::render

#endif
