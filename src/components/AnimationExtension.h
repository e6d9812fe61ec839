#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}
class StackItemComponent;

// The flights of stack items into their slots.
class AnimationExtension {
public:
    // Jump height in the parent's local units.
    static constexpr float JumpPower = 2.0f;
    static constexpr float ScaleValue = 1.0f;
    static constexpr float Duration = 0.2f;

    // Re-parents `item` under `parent` (keeping its world pose), then moves
    // it to local `pos` while scaling it to `scaleValue` and turning it to
    // the parent's rotation, all over `duration`. Earlier tweens on the item
    // object are stopped; earlier flights of its transform run to their end.
    static engine::Tween MoveAnim(StackItemComponent* item, engine::Transform* parent, const engine::Vector3& pos,
                                  float scaleValue = ScaleValue, float duration = Duration,
                                  std::function<void()> onComplete = {});
    // The same with one hop of height JumpPower on the way.
    static engine::Tween JumpAnim(StackItemComponent* item, engine::Transform* parent, const engine::Vector3& pos,
                                  float scaleValue = ScaleValue, float duration = Duration,
                                  std::function<void()> onComplete = {});
};
