/*
 * Packs tween requests into one uniform form and hands them to the current TweenManager: a
 * Property tag, a Vector4 end value whatever the real width, and a Vector4 of extra parameters.
 * Calls that create a tween look the manager up through Manager(), which logs when there is none,
 * and then return an inactive handle. Calls that control or query tweens ask CurrentOrNull()
 * directly and quietly answer 0 or false. The manager is looked up on each call and not kept here.
 */
#include "engine/tween/Tweens.h"

#include "engine/log/Log.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

using Property = TweenManager::Property;

TweenManager* Manager() {
    TweenManager* m = TweenManager::CurrentOrNull();
    if (!m) Log::Error("no TweenManager is running: tweens need one constructed with the engine");
    return m;
}

// The meaning of `params` depends on `property`: jump height and count, an up vector, or vibrato
// and elasticity.
Tween Make(Property property, Transform* target, const Vector4& end, float duration,
           const Vector4& params = Vector4(0.0f), RotateMode mode = RotateMode::Shortest) {
    TweenManager* m = Manager();
    return m ? m->CreateTransformTween(property, target, end, duration, params, mode) : Tween();
}

}  // namespace

Tween Tweens::Move(Transform* target, const Vector3& end, float duration) {
    return Make(Property::Position, target, Vector4(end, 0.0f), duration);
}

Tween Tweens::LocalMove(Transform* target, const Vector3& end, float duration) {
    return Make(Property::LocalPosition, target, Vector4(end, 0.0f), duration);
}

// The single float travels in x, not y: an `endY` of 5 is sent as (5, 0, 0, 0).
Tween Tweens::MoveY(Transform* target, float endY, float duration) {
    return Make(Property::PositionY, target, Vector4(endY, 0.0f, 0.0f, 0.0f), duration);
}

// A count below 1 becomes 1, so 0 or -2 still gives one hop. Height 2 with 3 jumps is sent as (2,
// 3, 0, 0).
Tween Tweens::LocalJump(Transform* target, const Vector3& end, float jumpHeight, int jumpCount, float duration) {
    return Make(Property::LocalJump, target, Vector4(end, 0.0f), duration,
                Vector4(jumpHeight, static_cast<float>(jumpCount < 1 ? 1 : jumpCount), 0.0f, 0.0f));
}

Tween Tweens::Scale(Transform* target, const Vector3& end, float duration) {
    return Make(Property::LocalScale, target, Vector4(end, 0.0f), duration);
}

Tween Tweens::Scale(Transform* target, float uniformEnd, float duration) {
    return Scale(target, Vector3(uniformEnd), duration);
}

// The angles go on as degrees, not as a quaternion, which could not tell a 360 degree turn from
// none.
Tween Tweens::Rotate(Transform* target, const Vector3& eulerEnd, float duration, RotateMode mode) {
    return Make(Property::Rotation, target, Vector4(eulerEnd, 0.0f), duration, Vector4(0.0f), mode);
}

Tween Tweens::LocalRotate(Transform* target, const Vector3& eulerEnd, float duration, RotateMode mode) {
    return Make(Property::LocalRotation, target, Vector4(eulerEnd, 0.0f), duration, Vector4(0.0f), mode);
}

// The end slot holds a point here, not a rotation.
Tween Tweens::LookAt(Transform* target, const Vector3& worldPoint, float duration, const Vector3& up) {
    return Make(Property::LookAt, target, Vector4(worldPoint, 0.0f), duration, Vector4(up, 0.0f));
}

Tween Tweens::PunchScale(Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Make(Property::PunchScale, target, Vector4(punch, 0.0f), duration,
                Vector4(static_cast<float>(vibrato), elasticity, 0.0f, 0.0f));
}

Tween Tweens::Float(Object* target, TweenGetter getter, TweenSetter setter, float end, float duration) {
    TweenManager* m = Manager();
    return m ? m->CreateFloatTween(target, std::move(getter), std::move(setter), end, duration) : Tween();
}

Tween Tweens::Sequence() {
    TweenManager* m = Manager();
    return m ? m->CreateSequence() : Tween();
}

// Having no manager just means nothing matched, so no error is logged.
int Tweens::Kill(const Object* target, bool complete) {
    TweenManager* m = TweenManager::CurrentOrNull();
    return m ? m->Kill(target, complete) : 0;
}

int Tweens::Pause(const Object* target) {
    TweenManager* m = TweenManager::CurrentOrNull();
    return m ? m->Pause(target) : 0;
}

int Tweens::Play(const Object* target) {
    TweenManager* m = TweenManager::CurrentOrNull();
    return m ? m->Play(target) : 0;
}

bool Tweens::IsTweening(const Object* target) {
    TweenManager* m = TweenManager::CurrentOrNull();
    return m && m->IsTweening(target);
}

int Tweens::KillAll(bool complete) {
    TweenManager* m = TweenManager::CurrentOrNull();
    return m ? m->KillAll(complete) : 0;
}

}  // namespace engine
