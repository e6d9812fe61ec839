/*
 * Opens an SDL window with an OpenGL context, tracks its focus, size and close state from events,
 * and presents frames. Open works in a fixed order: SDL video, GL attributes, window, context,
 * making it current, and only then the calls that need a current context. HandleEvent sets flags
 * that the Take methods read and clear, so the main loop can ask once per frame. Windows on a real
 * display also depend on X11Watch, whose loss of the connection stops swapping and changes the
 * teardown.
 */
#include "engine/render/Window.h"

#include <algorithm>
#include <cstdlib>

#include <SDL2/SDL.h>
#include "engine/log/Log.h"

#include "engine/render/X11Watch.h"

#include "engine/platform/Gl.h"

#if defined(__SANITIZE_ADDRESS__)
#define VERDANT_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VERDANT_HAS_LSAN 1
#endif
#endif
#ifdef VERDANT_HAS_LSAN
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace engine::render {
namespace {

// Mesa's DRI driver keeps allocations reachable only from its own globals.
// When teardown unloads it they look leaked to the leak checker, so sanitizer
// builds keep the driver loaded until the process ends.
void KeepGlDriverLoaded() {
#ifdef VERDANT_HAS_LSAN
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            // The driver is recognised by its file name among the libraries loaded now, so this
            // has to run after the context has been created.
            if (name != nullptr && std::strstr(name, "_dri.so") != nullptr) {
                // RTLD_NOLOAD loads nothing new; it only reaches the library already in memory,
                // and RTLD_NODELETE then pins it. The handle is not kept because the pin outlasts
                // it.
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

GlApi DefaultGlApi() { return platform::GlDefaultIsEs() ? GlApi::Es30 : GlApi::Desktop33Core; }

Result<std::unique_ptr<Window>> Window::Open(const WindowSettings& settings) {
    using R = Result<std::unique_ptr<Window>>;
    if (settings.width <= 0 || settings.height <= 0) {
        return R::Fail("window size " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
                       " is not positive");
    }
    if (settings.offscreen) {
        // A hint yields to an explicit SDL_VIDEODRIVER in the environment.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return R::Fail(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    // Created only once SDL video has started, so the SDL_QuitSubSystem in the destructor matches
    // a successful start, on the failure returns below as well.
    std::unique_ptr<Window> w(new Window());
    w->offscreen_ = settings.offscreen;
    w->api_ = settings.api;

    // SDL keeps GL attributes from one window to the next, so they are reset first. They must all
    // be set before SDL_CreateWindow, which picks the pixel format from them.
    SDL_GL_ResetAttributes();
    if (settings.api == GlApi::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.offscreen || settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    // One sample: the GL device draws 3D views into a multisampled surface
    // of its own and resolves it here at the end of each frame.
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (w->window_ != nullptr) w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->window_ == nullptr && w->context_ == nullptr) {
        return R::Fail(std::string("cannot open a window with an OpenGL context: ") + SDL_GetError());
    }
    if (w->context_ == nullptr) {
        return R::Fail(std::string("cannot create an ") +
                       (settings.api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                       " context: " + SDL_GetError());
    }
    // The swap interval and the GL queries below act on the current context, so this comes before
    // them.
    if (SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_)) != 0) {
        return R::Fail(std::string("cannot make the GL context current: ") + SDL_GetError());
    }
    KeepGlDriverLoaded();
    if (!settings.offscreen) X11Watch::Install(w->window_);
    if (settings.vsync && !settings.offscreen) {
        // Adaptive vsync first, plain vsync where that is missing.
        w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        // Offscreen windows come here even when vsync was asked for, so their swaps do not wait
        // for a display.
        SDL_GL_SetSwapInterval(0);
    }
    const Uint32 windowFlags = SDL_GetWindowFlags(w->window_);
    // An offscreen window counts as focused from the start, whatever SDL reports.
    w->focused_ = settings.offscreen || (windowFlags & SDL_WINDOW_INPUT_FOCUS) != 0;
    if (settings.samples > 1) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // Asking for 8 where the GL offers 4 gives 4. A limit of 1 or 0 falls below 2 and is
        // stored as 0, meaning no multisampling.
        w->samples_ = std::min(settings.samples, static_cast<int>(most));
        if (w->samples_ < 2) {
            engine::Log::Info("no {}-sample surfaces on this GL; drawing without multisampling", settings.samples);
            w->samples_ = 0;
        }
    }
    engine::Log::Info("GL: {} | {} | {} | {} samples", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)), SDL_GetCurrentVideoDriver(),
                      w->samples_);
    return R::Ok(std::move(w));
}

Window::~Window() {
    // The process is on its way out; what SDL holds of a dead connection goes with it.
    if (!offscreen_ && X11Watch::DisplayLost()) return;
    // The context goes before its window, and SDL video is shut down after both.
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (Lost()) X11Watch::Drain();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// With high-DPI allowed this can be larger than the size asked for: a 540 x 960 window on a
// display scaled by 2 gives 1080 x 1920.
glm::ivec2 Window::SizeInPixels() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

// Reading clears the flag, so several losses between two calls are reported once. Regaining focus
// does not clear it, so a short loss is still seen.
bool Window::TakeFocusLost() {
    const bool lost = focusLost_;
    focusLost_ = false;
    return lost;
}

bool Window::TakeResized() {
    const bool resized = resized_;
    resized_ = false;
    return resized;
}

// Returns whether the event was taken. Quit and background events are taken without a window
// check; window events only when they carry this window's id, and then even if nothing changes
// here.
bool Window::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            focused_ = false;
            focusLost_ = true;
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_)) return false;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Minimising can bring both events. The first clears focused_, so the second
                    // does not raise the flag again after TakeFocusLost has read it.
                    if (focused_) focusLost_ = true;
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    focused_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both events for one resize; they set the same flag, so a single
                // TakeResized covers them.
                case SDL_WINDOWEVENT_RESIZED:
                    resized_ = true;
                    break;
                default:
                    break;
            }
            return true;
        default:
            return false;
    }
}

bool Window::PollOne(SDL_Event& event) { return SDL_PollEvent(&event) != 0; }

void Window::PollEvents() {
    PollEvents([](const SDL_Event&) {});
}

// Does nothing for offscreen windows or ones already visible. Focus is read afresh afterwards
// because a window opened hidden may gain it only now.
void Window::Show() {
    if (offscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN) == 0) return;
    SDL_ShowWindow(window_);
    focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::SwapBuffers() {
    // After the display connection is lost there is nothing to present to, so the frame is
    // dropped.
    if (Lost()) return;
    SDL_GL_SwapWindow(window_);
}

// Offscreen windows never count as lost, matching Open, which installs the watch only for the
// others.
bool Window::Lost() const { return !offscreen_ && X11Watch::Lost(); }

std::string Window::LostReason() const { return Lost() ? X11Watch::Reason() : std::string(); }

}  // namespace engine::render
