#pragma once

#include <string>

struct SDL_Window;

namespace engine::render {

// Watches the X11 connection of a window for its loss. Xlib's own handlers
// end the process on the first error about a window that another client
// destroyed (xdotool windowclose, xkill, a window manager that went away)
// or on a broken connection, before the game could save. With the watch
// installed those only mark the window lost; the game loop sees it and
// quits as a closed window does. Other X errors are logged and let go.
// Main thread only; does nothing for a window of another video driver.
class X11Watch {
public:
    // Takes over Xlib's error handlers for the display of `window`.
    static void Install(SDL_Window* window);
    // Since Install: the window or the whole display is gone.
    [[nodiscard]] static bool Lost();
    // The connection itself broke: nothing can be torn down over it (SDL
    // would wait forever for the server to confirm a destroyed window).
    [[nodiscard]] static bool DisplayLost();
    // Why, for the log ("" while not lost).
    [[nodiscard]] static std::string Reason();
    // Takes in the errors still on their way about a lost window (those of
    // tearing it down among them) while the watch's handler is in place:
    // SDL puts Xlib's own handler back before it closes the display.
    static void Drain();
};

}  // namespace engine::render
