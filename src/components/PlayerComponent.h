#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Rigidbody;
class ParticleSystemComponent;
}  // namespace engine
class PlayerModelComponent;
class StackComponent;
class CylinderComponent;
class CollisionListener;

// The vehicle's scene object: the references through which the systems reach
// its parts. All are set in the scene and read-only from code; GameData holds
// the one instance as `playerComponent`.
class PlayerComponent : public engine::Component {
    VERDANT_OBJECT(PlayerComponent, engine::Component)

    PlayerComponent() = default;
    PlayerComponent(const PlayerComponent& other) = default;

    // Its transform is the vehicle's position and facing.
    engine::Rigidbody* PhysicsBody() const { return physicsBody.Get(); }
    ::PlayerModelComponent* PlayerModelComponent() const { return playerModelComponent.Get(); }
    // The rolls the vehicle carries.
    ::StackComponent* StackComponent() const { return stackComponent.Get(); }
    ::CylinderComponent* CylinderComponent() const { return cylinderComponent.Get(); }
    // On the roller: its trigger-enter reports the grass points under it.
    ::CollisionListener* CylinderListener() const { return cylinderListener.Get(); }
    // On the body: its trigger enter / exit report the factory, upgrade and map zones.
    ::CollisionListener* InteractListener() const { return interactListener.Get(); }
    // Played after a purchase.
    engine::ParticleSystemComponent* UpgradeEffect() const { return upgradeEffect.Get(); }
    // Tinted with the level's grass colour.
    const std::vector<engine::Ref<engine::ParticleSystemComponent>>& ColorEffects() const { return colorEffects; }

private:
    engine::Ref<engine::Rigidbody> physicsBody;
    engine::Ref<::PlayerModelComponent> playerModelComponent;
    engine::Ref<::StackComponent> stackComponent;
    engine::Ref<::CylinderComponent> cylinderComponent;
    engine::Ref<::CollisionListener> cylinderListener;
    engine::Ref<::CollisionListener> interactListener;
    engine::Ref<engine::ParticleSystemComponent> upgradeEffect;
    std::vector<engine::Ref<engine::ParticleSystemComponent>> colorEffects;
};
