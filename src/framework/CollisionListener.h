#pragma once

#include "engine/scene/Component.h"
#include "engine/core/Event.h"

// Turns the physics reports of its object's colliders into events, raised
// inside the physics step, synchronously, and only when they have
// subscribers. The argument is the other object's transform: for a contact
// the hit body's (the other collider's Rigidbody, else the collider's own
// object), for a trigger overlap the other collider's object. Nothing is
// filtered: subscribers look at what the other object is.
class CollisionListener : public engine::Component {
    VERDANT_OBJECT(CollisionListener, engine::Component)

    CollisionListener() = default;
    // Subscriptions belong to the original; a copy starts with none.
    CollisionListener(const CollisionListener& other) : engine::Component(other) {}

    engine::Event<engine::Transform*> CollisionEnterEvent;
    engine::Event<engine::Transform*> CollisionExitEvent;
    engine::Event<engine::Transform*> TriggerEnterEvent;
    engine::Event<engine::Transform*> TriggetExitEvent;

    void OnCollisionEnter(engine::Collider& other) override;
    void OnCollisionExit(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
