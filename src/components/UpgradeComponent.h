#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

// The upgrade zone: driving into its trigger volume parks the vehicle on
// PlayerPos and opens the upgrades window. The loading system finds it by
// class and hands it to GameData.
class UpgradeComponent : public engine::Component {
    VERDANT_OBJECT(UpgradeComponent, engine::Component)

    UpgradeComponent() = default;
    UpgradeComponent(const UpgradeComponent& other) = default;

    // Where, and facing which way, the vehicle stands while the window is
    // open; none parks it where the zone's own transform is.
    engine::Ref<engine::Transform> PlayerPos;
};
