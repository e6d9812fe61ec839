#pragma once

#include "engine/scene/Component.h"

// The upgrade zone: the upgrades window opens while the vehicle stands in its trigger volume.
// The loading system finds it by class and hands it to GameData.
class UpgradeComponent : public engine::Component {
    VERDANT_OBJECT(UpgradeComponent, engine::Component)

    UpgradeComponent() = default;
    UpgradeComponent(const UpgradeComponent& other) = default;
};
