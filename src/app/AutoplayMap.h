#pragma once

#include <cstdint>
#include <string>

#include "app/Autoplay.h"
#include "engine/scene/Object.h"
#include "ui/MapUIScreen.h"

// Moves on to the next level: once the level in play holds two stars (the
// saved count) and a next level exists, drives onto the map zone, waits for
// the map window and taps the next level's button; the level change runs
// and the other goals carry on on the new level, driving out of the zone,
// which closes the window.
class ChooseNextLevelGoal final : public AutoplayGoal {
public:
    const char* Name() const override { return "choose the next level on the map"; }
    bool IsActive(const AutoplayView& view) override;
    AutoplayAction Step(const AutoplayView& view) override;
    std::string Summary() const override;

    // The next level's index when the one in play has unlocked it and the
    // map has a button for it; -1 otherwise.
    static int32_t NextUnlockedLevel(const AutoplayView& view, const MapUIScreen* window);

private:
    MapUIScreen* Window();

    engine::Ref<MapUIScreen> window;
    int32_t pressedFor = -1;
    int levelsChosen = 0;
};
