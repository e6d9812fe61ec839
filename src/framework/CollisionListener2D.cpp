/*
 * Passes 2D contact and trigger callbacks on to this component's events, skipping the work when
 * nobody subscribes. A contact is reported as the transform of the attached body, a trigger
 * overlap as that of the collider itself.
 */
#include "framework/CollisionListener2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

// Colliders attached to the same Rigidbody2D all yield one transform, so contact subscribers can
// compare bodies.
engine::Transform* HitBody(engine::Collider2D& other) {
    engine::Rigidbody2D* body = other.GetAttachedRigidbody();
    return body ? body->GetTransform() : other.GetTransform();
}

}  // namespace

VERDANT_DEFINE(CollisionListener2D) {}

void CollisionListener2D::OnCollisionEnter2D(engine::Collider2D& other) {
    if (CollisionEnterEvent2D.HasSubscribers()) CollisionEnterEvent2D.Raise(HitBody(other));
}

void CollisionListener2D::OnCollisionExit2D(engine::Collider2D& other) {
    if (CollisionExitEvent2D.HasSubscribers()) CollisionExitEvent2D.Raise(HitBody(other));
}

void CollisionListener2D::OnTriggerEnter2D(engine::Collider2D& other) {
    if (TriggerEnterEvent2D.HasSubscribers()) TriggerEnterEvent2D.Raise(other.GetTransform());
}

void CollisionListener2D::OnTriggerExit2D(engine::Collider2D& other) {
    if (TriggetExitEvent2D.HasSubscribers()) TriggetExitEvent2D.Raise(other.GetTransform());
}
