#pragma once

#include "app/FrameDriver.h"

// No window, no GPU: every frame lasts exactly 1/60 s of simulated time and
// the loop runs as fast as the CPU allows, so a run is the same for a seed.
class HeadlessDriver final : public FrameDriver {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    bool BeginFrame(engine::Engine&) override { return true; }
    float FrameSeconds() override { return kFrameSeconds; }
};
