/*
 * Registers the vehicle's part references as named fields, so that scene data can fill them; the
 * class has no behaviour of its own.
 */
#include "components/PlayerComponent.h"

#include "components/CylinderComponent.h"
#include "components/PlayerModelComponent.h"
#include "components/StackComponent.h"
#include "engine/types/FieldReaders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystemComponent.h"
#include "framework/CollisionListener.h"

// The members are private and have no setters, so this registration, besides copying, is how they
// get their values.
VERDANT_DEFINE(PlayerComponent) {
    type.Field("physicsBody", &PlayerComponent::physicsBody)
        .Field("playerModelComponent", &PlayerComponent::playerModelComponent)
        .Field("stackComponent", &PlayerComponent::stackComponent)
        .Field("cylinderComponent", &PlayerComponent::cylinderComponent)
        .Field("cylinderListener", &PlayerComponent::cylinderListener)
        .Field("interactListener", &PlayerComponent::interactListener)
        .Field("upgradeEffect", &PlayerComponent::upgradeEffect)
        .Field("colorEffects", &PlayerComponent::colorEffects);
}
