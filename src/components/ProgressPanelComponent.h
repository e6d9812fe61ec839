#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Slider.h"

// The level progress panel of the HUD: a slider for the share of laid
// points, a lit star per earned star, and beside each star its reward icon.
// An award lights the star with a punch and either bursts coins from the
// reward icon into the money counter (and credits the reward through the
// event hub) or pops up the level-unlocked message while a copy of the flag
// icon glides into the flag slot. The panel keeps no counters of its own.
class ProgressPanelComponent : public engine::Component {
    VERDANT_OBJECT(ProgressPanelComponent, engine::Component)

    ProgressPanelComponent() = default;
    ProgressPanelComponent(const ProgressPanelComponent& other) = default;

    // Lights the first `currentStarsCount` stars and hides their reward
    // icons; the others show their reward icons.
    void InitProgress(int currentStarsCount);
    // Star 0 and 2 pay `moneyReward` with a coin burst; star 1 unlocks the
    // next level (its reward is ignored; on the last level, `nextLevelExists`
    // false, the flag flies without the unlock message); any other index does
    // nothing.
    void AddStar(int starIndex, int moneyReward, bool nextLevelExists = true);

    void StarAnimate(int starIndex);
    void MoneyAnimate(int starIndex, int moneyReward);
    void AnimateLevelUnlock(int starIndex, bool nextLevelExists = true);

    engine::Ref<engine::Slider> StarsSlider;
    std::vector<engine::Ref<engine::Transform>> EnableStars;
    std::vector<engine::Ref<engine::Transform>> ProgressIcons;
    engine::Ref<engine::GameObject> message;
    engine::Ref<engine::Transform> flagPos;
    // The money icon: every flying coin lands here.
    engine::Ref<engine::Transform> moneyHolderPos;
    int coinsCount = 5;
};
