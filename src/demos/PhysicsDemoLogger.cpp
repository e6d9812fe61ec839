/*
 * Logs the names of objects that enter and leave a trigger, holding its two subscriptions from
 * OnEnable to OnDisable.
 */
#include "demos/PhysicsDemoLogger.h"

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "framework/CollisionListener.h"

VERDANT_DEFINE(PhysicsDemoLogger) { type.Field("listener", &PhysicsDemoLogger::listener); }

void PhysicsDemoLogger::OnEnable() {
    // Looked up at each enable, so a listener changed while enabled takes effect at the next one.
    // A listener that is set comes before the object's own.
    CollisionListener* target = listener ? listener.Get() : GetComponent<CollisionListener>();
    if (!target) {
        engine::Log::Error("{}: PhysicsDemoLogger has no CollisionListener to listen to", GetGameObject()->GetName());
        return;
    }
    // The callbacks capture nothing, so they do not depend on this object's fields.
    enterSubscription = target->TriggerEnterEvent.Subscribe(
        [](engine::Transform* other) { engine::Log::Info("Entered {}", other->GetGameObject()->GetName()); });
    exitSubscription = target->TriggetExitEvent.Subscribe(
        [](engine::Transform* other) { engine::Log::Info("Exited {}", other->GetGameObject()->GetName()); });
}

void PhysicsDemoLogger::OnDisable() {
    enterSubscription.Reset();
    exitSubscription.Reset();
}
