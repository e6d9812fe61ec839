#pragma once

#include <cstdint>
#include <vector>

#include "engine/types/TypeRegistry.h"
#include "framework/GameSystemWithScreen.h"
#include "model/LevelsConfig.h"
#include "ui/GameUIScreen.h"

// One star of a level: awarded when this share of the level's points, in
// whole percent, is laid.
struct Star {
    VERDANT_VALUE(Star)

    int32_t Percents = 0;
};

// Awards the stars of the current level as its points are laid, keeps the
// HUD's progress slider in step, and hands each star to the progress panel
// (star 0 and 2 pay the level's money rewards, star 1 unlocks the next level).
//
// A star is recorded and saved before anyone hears of it: the tutorial and
// the panel react to OnStarGiven, and a crash in between must not leave a
// shown star unsaved.
//
// A star's count is (points x percent) / 100, truncated, and never below one
// laid point. Each star is awarded once, on the first laid point at or past
// its count; a laid point that reaches several counts (two thresholds that
// round to one count, a level of very few points) awards them in order.
class StarsSystem : public GameSystemWithScreen<GameUIScreen> {
    VERDANT_OBJECT(StarsSystem, GameSystemWithScreen<GameUIScreen>)

    StarsSystem() = default;
    StarsSystem(const StarsSystem& other) = default;

    void OnInit() override;

    // Once per laid point (OnGrassInteract) and once at start.
    void StarsProcess();
    // Awards, in order, every star whose count `currentCountFilledPoints` reaches.
    void CalculatePercents(int32_t totalCountPoints, int32_t currentCountFilledPoints);
    void UpdateSlider(int32_t totalCountPoints, int32_t currentCountFilledPoints);
    // On OnLevelChanged: the new level's held stars and progress.
    void RecalculateLevelStars();
    // The HUD's level number and stars for the level just chosen, before it is in place.
    void ShowChosenLevel();
    // Raises OnStarGiven and plays the star on the panel with its reward.
    void GivePlayerStar(int32_t starIndex);

    // The thresholds of the current level: its own list when the level list
    // gives one, else `stars`.
    [[nodiscard]] int32_t StarCount() const;
    [[nodiscard]] int32_t StarPercents(int32_t starIndex) const;
    // Laid points that earn star `starIndex` of a level of `total` points.
    [[nodiscard]] int32_t NeededPoints(int32_t total, int32_t starIndex) const;

    engine::Ref<LevelsConfig> levelsConfig;
    std::vector<Star> stars;
    int32_t currentStarsCount = 0;

private:
    const SingleLevelConfig* CurrentConfig() const;
};
