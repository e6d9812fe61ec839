#include "engine/tween/TweenManager.h"

#include <algorithm>
#include "engine/core/Assert.h"
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

TweenManager* current = nullptr;
// Process-wide, never reused: a handle from a dead manager or to a recycled
// record never matches.
uint64_t nextSerial = 1;

Vector4 FromQuat(const Quaternion& q) { return Vector4(q.x, q.y, q.z, q.w); }
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

// `delta` applied `times` times.
Quaternion RepeatRotation(const Quaternion& delta, int times) {
    if (times == 0) return IdentityRotation();
    Quaternion d = glm::normalize(delta);
    if (d.w < 0.0f) d = -d;
    const float s = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
    if (s < 1e-6f) return IdentityRotation();
    const float angle = 2.0f * std::acos(std::clamp(d.w, -1.0f, 1.0f));
    return glm::angleAxis(angle * static_cast<float>(times), Vector3(d.x, d.y, d.z) / s);
}

// Share of the punch at eased progress `e`: swings out and back `vibrato`
// times, shrinking to nothing at the end; `elasticity` 0..1 scales the swings
// past the start value.
float PunchShape(float e, float vibrato, float elasticity) {
    if (e <= 0.0f || e >= 1.0f) return 0.0f;
    const float swings = std::max(1.0f, vibrato);
    const float s = std::sin(3.14159265358979f * swings * e);
    return (1.0f - e) * (s >= 0.0f ? s : s * std::clamp(elasticity, 0.0f, 1.0f));
}

bool IsTransformProperty(TweenManager::Property p) {
    return p != TweenManager::Property::Float && p != TweenManager::Property::None;
}

}  // namespace

// ---- lifetime ----

TweenManager::TweenManager(Engine& owner, size_t capacity) : engine(owner), previous(current) {
    const size_t chunkCount = std::max<size_t>(1, (capacity + kChunkSize - 1) / kChunkSize);
    for (size_t i = 0; i < chunkCount; ++i) Grow();
    engine.AddModule(this);
    current = this;
}

TweenManager::~TweenManager() {
    engine.RemoveModule(this);
    depth = 0;
    pendingRelease.clear();
    if (current == this) current = previous;
}

TweenManager& TweenManager::Current() {
    VERDANT_ASSERT(current, "no TweenManager is running: construct one with the engine");
    return *current;
}

TweenManager* TweenManager::CurrentOrNull() { return current; }

void TweenManager::Grow() {
    const uint32_t base = static_cast<uint32_t>(chunks.size() * kChunkSize);
    chunks.push_back(std::make_unique<Chunk>());
    const size_t total = chunks.size() * kChunkSize;
    freeList.reserve(total);
    roots.reserve(total);
    pendingRelease.reserve(total);
    // Lowest indices first out.
    for (uint32_t i = static_cast<uint32_t>(kChunkSize); i-- > 0;) freeList.push_back(base + i);
}

uint32_t TweenManager::Allocate(Kind kind) {
    if (freeList.empty()) Grow();
    const uint32_t index = freeList.back();
    freeList.pop_back();
    Node& n = At(index);
    n = Node{};
    n.serial = nextSerial++;
    n.state = State::Alive;
    n.kind = kind;
    if (kind != Kind::Tweener) n.ease = Ease::Linear;
    ++inUse;
    if (kind != Kind::Callback) roots.push_back(RootEntry{index, n.serial});
    return index;
}

void TweenManager::KillNode(uint32_t index) {
    Node& n = At(index);
    if (n.state != State::Alive) return;
    // The whole tree reads as dead at once; its storage is freed when no
    // callback can still be walking it.
    struct Marker {
        TweenManager& m;
        void Mark(uint32_t i) {
            Node& node = m.At(i);
            node.state = State::Killed;
            for (uint32_t c = node.firstChild; c != kNone; c = m.At(c).nextSibling) Mark(c);
        }
    } marker{*this};
    marker.Mark(index);
    if (n.parent == kNone) rootsDirty = true;
    if (depth > 0)
        pendingRelease.push_back(index);
    else
        Release(index);
}

void TweenManager::Release(uint32_t index) {
    Node& n = At(index);
    for (uint32_t c = n.firstChild; c != kNone;) {
        const uint32_t next = At(c).nextSibling;
        Release(c);
        c = next;
    }
    Hooks& h = HooksOf(index);
    h.onComplete = nullptr;
    h.onStepComplete = nullptr;
    h.onUpdate = nullptr;
    h.getter = nullptr;
    h.setter = nullptr;
    n.target.Reset();
    n.state = State::Free;
    n.serial = 0;
    n.firstChild = n.lastChild = n.nextSibling = n.prevSibling = n.parent = kNone;
    freeList.push_back(index);
    --inUse;
}

void TweenManager::FlushReleases() {
    // Releasing runs destructors of callbacks, which may kill more tweens.
    for (size_t i = 0; i < pendingRelease.size(); ++i) {
        const uint32_t index = pendingRelease[i];
        if (At(index).state == State::Killed) Release(index);
    }
    pendingRelease.clear();
}

void TweenManager::CompactRoots() {
    size_t out = 0;
    for (const RootEntry& e : roots) {
        const Node& n = At(e.index);
        if (n.serial == e.serial && n.state == State::Alive && n.parent == kNone) roots[out++] = e;
    }
    roots.resize(out);
    rootsDirty = false;
}

TweenManager::Node* TweenManager::Resolve(const Tween& handle) {
    const uint32_t index = ResolveIndex(handle);
    return index == kNone ? nullptr : &At(index);
}

uint32_t TweenManager::ResolveIndex(const Tween& handle) const {
    if (handle.serial == 0 || handle.index >= chunks.size() * kChunkSize) return kNone;
    const Node& n = At(handle.index);
    return (n.serial == handle.serial && n.state == State::Alive) ? handle.index : kNone;
}

uint32_t TweenManager::RootOf(uint32_t index) const {
    while (At(index).parent != kNone) index = At(index).parent;
    return index;
}

// ---- the frame ----

void TweenManager::Frame(float deltaTime, float unscaledDeltaTime) {
    ++depth;
    // Tweens created by callbacks during the walk start with the next frame.
    const size_t count = roots.size();
    for (size_t i = 0; i < count; ++i) {
        const RootEntry e = roots[i];
        const Node& n = At(e.index);
        if (n.serial != e.serial || n.state != State::Alive || n.parent != kNone) {
            rootsDirty = true;
            continue;
        }
        if (!n.playing) continue;
        Advance(e.index, n.unscaled ? unscaledDeltaTime : deltaTime);
    }
    if (--depth == 0) FlushReleases();
    if (rootsDirty) CompactRoots();
}

void TweenManager::Quit() { KillAll(false); }

bool TweenManager::Fire(uint32_t index, Hook hook) {
    if (At(index).state != State::Alive) return false;
    const uint64_t serial = At(index).serial;
    Hooks& h = HooksOf(index);  // chunks never move
    TweenCallback& slot = hook == Hook::Complete ? h.onComplete : hook == Hook::Step ? h.onStepComplete : h.onUpdate;
    if (!slot) return true;
    // Moved out while it runs, so the callback may replace it or kill its
    // own tween.
    TweenCallback callback = std::move(slot);
    slot = nullptr;
    ++depth;
    callback();
    --depth;
    const Node& n = At(index);
    const bool alive = n.serial == serial && n.state == State::Alive;
    // Kept for the next loop (a sequence replays its children's callbacks).
    if (alive && !slot) slot = std::move(callback);
    return alive;
}

float TweenManager::Advance(uint32_t index, float dt) {
    {
        Node& n = At(index);
        if (!n.delayDone) {
            n.delayElapsed += dt;
            if (n.delayElapsed < n.delay) return 0.0f;
            dt = n.delayElapsed - n.delay;
            n.delayDone = true;
        }
        if (!n.started && !StartNode(index)) {
            KillNode(index);
            return 0.0f;
        }
    }
    float remaining = dt;
    for (;;) {
        Node& n = At(index);
        const float toEnd = n.duration - n.position;
        if (remaining < toEnd) {
            n.position += remaining;
            if (!Pose(index)) {
                KillNode(index);
                return 0.0f;
            }
            if (n.hasUpdate) Fire(index, Hook::Update);
            return 0.0f;
        }
        // This loop ends inside the step: finish it exactly, then carry the
        // rest into the next loop (or hand it back).
        remaining -= std::max(0.0f, toEnd);
        n.position = n.duration;
        if (!Pose(index)) {
            KillNode(index);
            return 0.0f;
        }
        ++n.loopIndex;
        if (n.hasUpdate && !Fire(index, Hook::Update)) return 0.0f;
        if (n.hasStep && !Fire(index, Hook::Step)) return 0.0f;
        Node& after = At(index);
        if (after.loops >= 0 && after.loopIndex >= after.loops) {
            Finish(index);
            return remaining;
        }
        after.position = 0.0f;
        if (after.kind == Kind::Sequence && (after.loopType != LoopType::Yoyo || after.loopIndex % 2 == 0)) {
            if (!RewindSequence(index)) {
                KillNode(index);
                return 0.0f;
            }
        }
        // A loop of no length ends once per frame, not endlessly.
        if (after.duration <= 0.0f) return 0.0f;
    }
}

bool TweenManager::Finish(uint32_t index) {
    Node& n = At(index);
    n.completing = true;
    if (n.hasComplete && !Fire(index, Hook::Complete)) return false;
    KillNode(index);
    return true;
}

void TweenManager::CompleteNow(uint32_t index) {
    Node& n = At(index);
    if (n.completing || n.state != State::Alive) return;
    n.delayDone = true;
    if (!n.started && !StartNode(index)) {
        KillNode(index);
        return;
    }
    if (n.loops >= 0) n.loopIndex = std::max(n.loopIndex, n.loops - 1);
    n.position = n.duration;
    if (!Pose(index)) {
        KillNode(index);
        return;
    }
    ++n.loopIndex;
    if (n.hasStep && !Fire(index, Hook::Step)) return;
    Finish(index);
}

// ---- values ----

float TweenManager::Span(const Node& n) const {
    if (n.kind == Kind::Callback) return 0.0f;
    return n.duration * static_cast<float>(std::max(1, n.loops));
}

bool TweenManager::StartNode(uint32_t index) {
    Node& n = At(index);
    n.started = true;
    if (n.kind != Kind::Tweener) {
        return !n.hasTarget || n.target.Get() != nullptr;
    }
    Object* object = n.target.Get();
    if (n.hasTarget && !object) return false;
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
        const Vector3 endEuler = n.relative ? startEuler + Vector3(n.end) : Vector3(n.end);
        n.start = FromQuat(start);
        n.end = FromQuat(EulerToRotation(endEuler));
    } else if (n.property == Property::LookAt) {
        n.start = now;
    } else {
        n.start = n.hasFrom ? n.from : now;
        if (n.property == Property::PunchScale) {
            n.change = n.end;
        } else {
            if (n.relative) n.end = n.start + n.end;
            n.change = n.end - n.start;
        }
    }
    return true;
}

bool TweenManager::Pose(uint32_t index) {
    Node& n = At(index);
    if (n.kind == Kind::Callback) return true;
    const float p = n.duration > 0.0f ? std::clamp(n.position / n.duration, 0.0f, 1.0f) : 1.0f;
    const bool backward = n.loopType == LoopType::Yoyo && (n.loopIndex % 2) == 1;
    const float eased = EvaluateEase(n.ease, backward ? 1.0f - p : p);
    if (n.kind == Kind::Sequence) {
        if (n.hasTarget && !n.target.Get()) return false;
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
    const float k = static_cast<float>(incrementalLoops) + e;
    if (n.property == Property::Float) {
        Hooks& h = HooksOf(index);
        if (h.setter) h.setter(n.start.x + n.change.x * k);
        return true;
    }
    if (!object) return true;
    auto* t = static_cast<Transform*>(object);
    switch (n.property) {
        case Property::Position:
            t->SetPosition(Vector3(n.start + n.change * k));
            break;
        case Property::LocalPosition:
            t->SetLocalPosition(Vector3(n.start + n.change * k));
            break;
        case Property::PositionY: {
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
            const float f = x >= count ? 0.0f : x - std::floor(x);
            p.y += n.params.x * 4.0f * f * (1.0f - f);
            t->SetLocalPosition(p);
            break;
        }
        case Property::LocalScale:
            t->SetLocalScale(Vector3(n.start + n.change * k));
            break;
        case Property::PunchScale:
            t->SetLocalScale(Vector3(n.start + n.change * PunchShape(e, n.params.x, n.params.y)));
            break;
        case Property::Rotation:
        case Property::LocalRotation: {
            Quaternion q;
            if (n.rotateMode == RotateMode::Beyond360) {
                q = EulerToRotation(Vector3(n.start + n.change * k));
            } else {
                const Quaternion a = ToQuat(n.start);
                const Quaternion b = ToQuat(n.end);
                q = glm::slerp(a, b, e);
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

// ---- sequences ----

bool TweenManager::WalkSequence(uint32_t index, float to) {
    Node& s = At(index);
    const float from = s.timeline;
    s.timeline = std::max(0.0f, to);
    if (to >= from) {
        // Forward: children in start order, so a tween that follows another
        // on the same property reads its start value after the first ended.
        for (uint32_t c = s.firstChild; c != kNone;) {
            Node& child = At(c);
            const uint32_t next = child.nextSibling;
            const float local = to - child.startTime;
            if (local < 0.0f) break;
            const float span = Span(child);
            if (child.applied < 0.0f || child.applied < span) {
                if (!GotoChild(c, std::min(local, span), true)) return false;
                if (At(index).state != State::Alive) return false;
            }
            c = next;
        }
    } else {
        for (uint32_t c = s.lastChild; c != kNone;) {
            Node& child = At(c);
            const uint32_t prev = child.prevSibling;
            if (child.applied >= 0.0f) {
                const float local = to - child.startTime;
                if (local < child.applied) {
                    if (!GotoChild(c, std::max(local, 0.0f), false)) return false;
                    if (local < 0.0f) At(c).applied = -1.0f;  // re-armed for the next forward pass
                }
            }
            c = prev;
        }
    }
    return true;
}

bool TweenManager::RewindSequence(uint32_t index) {
    if (!WalkSequence(index, -1.0f)) return false;
    At(index).timeline = 0.0f;
    return true;
}

bool TweenManager::GotoChild(uint32_t c, float local, bool forward) {
    Node& n = At(c);
    if (!n.started && !StartNode(c)) return false;
    const float before = n.applied;
    if (n.kind == Kind::Callback) {
        n.applied = local;
        if (forward && before < 0.0f) return Fire(c, Hook::Complete);
        return true;
    }
    const int loops = std::max(1, n.loops);
    const float span = Span(n);
    int loop;
    float p;
    if (local >= span) {
        loop = loops - 1;
        p = 1.0f;
    } else if (n.duration <= 0.0f) {
        loop = 0;
        p = 0.0f;
    } else {
        const float t = local / n.duration;
        loop = std::min(static_cast<int>(std::floor(t)), loops - 1);
        p = t - static_cast<float>(loop);
    }
    n.loopIndex = loop;
    n.position = p * n.duration;
    n.applied = local;
    if (!Pose(c)) return false;
    Node& after = At(c);
    if (after.hasUpdate && !Fire(c, Hook::Update)) return false;
    if (!forward) return true;
    // Loop ends passed on the way: from `before` (exclusive) to `local`.
    auto endsBy = [&](float time) {
        if (time < 0.0f) return 0;
        if (time >= span) return loops;
        return n.duration > 0.0f ? std::min(static_cast<int>(std::floor(time / n.duration)), loops) : 0;
    };
    for (int i = endsBy(before); i < endsBy(local); ++i)
        if (At(c).hasStep && !Fire(c, Hook::Step)) return false;
    if (local >= span && before < span && At(c).hasComplete) return Fire(c, Hook::Complete);
    return true;
}

bool TweenManager::CanAddTo(uint32_t sequence, const char* what) {
    const Node& s = At(sequence);
    if (s.kind != Kind::Sequence) {
        Log::Error("{} works on sequences only; this tween is not one", what);
        return false;
    }
    if (s.started || s.delayElapsed > 0.0f) {
        Log::Error("{}: a sequence takes new steps only before it starts playing", what);
        return false;
    }
    if (s.parent != kNone) {
        Log::Error("{}: this sequence is already inside another sequence; build it before adding it", what);
        return false;
    }
    return true;
}

void TweenManager::AddToSequence(const Tween& sequence, const Tween& child, Placement where, float atSeconds,
                                 const char* what) {
    const uint32_t s = ResolveIndex(sequence);
    if (s == kNone || !CanAddTo(s, what)) return;
    const uint32_t c = ResolveIndex(child);
    if (c == kNone) {
        Log::Error("{}: the tween to add is not active", what);
        return;
    }
    Node& n = At(c);
    if (c == s) {
        Log::Error("{}: a sequence cannot contain itself", what);
        return;
    }
    if (n.parent != kNone) {
        Log::Error("{}: the tween is already in a sequence", what);
        return;
    }
    if (n.started || n.delayElapsed > 0.0f) {
        Log::Error("{}: the tween has already started playing on its own", what);
        return;
    }
    if (n.loops < 0 || (n.kind == Kind::Sequence && n.loops != 1)) {
        Log::Error("{}: inside a sequence {} plays once", what,
                   n.kind == Kind::Sequence ? "a sequence" : "an endless tween");
        n.loops = 1;
    }
    Node& seq = At(s);
    float at = seq.duration;
    if (where == Placement::WithLast)
        at = seq.lastAddedStart;
    else if (where == Placement::At)
        at = std::max(0.0f, atSeconds);
    seq.lastAddedStart = at;
    AddChild(s, c, at);
}

void TweenManager::AddChild(uint32_t sequence, uint32_t child, float at) {
    Node& s = At(sequence);
    Node& c = At(child);
    c.parent = sequence;
    c.startTime = std::max(0.0f, at) + c.delay;
    c.delay = 0.0f;
    c.delayDone = true;
    c.playing = true;
    if (c.kind != Kind::Callback) rootsDirty = true;
    // Keep the children in start order; equal starts keep insertion order.
    uint32_t after = s.lastChild;
    while (after != kNone && At(after).startTime > c.startTime) after = At(after).prevSibling;
    c.prevSibling = after;
    c.nextSibling = after == kNone ? s.firstChild : At(after).nextSibling;
    if (c.prevSibling != kNone)
        At(c.prevSibling).nextSibling = child;
    else
        s.firstChild = child;
    if (c.nextSibling != kNone)
        At(c.nextSibling).prevSibling = child;
    else
        s.lastChild = child;
    s.duration = std::max(s.duration, c.startTime + Span(c));
}

// ---- creation ----

Tween TweenManager::CreateTransformTween(Property property, Transform* target, const Vector4& end, float duration,
                                         const Vector4& params, RotateMode mode) {
    if (!target) {
        Log::Error("a tween needs a transform to animate; none was given");
        return {};
    }
    const uint32_t index = Allocate(Kind::Tweener);
    Node& n = At(index);
    n.property = property;
    n.target = Ref<Object>(target);
    n.hasTarget = true;
    n.end = end;
    n.params = params;
    n.duration = std::max(0.0f, duration);
    n.rotateMode = mode;
    return Tween(index, n.serial);
}

Tween TweenManager::CreateFloatTween(Object* target, TweenGetter getter, TweenSetter setter, float end,
                                     float duration) {
    if (!setter) {
        Log::Error("a float tween needs a setter; none was given");
        return {};
    }
    const uint32_t index = Allocate(Kind::Tweener);
    Node& n = At(index);
    n.property = Property::Float;
    if (target) {
        n.target = Ref<Object>(target);
        n.hasTarget = true;
    }
    n.end.x = end;
    n.duration = std::max(0.0f, duration);
    Hooks& h = HooksOf(index);
    h.getter = std::move(getter);
    h.setter = std::move(setter);
    return Tween(index, n.serial);
}

Tween TweenManager::CreateSequence() {
    const uint32_t index = Allocate(Kind::Sequence);
    return Tween(index, At(index).serial);
}

// ---- control by target ----

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    ++depth;
    for (size_t i = 0; i < roots.size(); ++i) {
        const RootEntry e = roots[i];
        const Node& n = At(e.index);
        if (n.serial != e.serial || n.state != State::Alive || n.parent != kNone) continue;
        if (!n.hasTarget || n.target.Get() != target) continue;
        ++count;
        if (complete)
            CompleteNow(e.index);
        else
            KillNode(e.index);
    }
    if (--depth == 0) FlushReleases();
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    ++depth;
    for (size_t i = 0; i < roots.size(); ++i) {
        const RootEntry e = roots[i];
        const Node& n = At(e.index);
        if (n.serial != e.serial || n.state != State::Alive || n.parent != kNone) continue;
        ++count;
        if (complete)
            CompleteNow(e.index);
        else
            KillNode(e.index);
    }
    if (--depth == 0) FlushReleases();
    return count;
}

int TweenManager::Pause(const Object* target) { return SetPlaying(target, false); }

int TweenManager::Play(const Object* target) { return SetPlaying(target, true); }

int TweenManager::SetPlaying(const Object* target, bool playing) {
    int count = 0;
    for (const RootEntry& e : roots) {
        Node& n = At(e.index);
        if (n.serial != e.serial || n.state != State::Alive || n.parent != kNone) continue;
        if (target && n.hasTarget && n.target.Get() == target) {
            n.playing = playing;
            ++count;
        }
    }
    return count;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    for (const RootEntry& e : roots) {
        const Node& n = At(e.index);
        if (n.serial == e.serial && n.state == State::Alive && n.parent == kNone && n.hasTarget &&
            n.target.Get() == target)
            return true;
    }
    return false;
}

size_t TweenManager::ActiveCount() const {
    size_t count = 0;
    for (const RootEntry& e : roots) {
        const Node& n = At(e.index);
        if (n.serial == e.serial && n.state == State::Alive && n.parent == kNone) ++count;
    }
    return count;
}

}  // namespace engine
