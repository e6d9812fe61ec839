#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

// The entry points game code uses to start tweens, on the current
// TweenManager. Every tween starts playing at once (it reads its start value
// in its first frame, after any delay) with the default ease (out-quad),
// and is killed when it completes. Durations are seconds; a duration of 0
// reaches the end value in the next frame. Without a running manager these
// log an error and hand back an inactive handle.
class Tweens {
public:
    // World position.
    static Tween Move(Transform* target, const Vector3& end, float duration);
    static Tween LocalMove(Transform* target, const Vector3& end, float duration);
    // World height only; x and z stay free for others to change.
    static Tween MoveY(Transform* target, float endY, float duration);
    // Hops `jumpCount` times, each `jumpHeight` high in the parent's space,
    // while moving to `end`, where it lands exactly.
    static Tween LocalJump(Transform* target, const Vector3& end, float jumpHeight, int jumpCount, float duration);
    // Local scale.
    static Tween Scale(Transform* target, const Vector3& end, float duration);
    static Tween Scale(Transform* target, float uniformEnd, float duration);
    // To Euler angles in degrees. Beyond360 turns through the angles as
    // written: (360, 0, 0) from zero is a full turn, and incremental loops
    // add a turn each.
    static Tween Rotate(Transform* target, const Vector3& eulerEnd, float duration,
                        RotateMode mode = RotateMode::Shortest);
    static Tween LocalRotate(Transform* target, const Vector3& eulerEnd, float duration,
                             RotateMode mode = RotateMode::Shortest);
    // Turns to face `worldPoint` (+Z towards it, `up` as up), re-aiming every
    // frame as the object moves. Tweens run in creation order (in a sequence,
    // in start order), so start the move first for the aim to use the spot
    // the object reaches in the same frame.
    static Tween LookAt(Transform* target, const Vector3& worldPoint, float duration, const Vector3& up = kUp);
    // The local scale springs out by `punch` and swings back and forth
    // `vibrato` times, settling on the start scale at the end. `elasticity`
    // 0..1 is how far the swings go back past the start scale.
    static Tween PunchScale(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    // Any float through a getter and a setter: a material property, a
    // slider's value. The getter gives the start value (0 without one).
    // `target` (may be null) is what Kill / Pause / Play match, and the
    // tween stops quietly once it is destroyed; the setter must stay valid
    // as long as the target lives.
    static Tween Float(Object* target, TweenGetter getter, TweenSetter setter, float end, float duration);
    // An empty sequence; fill it with Append, Join, Insert, intervals and
    // callbacks before the next frame. It stops quietly when the target of
    // any of its tweens is destroyed; one made only of intervals and
    // callbacks runs to its end unless SetTarget ties it to an object.
    static Tween Sequence();

    // On top-level tweens whose target is `target`; a tween inside a
    // sequence is reached through its sequence. Return how many.
    static int Kill(const Object* target, bool complete = false);
    static int Pause(const Object* target);
    static int Play(const Object* target);
    static bool IsTweening(const Object* target);
    static int KillAll(bool complete = false);
};

}  // namespace engine
