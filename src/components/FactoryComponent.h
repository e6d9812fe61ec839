#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

class StackComponent;

// The factory: its pile of rolls and where new rolls appear. Sits on the
// factory's trigger volume, so entering the volume finds it.
class FactoryComponent : public engine::Component {
    VERDANT_OBJECT(FactoryComponent, engine::Component)

    FactoryComponent() = default;
    FactoryComponent(const FactoryComponent& other) = default;

    ::StackComponent* StackComponent() const { return stackComponent.Get(); }
    // Its world position is where a new roll appears.
    engine::Transform* SpawnPos() const { return spawnPos.Get(); }

private:
    engine::Ref<::StackComponent> stackComponent;
    engine::Ref<engine::Transform> spawnPos;
};
