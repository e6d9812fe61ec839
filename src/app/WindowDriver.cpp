#include "app/WindowDriver.h"

#include <SDL2/SDL.h>

#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/render/Screen.h"
#include "engine/input/SdlInput.h"
#include "engine/log/Log.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"

WindowDriver::WindowDriver(engine::render::Window& window, engine::SdlInput& sdlInput, engine::InputState& input,
                           engine::UiSystem& ui)
    : window(window), sdlInput(sdlInput), input(input), ui(ui), focused(window.HasFocus()) {
    ApplySize();
}

void WindowDriver::ApplySize() {
    const glm::ivec2 pixels = window.SizeInPixels();
    int w = 0, h = 0;
    SDL_GetWindowSize(window.Handle(), &w, &h);
    // Input gets both sizes because on a high-density display the window size and its pixel size
    // differ; the UI and screen work in pixels alone.
    sdlInput.SetWindowSize(w, h, pixels.x, pixels.y);
    ui.SetScreenSize(pixels.x, pixels.y);
    engine::Screen::SetSize(pixels.x, pixels.y);
}

bool WindowDriver::BeginFrame(engine::Engine& engine) {
    window.PollEvents([this](const SDL_Event& event) {
        if (eventHook && eventHook(event)) return;
        sdlInput.Handle(event, input);
    });
    // Found after the last frame's swap or during this poll; the quit that
    // follows saves and writes as closing the window does.
    if (window.Lost()) {
        engine::Log::Info("quitting: {}; saving settings and progress", window.LostReason());
        return false;
    }
    if (window.CloseRequested()) return false;
    // Lost and found again within one poll still counts as a loss: the store
    // commits and held keys are let go.
    if (window.TakeFocusLost()) {
        focused = false;
        engine.NotifyFocus(false);
    }
    if (window.HasFocus() && !focused) {
        focused = true;
        engine.NotifyFocus(true);
    }
    if (window.TakeResized()) ApplySize();
    return true;
}

void WindowDriver::LoseFocus(engine::Engine& engine) {
    if (!focused) return;
    focused = false;
    engine.NotifyFocus(false);
}

float WindowDriver::FrameSeconds() {
    if (window.IsOffscreen()) return kOffscreenFrameSeconds;
    const Clock::time_point now = Clock::now();
    // The first frame has no previous one to measure from.
    const float seconds = started ? std::chrono::duration<float>(now - last).count() : kOffscreenFrameSeconds;
    started = true;
    last = now;
    // Two calls within one clock tick give 0, never a negative duration.
    return seconds > 0.0f ? seconds : 0.0f;
}

void WindowDriver::EndFrame() { window.SwapBuffers(); }
