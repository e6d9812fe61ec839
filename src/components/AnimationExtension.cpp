/*
 * Builds the tween that carries a stack item into its slot. Both public calls go through one
 * helper and differ only in whether the position travels straight or hops. Scale and rotation run
 * beside the position, and the caller gets the whole flight as one sequence.
 */
#include "components/AnimationExtension.h"

#include <utility>

#include "components/StackItemComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

namespace {

engine::Tween Fly(StackItemComponent* item, engine::Transform* parent, const engine::Vector3& pos, float scaleValue,
                  float duration, std::function<void()> onComplete, bool jump) {
    // Without an item the result is an empty tween, and `onComplete` is dropped uncalled.
    if (!item) return {};
    engine::Tween sequence = engine::Tweens::Sequence();
    // Only tweens on the object itself stop here: an earlier flight of the
    // transform runs on, and whichever ends last sets the final pose.
    engine::Tweens::Kill(item->GetGameObject());
    engine::Transform* transform = item->GetTransform();
    // Comes before the tweens are made, as they work in the new parent's local space; keeping the
    // world pose lets the flight start where the item is seen.
    transform->SetParent(parent, true);
    if (jump)
        sequence.Append(engine::Tweens::LocalJump(transform, pos, AnimationExtension::JumpPower, 1, duration));
    else
        sequence.Append(engine::Tweens::LocalMove(transform, pos, duration));
    // Joined rather than appended, so the flight takes 0.2 s by default and not 0.6.
    sequence.Join(engine::Tweens::Scale(transform, scaleValue, duration));
    sequence.Join(engine::Tweens::LocalRotate(transform, engine::Vector3(0.0f), duration));
    // Set on the sequence, so it waits for all three tweens.
    if (onComplete) sequence.OnComplete(std::move(onComplete));
    return sequence;
}

}  // namespace

engine::Tween AnimationExtension::MoveAnim(StackItemComponent* item, engine::Transform* parent,
                                           const engine::Vector3& pos, float scaleValue, float duration,
                                           std::function<void()> onComplete) {
    return Fly(item, parent, pos, scaleValue, duration, std::move(onComplete), false);
}

engine::Tween AnimationExtension::JumpAnim(StackItemComponent* item, engine::Transform* parent,
                                           const engine::Vector3& pos, float scaleValue, float duration,
                                           std::function<void()> onComplete) {
    return Fly(item, parent, pos, scaleValue, duration, std::move(onComplete), true);
}
