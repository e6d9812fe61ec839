/*
 * Declares a component that offers 2D contact and trigger callbacks as events carrying the
 * transform alone, so subscribers are not told which collider was involved. It keeps no overlap
 * counts.
 */
#pragma once

#include "engine/scene/Component.h"
#include "engine/core/Event.h"

// CollisionListener for the 2D physics world.
class CollisionListener2D : public engine::Component {
    VERDANT_OBJECT(CollisionListener2D, engine::Component)

    CollisionListener2D() = default;
    // Only the base part is copied; the events start without subscribers.
    CollisionListener2D(const CollisionListener2D& other) : engine::Component(other) {}

    engine::Event<engine::Transform*> CollisionEnterEvent2D;
    engine::Event<engine::Transform*> CollisionExitEvent2D;
    engine::Event<engine::Transform*> TriggerEnterEvent2D;
    engine::Event<engine::Transform*> TriggetExitEvent2D;

    void OnCollisionEnter2D(engine::Collider2D& other) override;
    void OnCollisionExit2D(engine::Collider2D& other) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};
