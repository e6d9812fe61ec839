#pragma once

#include <cstddef>

#include "app/FrameDriver.h"
#include "app/Replay.h"

namespace engine {
class InputState;
}

// Plays a recording back: each frame feeds the input state what the recorded
// frame fed it, in the same order, and lasts as long as it did. The run ends
// after the last recorded frame.
class ReplayDriver final : public FrameDriver {
public:
    // Called for a recorded change of the screen's size, in its place among the feeds.
    using ResizeFn = void (*)(void* context, int width, int height);

    // `recording` and `input` must outlive the driver.
    ReplayDriver(const Recording& recording, engine::InputState& input, ResizeFn resize, void* context)
        : recording(recording), input(input), resize(resize), context(context) {}

    bool BeginFrame(engine::Engine&) override {
        if (next >= recording.frames.size()) return false;
        for (const engine::InputFeed& feed : recording.frames[next].feeds) {
            if (static_cast<uint8_t>(feed.kind) == kResizeFeed)
                resize(context, static_cast<int>(feed.position.x), static_cast<int>(feed.position.y));
            else
                input.Apply(feed);
        }
        return true;
    }
    float FrameSeconds() override { return recording.frames[next++].seconds; }

private:
    const Recording& recording;
    engine::InputState& input;
    ResizeFn resize;
    void* context;
    size_t next = 0;
};
