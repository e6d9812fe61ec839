#pragma once

namespace engine {
class Engine;
}

// What paces the loop and talks to the platform: the headless driver now, a
// window driver (events, input, presenting) once there is a renderer.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;

    // Handles the platform's events before a frame (focus changes go to
    // engine.NotifyFocus). False once the player closed the game.
    virtual bool BeginFrame(engine::Engine& engine) = 0;
    // The duration of the coming frame in seconds, as handed to Engine::Frame.
    virtual float FrameSeconds() = 0;
    // After the frame: present, wait for the display.
    virtual void EndFrame() {}
};
