/*
 * Turns a tween's place in its loop into a value on its target. StartNode runs first and once per
 * node: it captures the start value and resolves the end to an absolute one. From then on Pose
 * turns position and loop into eased progress, and either walks a sequence's timeline or has
 * ApplyTweener write the property. What `start`, `change`, `end`, `pathA` and `pathB` hold depends
 * on the property and rotate mode, so StartNode and ApplyTweener must change together. Both report
 * false when the target is gone.
 */
#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// The vector keeps x, y, z, w, while the quaternion constructor takes w first; the two helpers
// must stay mirror images.
Vector4 FromQuat(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

// `delta` applied `times` times.
Quaternion RepeatRotation(const Quaternion& delta, int times) {
    if (times == 0) return IdentityRotation();
    Quaternion d = glm::normalize(delta);
    // q and -q are the same rotation; a non-negative w picks the form that turns at most 180
    // degrees.
    if (d.w < 0.0f) d = -d;
    const float s = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
    // `s` is the sine of the half angle. Near zero there is no usable axis, and the division below
    // would blow up.
    if (s < 1e-6f) return IdentityRotation();
    const float angle = 2.0f * std::acos(std::clamp(d.w, -1.0f, 1.0f));
    // Scaling the angle lets the result pass 180 degrees: a 90 degree delta taken 3 times gives
    // 270.
    return glm::angleAxis(angle * static_cast<float>(times), Vector3(d.x, d.y, d.z) / s);
}

// Share of the punch at eased progress `e`: swings out and back `vibrato`
// times, shrinking to nothing at the end; `elasticity` 0..1 scales the swings
// past the start value.
float PunchShape(float e, float vibrato, float elasticity) {
    if (e <= 0.0f || e >= 1.0f) return 0.0f;
    const float swings = std::max(1.0f, vibrato);
    // Each swing is half a sine wave. With vibrato 2 and elasticity 0.5, e = 0.25 gives 0.75 and e
    // = 0.75 gives 0.25 * -0.5 = -0.125.
    const float s = std::sin(3.14159265358979f * swings * e);
    return (1.0f - e) * (s >= 0.0f ? s : s * std::clamp(elasticity, 0.0f, 1.0f));
}

bool IsTransformProperty(TweenManager::Property p) {
    return p != TweenManager::Property::Float && p != TweenManager::Property::None;
}

}  // namespace

float TweenManager::Span(const Node& n) const {
    if (n.kind == Kind::Callback) return 0.0f;
    // An endless tween counts as one loop. The delay is not included; for a child it is already in
    // `startTime`.
    return n.duration * static_cast<float>(std::max(1, n.loops));
}

bool TweenManager::StartNode(uint32_t index) {
    Node& n = At(index);
    // GotoChild starts a child only while this is unset, so a child replayed after a rewind keeps
    // the values captured the first time. For a sequence it also closes CanAddTo.
    n.started = true;
    if (n.kind != Kind::Tweener) {
        return !n.hasTarget || n.target.Get() != nullptr;
    }
    Object* object = n.target.Get();
    if (n.hasTarget && !object) return false;
    // In this mode the angles stay plain degrees, so a turn of 720 makes two full turns; a
    // quaternion could not tell it from no turn.
    const bool euler = n.rotateMode == RotateMode::Beyond360;
    Vector4 now(0.0f);
    if (IsTransformProperty(n.property)) {
        const auto* t = static_cast<const Transform*>(object);
        switch (n.property) {
            case Property::Position:
                now = Vector4(t->GetPosition(), 0.0f);
                break;
            case Property::LocalPosition:
            case Property::LocalJump:
                now = Vector4(t->GetLocalPosition(), 0.0f);
                break;
            case Property::PositionY:
                // Single-number properties live in x, where ApplyTweener reads them.
                now.x = t->GetPosition().y;
                break;
            case Property::LocalScale:
            case Property::PunchScale:
                now = Vector4(t->GetLocalScale(), 0.0f);
                break;
            case Property::Rotation:
                now = euler ? Vector4(t->GetEulerAngles(), 0.0f) : FromQuat(t->GetRotation());
                break;
            case Property::LocalRotation:
                now = euler ? Vector4(t->GetLocalEulerAngles(), 0.0f) : FromQuat(t->GetLocalRotation());
                break;
            case Property::LookAt:
                now = FromQuat(t->GetRotation());
                break;
            default:
                break;
        }
    } else if (n.property == Property::Float) {
        Hooks& h = HooksOf(index);
        if (h.getter) now.x = h.getter();
    }

    const bool rotation = n.property == Property::Rotation || n.property == Property::LocalRotation;
    if (rotation && !euler) {
        // Shortest way: work on rotations; the given values are Euler angles.
        const Vector3 startEuler = n.hasFrom ? Vector3(n.from) : RotationToEuler(ToQuat(now));
        const Quaternion start = n.hasFrom ? EulerToRotation(Vector3(n.from)) : ToQuat(now);
        // A relative turn adds up in degrees: from 30 by 90 ends at 120.
        const Vector3 endEuler = n.relative ? startEuler + Vector3(n.end) : Vector3(n.end);
        n.start = FromQuat(start);
        // `end` changes from Euler angles to a quaternion here, so running this twice on one node
        // would misread it.
        n.end = FromQuat(EulerToRotation(endEuler));
    } else if (n.property == Property::LookAt) {
        // Only the start is fixed; `end` stays a world point, and the goal rotation is worked out
        // at each step.
        n.start = now;
    } else {
        n.start = n.hasFrom ? n.from : now;
        if (n.property == Property::PunchScale) {
            // The punch is an offset around the start value, so there is no end to subtract from.
            n.change = n.end;
        } else {
            // From 2 by 3, `end` becomes 5 and `change` 3.
            if (n.relative) n.end = n.start + n.end;
            n.change = n.end - n.start;
        }
        if (rotation) {
            // An Euler turn: the axes that stay put are worked out once.
            for (int axis = 0; axis < 3; ++axis) SinCosDegrees(n.start[axis] * 0.5f, n.pathA[axis], n.pathB[axis]);
        }
    }
    return true;
}

bool TweenManager::Pose(uint32_t index) {
    Node& n = At(index);
    if (n.kind == Kind::Callback) return true;
    // A tween without length counts as finished and lands on its end value.
    const float p = n.duration > 0.0f ? std::clamp(n.position / n.duration, 0.0f, 1.0f) : 1.0f;
    const bool backward = n.loopType == LoopType::Yoyo && (n.loopIndex % 2) == 1;
    // Odd yoyo loops mirror the progress before easing, so the curve runs back over itself: p =
    // 0.25 is eased as 0.75.
    const float eased = EvaluateEase(n.ease, backward ? 1.0f - p : p);
    if (n.kind == Kind::Sequence) {
        if (n.hasTarget && !n.target.Get()) return false;
        // Clamped because an ease that leaves 0..1 must not push the timeline past its end or
        // below zero, where children are re-armed.
        return WalkSequence(index, std::clamp(eased, 0.0f, 1.0f) * n.duration);
    }
    const bool applied = ApplyTweener(index, eased, n.loopType == LoopType::Incremental ? n.loopIndex : 0);
    // A setter may have killed the tween (or its sequence).
    return applied && n.state == State::Alive;
}

bool TweenManager::ApplyTweener(uint32_t index, float e, int incrementalLoops) {
    Node& n = At(index);
    Object* object = n.target.Get();
    if (n.hasTarget && !object) return false;
    // Incremental loops carry on where the last one ended: with start 0, change 10, loop index 2
    // and e = 0.5, k is 2.5 and the value 25.
    const float k = static_cast<float>(incrementalLoops) + e;
    if (n.property == Property::Float) {
        Hooks& h = HooksOf(index);
        if (h.setter) h.setter(n.start.x + n.change.x * k);
        return true;
    }
    if (!object) return true;
    auto* t = static_cast<Transform*>(object);
    switch (n.property) {
        case Property::Position: {
            const Transform* parent = t->GetParent();
            if (!parent) {
                // Without a parent, local and world position are the same.
                t->SetLocalPosition(Vector3(n.start + n.change * k));
                break;
            }
            // The path is a line, and so is its image in the parent's space:
            // mapped once per move of the parent, not once a step.
            const uint64_t stamp = parent->WorldStamp();
            if (stamp != n.pathStamp) {
                const Matrix4& toLocal = parent->WorldToLocalMatrix();
                // The start is a point (w = 1) and takes the parent's translation; the change is a
                // direction (w = 0) and must not.
                n.pathA = toLocal * Vector4(Vector3(n.start), 1.0f);
                n.pathB = toLocal * Vector4(Vector3(n.change), 0.0f);
                n.pathStamp = stamp;
            }
            t->SetLocalPosition(Vector3(n.pathA + n.pathB * k));
            break;
        }
        case Property::LocalPosition:
            t->SetLocalPosition(Vector3(n.start + n.change * k));
            break;
        case Property::PositionY: {
            // Read afresh at each step, so x and z keep what other tweens or game code gave them.
            Vector3 p = t->GetPosition();
            p.y = n.start.x + n.change.x * k;
            t->SetPosition(p);
            break;
        }
        case Property::LocalJump: {
            Vector3 p = Vector3(n.start + n.change * k);
            // Each hop is a parabola: out-quad up to the height, in-quad down.
            const float count = std::max(1.0f, n.params.y);
            const float x = std::clamp(e, 0.0f, 1.0f) * count;
            // Two hops of height 3: e = 0.25 gives f = 0.5 and a lift of 3, and e = 0.5 gives f =
            // 0, a landing. The check on `count` makes a fractional hop count end on the ground
            // too.
            const float f = x >= count ? 0.0f : x - std::floor(x);
            p.y += n.params.x * 4.0f * f * (1.0f - f);
            t->SetLocalPosition(p);
            break;
        }
        case Property::LocalScale:
            t->SetLocalScale(Vector3(n.start + n.change * k));
            break;
        case Property::PunchScale:
            // Uses `e` rather than `k`, so incremental loops do not build up the scale.
            t->SetLocalScale(Vector3(n.start + n.change * PunchShape(e, n.params.x, n.params.y)));
            break;
        case Property::Rotation:
        case Property::LocalRotation: {
            Quaternion q;
            if (n.rotateMode == RotateMode::Beyond360) {
                const Vector3 degrees(n.start + n.change * k);
                Vector3 s(n.pathA), c(n.pathB);
                for (int axis = 0; axis < 3; ++axis)
                    if (n.change[axis] != 0.0f) SinCosDegrees(degrees[axis] * 0.5f, s[axis], c[axis]);
                q = EulerHalfSinCosToRotation(s, c);
            } else {
                const Quaternion a = ToQuat(n.start);
                const Quaternion b = ToQuat(n.end);
                q = glm::slerp(a, b, e);
                // One loop's turn is b * inverse(a). From 0 to 90 degrees about one axis, loop
                // index 2 at e = 0.5 gives 180 + 45 = 225.
                if (incrementalLoops != 0) q = RepeatRotation(b * glm::inverse(a), incrementalLoops) * q;
            }
            if (n.property == Property::Rotation)
                t->SetRotation(q);
            else
                t->SetLocalRotation(q);
            break;
        }
        case Property::LookAt: {
            // Re-aimed every frame: the tween may be moving the object too.
            const Vector3 direction = Vector3(n.end) - t->GetPosition();
            // Standing on the point leaves no direction to look in, so the current rotation serves
            // as the goal.
            const Quaternion goal =
                glm::length(direction) > 1e-6f ? LookRotation(direction, Vector3(n.params)) : t->GetRotation();
            t->SetRotation(glm::slerp(ToQuat(n.start), goal, e));
            break;
        }
        default:
            break;
    }
    return true;
}

}  // namespace engine
