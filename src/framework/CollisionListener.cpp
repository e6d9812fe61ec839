/*
 * Forwards four physics callbacks to the matching events, each raised directly inside the
 * callback. Contact handlers first resolve the collider to the body it belongs to, while trigger
 * handlers pass the collider's own transform.
 */
#include "framework/CollisionListener.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {

// A collider on a child object therefore reports its Rigidbody's object; without a body it reports
// itself.
engine::Transform* HitBody(engine::Collider& other) {
    engine::Rigidbody* body = other.GetAttachedRigidbody();
    return body ? body->GetTransform() : other.GetTransform();
}

}  // namespace

VERDANT_DEFINE(CollisionListener) {}

void CollisionListener::OnCollisionEnter(engine::Collider& other) {
    if (CollisionEnterEvent.HasSubscribers()) CollisionEnterEvent.Raise(HitBody(other));
}

void CollisionListener::OnCollisionExit(engine::Collider& other) {
    if (CollisionExitEvent.HasSubscribers()) CollisionExitEvent.Raise(HitBody(other));
}

void CollisionListener::OnTriggerEnter(engine::Collider& other) {
    if (TriggerEnterEvent.HasSubscribers()) TriggerEnterEvent.Raise(other.GetTransform());
}

void CollisionListener::OnTriggerExit(engine::Collider& other) {
    if (TriggetExitEvent.HasSubscribers()) TriggetExitEvent.Raise(other.GetTransform());
}
