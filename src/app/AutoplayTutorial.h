#pragma once

#include <string>

#include "app/Autoplay.h"

// Follows the tutorial as a newcomer would: while the tutorial arrow shows
// and points at a place to drive to (the factory, the upgrade zone, the map
// zone), steers there. An arrow on the level is left to the grass-laying
// goal, which drives over the points the arrow shows.
class FollowArrowGoal final : public AutoplayGoal {
public:
    const char* Name() const override { return "follow the tutorial arrow"; }
    bool IsActive(const AutoplayView& view) override;
    AutoplayAction Step(const AutoplayView& view) override;
    std::string Summary() const override;

private:
    const void* lastTarget = nullptr;
    int targetsFollowed = 0;
};
