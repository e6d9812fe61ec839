#pragma once

#include <memory>
#include <string>

#include <SDL2/SDL_events.h>
#include <glm/vec2.hpp>

#include "engine/render/RenderTypes.h"

struct SDL_Window;

namespace engine::render {

enum class GlApi : std::uint8_t { Desktop33Core, Es30 };

// The GL the platform offers: OpenGL 3.3 core on the desktop, OpenGL ES 3.0
// (WebGL 2) in a browser.
[[nodiscard]] GlApi DefaultGlApi();

struct WindowSettings {
    std::string title = "Verdant";
    int width = 540;  // portrait by default
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    // No visible window: SDL's offscreen driver (unless SDL_VIDEODRIVER names
    // another) with a hidden window, vsync off. For tests and screenshots.
    bool offscreen = false;
    // Opened unseen; Show() puts it on the screen.
    bool hidden = false;
    GlApi api = DefaultGlApi();
    // Samples per pixel the GL device draws 3D views with, into a surface of
    // its own (0 or 1: no multisampling). Capped at what the GL offers.
    int samples = 4;
};

// The window and its GL context (current on the calling thread while the
// window lives). One per process. Main thread only.
class Window {
public:
    [[nodiscard]] static Result<std::unique_ptr<Window>> Open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels (differs from the window size on high-DPI screens).
    [[nodiscard]] glm::ivec2 SizeInPixels() const;
    [[nodiscard]] GlApi Api() const { return api_; }
    [[nodiscard]] bool IsOffscreen() const { return offscreen_; }
    [[nodiscard]] bool VsyncEnabled() const { return vsync_; }
    // Samples per pixel 3D views are to be drawn with (0: none).
    [[nodiscard]] int Samples() const { return samples_; }
    [[nodiscard]] bool HasFocus() const { return focused_; }
    [[nodiscard]] bool CloseRequested() const { return closeRequested_; }
    // The X window or the display went away under the game (destroyed or
    // killed by another program): nothing draws any more; quit.
    [[nodiscard]] bool Lost() const;
    // Why it was lost, for the log ("" while it is not).
    [[nodiscard]] std::string LostReason() const;
    void CancelCloseRequest() { closeRequested_ = false; }

    // True once after the window lost focus (or the app went to the background).
    [[nodiscard]] bool TakeFocusLost();
    // True once after the drawable size changed.
    [[nodiscard]] bool TakeResized();

    // Takes what concerns the window (close, focus, size) from an event; returns
    // whether it was such an event. Other events are left to their users.
    bool HandleEvent(const SDL_Event& event);
    // Polls every pending event, handles the window's and hands each to `other`.
    template <class F>
    void PollEvents(F&& other);
    void PollEvents();

    // Puts a hidden window on the screen (an offscreen one stays unseen).
    void Show();
    void SwapBuffers();
    [[nodiscard]] SDL_Window* Handle() const { return window_; }

private:
    Window() = default;
    bool PollOne(SDL_Event& event);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlApi api_ = GlApi::Desktop33Core;
    bool offscreen_ = false;
    bool vsync_ = false;
    int samples_ = 0;
    bool focused_ = true;
    bool focusLost_ = false;
    bool resized_ = false;
    bool closeRequested_ = false;
};

template <class F>
void Window::PollEvents(F&& other) {
    SDL_Event event;
    while (PollOne(event)) {
        HandleEvent(event);
        other(static_cast<const SDL_Event&>(event));
    }
}

}  // namespace engine::render
