#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The HUD's level badge: the number of the level in play and its flag, lit
// once the level holds the star that unlocks the next one (read from the
// saved stars, so a restart shows it too). Tapping the badge raises
// OnClickAction; the map system opens the map window on it.
//
// The flag that the progress panel flies into `flagSlot` on the unlocking
// star stays there until the next level change, when the badge shows the
// new level's own state.
class LevelBadgeComponent : public engine::Component {
    VERDANT_OBJECT(LevelBadgeComponent, engine::Component)

    LevelBadgeComponent() = default;
    // A copy has the settings, not the subscribers.
    LevelBadgeComponent(const LevelBadgeComponent& other);

    void Start() override;

    // Number and flag of the level in play, from the saved record.
    void Refresh();
    bool FlagLit() const;

    engine::Ref<engine::GameObject> litFlag;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Transform> flagSlot;

    engine::Event<> OnClickAction;

private:
    int32_t shownLevel = -1;
    // Last, so it goes first.
    engine::SubscriptionList subscriptions;
};
