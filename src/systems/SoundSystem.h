#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "framework/GameSystem.h"

// Plays the sounds of play: a pop for each roll the vehicle picks up, a
// brush for each laid point (a little higher the faster the vehicle goes),
// a chime for a star, the till for a purchase and a whoosh when the level
// changes. Coins play their own tick as they land (the money system).
class SoundSystem : public GameSystem {
    VERDANT_OBJECT(SoundSystem, GameSystem)

    SoundSystem() = default;
    SoundSystem(const SoundSystem& other) : GameSystem(other), fullPitchSpeed(other.fullPitchSpeed) {}

    void OnInit() override;
    void OnUpdate() override;

    // The brush's pitch at `speed` world units a second: 1 standing, up to
    // 1.2 at `fullPitchSpeed` and beyond.
    [[nodiscard]] float BrushPitch(float speed) const;

    // The vehicle speed at which the brush reaches its highest pitch.
    float fullPitchSpeed = 9.0f;

private:
    int32_t carried = 0;
    float speed = 0;
    engine::Vector3 lastPosition{0.0f};
    bool hasPosition = false;
};
