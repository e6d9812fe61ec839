/*
 * Reads the clock of whichever engine is current, looked up afresh on each call, so no reference
 * is held here between calls.
 */
#include "engine/core/Time.h"

#include "engine/Engine.h"

namespace engine {

namespace {
TimeState& Now_() { return Engine::Current().GetTime(); }
}  // namespace

float Time::DeltaTime() {
    const TimeState& t = Now_();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return Now_().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return Now_().fixedDeltaTime; }
float Time::TimeScale() { return Now_().timeScale; }
// Negative scales are stored as 0: -2 becomes 0, while 0.5 is kept.
void Time::SetTimeScale(float scale) { Now_().timeScale = scale < 0.0f ? 0.0f : scale; }
double Time::Now() { return Now_().time; }
double Time::UnscaledNow() { return Now_().unscaledTime; }
int64_t Time::FrameCount() { return Now_().frameCount; }

}  // namespace engine
