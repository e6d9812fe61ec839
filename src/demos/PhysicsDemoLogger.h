#pragma once

#include "engine/scene/Component.h"
#include "engine/core/Event.h"
#include "engine/scene/Object.h"

class CollisionListener;

// Writes "Entered <name>" and "Exited <name>" to the log (information level)
// when the trigger events of `listener` (by default the CollisionListener on
// its own object) name an object. Subscribed while enabled.
class PhysicsDemoLogger : public engine::Component {
    VERDANT_OBJECT(PhysicsDemoLogger, engine::Component)

    PhysicsDemoLogger() = default;
    PhysicsDemoLogger(const PhysicsDemoLogger& other) : engine::Component(other), listener(other.listener) {}

    engine::Ref<CollisionListener> listener;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ScopedSubscription enterSubscription;
    engine::ScopedSubscription exitSubscription;
};
