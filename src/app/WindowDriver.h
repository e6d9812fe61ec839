#pragma once

#include <chrono>
#include <functional>

#include <SDL2/SDL_events.h>

#include "app/FrameDriver.h"

namespace engine {
class InputState;
class SdlInput;
class UiSystem;
namespace render {
class Window;
}
}  // namespace engine

// A window on the screen: each frame it takes SDL's events (input through
// SdlInput into the input state, closing, focus, size), tells the engine
// about focus changes and the UI and screen about size changes, and after
// the frame presents it. Frames last what the wall clock says, except on an
// offscreen window (screenshots), whose frames are a fixed 1/60 s so the
// picture is the same every run.
class WindowDriver final : public FrameDriver {
public:
    static constexpr float kOffscreenFrameSeconds = 1.0f / 60.0f;

    // All must outlive the driver.
    WindowDriver(engine::render::Window& window, engine::SdlInput& sdlInput, engine::InputState& input,
                 engine::UiSystem& ui);

    bool BeginFrame(engine::Engine& engine) override;
    float FrameSeconds() override;
    void EndFrame() override;

    // The window lost focus without an event saying so (the page it runs in
    // was hidden): tells the engine at once, as a focus event would.
    void LoseFocus(engine::Engine& engine);

    // Passes the window's current size on (also done on every size change).
    void ApplySize();

    // Sees every event before the game's input; returning true keeps the
    // event from it (the debug overlay takes the pointer events over it).
    using EventHook = std::function<bool(const SDL_Event&)>;
    void SetEventHook(EventHook hook) { eventHook = std::move(hook); }

private:
    using Clock = std::chrono::steady_clock;

    engine::render::Window& window;
    engine::SdlInput& sdlInput;
    engine::InputState& input;
    engine::UiSystem& ui;
    EventHook eventHook;
    bool focused = true;
    bool started = false;
    Clock::time_point last;
};
