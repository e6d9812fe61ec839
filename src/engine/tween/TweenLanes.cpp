#include <algorithm>
#include <type_traits>

#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// EvaluateEase, with the default curve (and the plain line) worked out in
// place: almost every running tween has one of them.
inline float Eased(Ease ease, float t) {
    if (ease == Ease::OutQuad) {
        const float u = 1.0f - std::clamp(t, 0.0f, 1.0f);
        return 1.0f - u * u;
    }
    if (ease == Ease::Linear) return std::clamp(t, 0.0f, 1.0f);
    return EvaluateEase(ease, t);
}

// How far ahead of the step the liveness word of a target is asked for: the
// targets' tokens lie anywhere in memory, and a step is short.
constexpr size_t kAhead = 8;

inline void Prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

struct TurnBlock {
    static constexpr int kSize = 16;
    Transform* targets[kSize] = {};
    float half[3][kSize] = {};
    // The axes that do not turn keep the values worked out at the start.
    bool turning[3][kSize] = {};
    float fixedSine[3][kSize] = {};
    float fixedCosine[3][kSize] = {};
    int count = 0;

    void Flush() {
        if (count == 0) return;
        float sine[3][kSize], cosine[3][kSize];
        bool near = true;
        for (int axis = 0; axis < 3; ++axis)
            for (int j = 0; j < count; ++j) near &= half[axis][j] < kSinCosNear && half[axis][j] > -kSinCosNear;
        for (int axis = 0; axis < 3; ++axis) {
            if (near) {
                for (int j = 0; j < kSize; ++j) SinCosDegreesNear(half[axis][j], sine[axis][j], cosine[axis][j]);
            } else {
                for (int j = 0; j < count; ++j) SinCosDegrees(half[axis][j], sine[axis][j], cosine[axis][j]);
            }
            for (int j = 0; j < kSize; ++j) {
                sine[axis][j] = turning[axis][j] ? sine[axis][j] : fixedSine[axis][j];
                cosine[axis][j] = turning[axis][j] ? cosine[axis][j] : fixedCosine[axis][j];
            }
        }
        // EulerHalfSinCosToRotation, a block at a time.
        float w[kSize], x[kSize], y[kSize], z[kSize];
        for (int j = 0; j < kSize; ++j) {
            const float sx = sine[0][j], sy = sine[1][j], sz = sine[2][j];
            const float cx = cosine[0][j], cy = cosine[1][j], cz = cosine[2][j];
            w[j] = cy * cx * cz + sy * sx * sz;
            x[j] = cy * sx * cz + sy * cx * sz;
            y[j] = sy * cx * cz - cy * sx * sz;
            z[j] = cy * cx * sz - sy * sx * cz;
        }
        for (int j = 0; j < count; ++j) targets[j]->SetLocalRotation(Quaternion(w[j], x[j], y[j], z[j]));
        count = 0;
    }
};

}  // namespace

template <class F>
decltype(auto) TweenManager::WithLane(Lane lane, F&& f) {
    switch (lane) {
        case Lane::Scale:
            return f(scales);
        case Lane::LocalMove:
            return f(localMoves);
        case Lane::WorldMove:
            return f(worldMoves);
        case Lane::Turn:
            return f(turns);
        case Lane::Float:
        case Lane::Count:
            break;
    }
    return f(floats);
}

int32_t TweenManager::LoopIndexOf(uint32_t index) const {
    const Node& n = At(index);
    switch (n.lane) {
        case Lane::Scale:
            return scales[n.laneSlot].loopIndex;
        case Lane::LocalMove:
            return localMoves[n.laneSlot].loopIndex;
        case Lane::WorldMove:
            return worldMoves[n.laneSlot].loopIndex;
        case Lane::Turn:
            return turns[n.laneSlot].loopIndex;
        case Lane::Float:
            return floats[n.laneSlot].loopIndex;
        case Lane::Count:
            break;
    }
    return n.loopIndex;
}

bool TweenManager::TryLane(uint32_t index) {
    Node& n = At(index);
    if (n.state != State::Alive || n.parent != kNone || n.kind != Kind::Tweener || !n.playing || !n.started ||
        !n.delayDone || n.hasUpdate || !(n.duration > 0.0f) || n.lane != kNoLane)
        return false;
    Lane lane;
    switch (n.property) {
        case Property::LocalScale:
            lane = Lane::Scale;
            break;
        case Property::LocalPosition:
            lane = Lane::LocalMove;
            break;
        case Property::Position:
            lane = Lane::WorldMove;
            break;
        case Property::LocalRotation:
            if (n.rotateMode != RotateMode::Beyond360) return false;
            lane = Lane::Turn;
            break;
        case Property::Float:
            lane = Lane::Float;
            break;
        default:
            return false;
    }
    Object* object = n.target.Get();
    if (n.hasTarget ? object == nullptr : lane != Lane::Float) return false;
    const auto head = [&](LaneHead& h) {
        h.target = n.target;
        h.lifeLine = object ? object->LifeToken().get() : nullptr;
        h.position = n.position;
        h.duration = n.duration;
        h.loopIndex = n.loopIndex;
        h.loops = n.loops;
        h.node = index;
        h.ease = n.ease;
        h.loopType = n.loopType;
        h.unscaled = n.unscaled;
        h.hasTarget = n.hasTarget;
        h.wraps = !n.hasStep;
        h.dead = false;
    };
    uint32_t slot = 0;
    switch (lane) {
        case Lane::Scale:
        case Lane::LocalMove: {
            auto& steps = lane == Lane::Scale ? scales : localMoves;
            VectorStep& s = steps.emplace_back();
            head(s);
            s.start = Vector3(n.start);
            s.change = Vector3(n.change);
            slot = static_cast<uint32_t>(steps.size() - 1);
            break;
        }
        case Lane::WorldMove: {
            WorldStep& s = worldMoves.emplace_back();
            head(s);
            s.start = Vector3(n.start);
            s.change = Vector3(n.change);
            s.pathA = Vector3(n.pathA);
            s.pathB = Vector3(n.pathB);
            s.pathStamp = n.pathStamp;
            slot = static_cast<uint32_t>(worldMoves.size() - 1);
            break;
        }
        case Lane::Turn: {
            TurnStep& s = turns.emplace_back();
            head(s);
            s.start = Vector3(n.start);
            s.change = Vector3(n.change);
            s.sine = Vector3(n.pathA);
            s.cosine = Vector3(n.pathB);
            slot = static_cast<uint32_t>(turns.size() - 1);
            break;
        }
        case Lane::Float:
        case Lane::Count: {
            FloatStep& s = floats.emplace_back();
            head(s);
            s.start = n.start.x;
            s.change = n.change.x;
            s.setter = &HooksOf(index).setter;
            slot = static_cast<uint32_t>(floats.size() - 1);
            break;
        }
    }
    n.lane = lane;
    n.laneSlot = slot;
    return true;
}

void TweenManager::LeaveLane(uint32_t index, bool& stepped) {
    Node& n = At(index);
    const Lane lane = n.lane;
    const uint32_t slot = n.laneSlot;
    const bool passing = steppingLane != kNoLane;
    // The lane pass in progress has stepped what lies before its place.
    stepped = phase == 2 ||
              (phase == 1 && (!passing || lane < steppingLane || (lane == steppingLane && slot <= steppingSlot)));
    WithLane(lane, [&](auto& steps) {
        auto& s = steps[slot];
        n.position = s.position;
        n.loopIndex = s.loopIndex;
        if constexpr (std::is_same_v<std::decay_t<decltype(s)>, WorldStep>) {
            n.pathA = Vector4(s.pathA, 1.0f);
            n.pathB = Vector4(s.pathB, 0.0f);
            n.pathStamp = s.pathStamp;
        }
        if (passing) {
            // The pass reads the lane as it stands: the slot is dropped after it.
            s.dead = true;
            deadSlots.push_back(LaneSlot{lane, slot});
        } else {
            if (slot + 1 != steps.size()) {
                s = std::move(steps.back());
                At(s.node).laneSlot = slot;
            }
            steps.pop_back();
        }
    });
    n.lane = kNoLane;
    n.laneSlot = kNone;
}

void TweenManager::Unlane(uint32_t index) {
    bool stepped = false;
    LeaveLane(index, stepped);
    // Stepped in this frame already: it walks from the next one.
    if (stepped)
        incoming.push_back(WalkEntry{At(index).seq, ids.IdAt(index)});
    else
        InsertWalk(index);
}

void TweenManager::DropDeadLaneSlots() {
    if (deadSlots.empty()) return;
    // From the highest slot down, so that what is moved into a freed slot
    // from a lane's end is never itself a slot still to be dropped.
    std::sort(deadSlots.begin(), deadSlots.end(), [](const LaneSlot& a, const LaneSlot& b) {
        return a.lane != b.lane ? a.lane < b.lane : a.slot > b.slot;
    });
    for (const LaneSlot& d : deadSlots) {
        WithLane(d.lane, [&](auto& steps) {
            if (d.slot + 1 != steps.size()) {
                steps[d.slot] = std::move(steps.back());
                At(steps[d.slot].node).laneSlot = d.slot;
            }
            steps.pop_back();
        });
    }
    deadSlots.clear();
}

void TweenManager::InsertWalk(uint32_t index) {
    const WalkEntry entry{At(index).seq, ids.IdAt(index)};
    const auto at = std::upper_bound(walk.begin(), walk.end(), entry.seq,
                                     [](uint64_t seq, const WalkEntry& e) { return seq < e.seq; });
    walk.insert(at, entry);
}

void TweenManager::CompactWalk() {
    const auto walking = [this](const WalkEntry& e) { return IsLiveRoot(e.id) && At(e.id.index).lane == kNoLane; };
    size_t out = 0;
    for (const WalkEntry& e : walk)
        if (walking(e)) walk[out++] = e;
    walk.resize(out);
    size_t more = 0;
    for (const WalkEntry& e : incoming)
        if (walking(e)) incoming[more++] = e;
    incoming.resize(more);
    if (!incoming.empty()) {
        std::sort(incoming.begin(), incoming.end(),
                  [](const WalkEntry& a, const WalkEntry& b) { return a.seq < b.seq; });
        // Merged from the back, in place (the storage is reserved ahead).
        walk.resize(out + more);
        size_t w = out, m = more, to = out + more;
        while (m > 0) {
            if (w > 0 && walk[w - 1].seq > incoming[m - 1].seq)
                walk[--to] = walk[--w];
            else
                walk[--to] = incoming[--m];
        }
        incoming.clear();
    }
    walkDirty = false;
}

template <class Step, class Apply>
void TweenManager::StepLane(Lane lane, std::vector<Step>& steps, float deltaTime, float unscaledDeltaTime,
                            Apply&& apply) {
    steppingLane = lane;
    // Nothing joins a lane during its pass, so the storage stays put.
    Step* const data = steps.data();
    const size_t count = steps.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) Prefetch(data[i + kAhead].lifeLine);
        steppingSlot = i;
        Step& s = data[i];
        if (s.dead) continue;
        // The share of the change at `position` into loop `loop`, as Pose has it.
        const auto share = [&s](float position, int32_t loop) {
            const float p = std::clamp(position / s.duration, 0.0f, 1.0f);
            const bool backward = s.loopType == LoopType::Yoyo && (loop & 1) != 0;
            const float eased = Eased(s.ease, backward ? 1.0f - p : p);
            return (s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f) + eased;
        };
        const float dt = s.unscaled ? unscaledDeltaTime : deltaTime;
        float position = s.position;
        int32_t loop = s.loopIndex;
        const float toEnd = s.duration - position;
        if (dt < toEnd) {
            position += dt;
        } else {
            // A loop ends in this step. With no callback to run at it and a
            // loop to go, the next loop goes on from the time left over (as
            // Advance carries it); anything else is the walk's.
            const float rest = dt - std::max(0.0f, toEnd);
            if (!s.wraps || (s.loops >= 0 && loop + 1 >= s.loops) || !(rest < s.duration)) {
                const uint32_t node = s.node;
                bool stepped = false;
                LeaveLane(node, stepped);
                InsertWalk(node);
                continue;
            }
            if constexpr (std::is_same_v<Step, FloatStep>) {
                // A setter sees the loop's end value too, as Advance sets it.
                Object* const atEnd = s.target.Get();
                if (s.hasTarget && !atEnd) {
                    KillNode(s.node);
                    continue;
                }
                s.position = s.duration;
                s.loopIndex = loop;
                apply(s, atEnd, share(s.duration, loop));
                if (s.dead) continue;
            }
            position = rest;
            ++loop;
        }
        Object* const target = s.target.Get();
        if (s.hasTarget && !target) {
            KillNode(s.node);
            continue;
        }
        s.position = position;
        s.loopIndex = loop;
        apply(s, target, share(position, loop));
    }
    steppingLane = kNoLane;
}

void TweenManager::StepLanes(float deltaTime, float unscaledDeltaTime) {
    StepLane(Lane::Scale, scales, deltaTime, unscaledDeltaTime, [](VectorStep& s, Object* target, float k) {
        static_cast<Transform*>(target)->SetLocalScale(s.start + s.change * k);
    });
    StepLane(Lane::LocalMove, localMoves, deltaTime, unscaledDeltaTime, [](VectorStep& s, Object* target, float k) {
        static_cast<Transform*>(target)->SetLocalPosition(s.start + s.change * k);
    });
    StepLane(Lane::WorldMove, worldMoves, deltaTime, unscaledDeltaTime, [](WorldStep& s, Object* target, float k) {
        auto* t = static_cast<Transform*>(target);
        const Transform* parent = t->GetParent();
        if (!parent) {
            t->SetLocalPosition(s.start + s.change * k);
            return;
        }
        // The path is a line, and so is its image in the parent's space:
        // mapped once per move of the parent, not once a step.
        const uint64_t stamp = parent->WorldStamp();
        if (stamp != s.pathStamp) {
            const Matrix4& toLocal = parent->WorldToLocalMatrix();
            s.pathA = Vector3(toLocal * Vector4(s.start, 1.0f));
            s.pathB = Vector3(toLocal * Vector4(s.change, 0.0f));
            s.pathStamp = stamp;
        }
        t->SetLocalPosition(s.pathA + s.pathB * k);
    });
    // Euler turns go by blocks: the half angles first, then their sines and
    // cosines in a loop without branches that runs several at once, then
    // the writes (nothing between can destroy a target: no callback runs).
    if (!turns.empty()) {
        TurnBlock block;
        StepLane(Lane::Turn, turns, deltaTime, unscaledDeltaTime, [&block](TurnStep& s, Object* target, float k) {
            const int j = block.count;
            block.targets[j] = static_cast<Transform*>(target);
            for (int axis = 0; axis < 3; ++axis) {
                block.half[axis][j] = (s.start[axis] + s.change[axis] * k) * 0.5f;
                block.turning[axis][j] = s.change[axis] != 0.0f;
                block.fixedSine[axis][j] = s.sine[axis];
                block.fixedCosine[axis][j] = s.cosine[axis];
            }
            if (++block.count == TurnBlock::kSize) block.Flush();
        });
        block.Flush();
    }
    StepLane(Lane::Float, floats, deltaTime, unscaledDeltaTime, [](FloatStep& s, Object*, float k) {
        // The setter may kill this tween or others: the lane pass allows for it.
        (*s.setter)(s.start + s.change * k);
    });
}

}  // namespace engine
