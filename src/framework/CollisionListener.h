#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Event.h"

// Turns the physics reports of its object's colliders into events, raised
// inside the physics step, synchronously, and only when they have
// subscribers. The argument is the other object's transform: for a contact
// the hit body's (the other collider's Rigidbody, else the collider's own
// object), for a trigger overlap the other collider's object. Nothing is
// filtered: subscribers look at what the other object is.
//
// A listener on a body hears the trigger overlaps of every collider of the
// body, its children's too. With `oncePerOther` a trigger it overlaps with
// several of them is reported once: entered when the first touches it, left
// when the last lets go (a zone that the vehicle's shell and roller both
// touch is entered once, and not left while the shell is still inside).
class CollisionListener : public engine::Component {
    VERDANT_OBJECT(CollisionListener, engine::Component)

    CollisionListener() = default;
    // Subscriptions belong to the original; a copy starts with none.
    CollisionListener(const CollisionListener& other) : engine::Component(other), oncePerOther(other.oncePerOther) {}

    engine::Event<engine::Transform*> CollisionEnterEvent;
    engine::Event<engine::Transform*> CollisionExitEvent;
    engine::Event<engine::Transform*> TriggerEnterEvent;
    engine::Event<engine::Transform*> TriggetExitEvent;

    void OnCollisionEnter(engine::Collider& other) override;
    void OnCollisionExit(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    bool oncePerOther = false;

private:
    // Own colliders touching each other trigger, while oncePerOther.
    std::vector<std::pair<engine::Ref<engine::Collider>, int>> overlaps;
};
