#pragma once

#include <cstdint>

namespace engine {

// Clock values of the running loop, read through Time.
struct TimeState {
    float deltaTime = 0.0f;          // scaled, capped by maximumDeltaTime
    float unscaledDeltaTime = 0.0f;  // as handed to the frame
    float fixedDeltaTime = 0.02f;    // the physics step
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int maxFixedStepsPerFrame = 8;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Static access to the current engine's clock, as game code expects.
class Time {
public:
    // Inside a fixed step this is the fixed step duration.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double Now();
    static double UnscaledNow();
    static int64_t FrameCount();
};

}  // namespace engine
