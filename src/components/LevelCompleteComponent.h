#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

// The moment a level's last point is laid: a banner pops in on the HUD,
// confetti bursts over the map zone and the zone's pad pulses until the
// vehicle drives onto it (or the level changes). The banner's button raises
// OnClickAction; the map system opens the map window on it.
class LevelCompleteComponent : public engine::Component {
    VERDANT_OBJECT(LevelCompleteComponent, engine::Component)

    LevelCompleteComponent() = default;
    // A copy has the settings, not the subscribers.
    LevelCompleteComponent(const LevelCompleteComponent& other);

    void Start() override;

    // After each laid point: celebrates once when the level is complete.
    void CheckLevel();
    void Celebrate();
    // Ends the pulse and hides the banner.
    void Settle();

    bool Celebrating() const { return pulsing; }

    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::Button> mapButton;
    // Seconds the banner stays before it shrinks away.
    float bannerSeconds = 4.0f;
    // Scale of the pad at the top of a pulse, and seconds of one swell.
    float pulseScale = 1.18f;
    float pulseSeconds = 0.45f;

    engine::Event<> OnClickAction;

private:
    engine::Transform* Pad() const;

    bool pulsing = false;
    int32_t celebratedLevel = -1;
    engine::Tween pulse;
    // Last, so it goes first.
    engine::SubscriptionList subscriptions;
};
