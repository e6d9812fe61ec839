/*
 * Forwards physics callbacks to subscribers as transforms, optionally merging the trigger overlaps
 * of several own colliders into one enter and one exit. The merging relies on a count per touched
 * collider, which the two trigger methods share.
 */
#include "framework/CollisionListener.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/types/FieldReaders.h"
#include "engine/physics/Rigidbody.h"

namespace {

engine::Transform* HitBody(engine::Collider& other) {
    engine::Rigidbody* body = other.GetAttachedRigidbody();
    return body ? body->GetTransform() : other.GetTransform();
}

}  // namespace

VERDANT_DEFINE(CollisionListener) { type.Field("oncePerOther", &CollisionListener::oncePerOther); }

void CollisionListener::OnCollisionEnter(engine::Collider& other) {
    if (CollisionEnterEvent.HasSubscribers()) CollisionEnterEvent.Raise(HitBody(other));
}

void CollisionListener::OnCollisionExit(engine::Collider& other) {
    if (CollisionExitEvent.HasSubscribers()) CollisionExitEvent.Raise(HitBody(other));
}

void CollisionListener::OnTriggerEnter(engine::Collider& other) {
    // Counting happens before the subscriber test, so the counts stay right when someone
    // subscribes during an overlap. Two own colliders touching one zone give 1 with an event, then
    // 2 in silence; leaving gives 1 in silence, then 0 with an event.
    if (oncePerOther) {
        // Colliders destroyed while touching never report their exit.
        std::erase_if(overlaps, [](const auto& entry) { return !entry.first; });
        auto found = std::find_if(overlaps.begin(), overlaps.end(),
                                  [&other](const auto& entry) { return entry.first.Get() == &other; });
        if (found != overlaps.end()) {
            ++found->second;
            return;
        }
        overlaps.emplace_back(engine::Ref<engine::Collider>(&other), 1);
    }
    if (TriggerEnterEvent.HasSubscribers()) TriggerEnterEvent.Raise(other.GetTransform());
}

void CollisionListener::OnTriggerExit(engine::Collider& other) {
    if (oncePerOther) {
        auto found = std::find_if(overlaps.begin(), overlaps.end(),
                                  [&other](const auto& entry) { return entry.first.Get() == &other; });
        // A collider with no entry, such as one entered while oncePerOther was off, falls through
        // and its exit is raised.
        if (found != overlaps.end() && --found->second > 0) return;
        if (found != overlaps.end()) overlaps.erase(found);
    }
    if (TriggetExitEvent.HasSubscribers()) TriggetExitEvent.Raise(other.GetTransform());
}
