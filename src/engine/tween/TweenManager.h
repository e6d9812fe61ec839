#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/HandlePool.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

// Runs every tween of an engine. Registered as an engine module by its
// constructor, it advances the tweens in the frame pass (after Update, with
// the global time scale, or unscaled for tweens that ask). Tweens are small
// records in storage that is allocated ahead and reused: a running tween
// allocates nothing per frame. Targets are held weakly, so a tween whose
// target is destroyed stops quietly (without its callbacks) and never touches
// freed memory; a sequence stops the same way when the target of any tween in
// it is gone.
//
// The order of a frame: first the running tweens that only write their own
// target (scales, local moves, world moves, local Euler turns and floats,
// without an update callback), kind by kind, each kind side by side in one
// pass; then, in creation order, everything else (starts, delays, loop ends
// with callbacks, completions, sequences, and the tweens that read the scene
// as they step: heights, look-ats, shortest-way turns). So an aim or a height
// always sees the moves of its frame. Two running tweens of one kind on one
// property of one target fight in no set order: kill the old one first.
//
// Game code reaches the manager through Tweens (the factories) and Tween
// (the handle); both use the most recently constructed manager still alive.
// The manager must be destroyed before its engine.
class TweenManager : public EngineModule {
public:
    explicit TweenManager(Engine& engine, size_t capacity = 1024);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager& Current();
    static TweenManager* CurrentOrNull();

    // Advances every playing top-level tween by `deltaTime` (or
    // `unscaledDeltaTime` for unscaled ones).
    void Frame(float deltaTime, float unscaledDeltaTime) override;
    // Kills everything without callbacks: the objects are about to go.
    void Quit() override;

    // Top-level tweens whose target is `target`. Return how many.
    int Kill(const Object* target, bool complete = false);
    int Pause(const Object* target);
    int Play(const Object* target);
    bool IsTweening(const Object* target) const;
    int KillAll(bool complete = false);

    // Top-level tweens alive (playing or paused), and tween records in use.
    size_t ActiveCount() const;
    size_t RecordsInUse() const { return ids.Count(); }
    size_t Capacity() const { return chunks.size() * kChunkSize; }

    // ---- creation (see Tweens for the documented entry points) ----
    enum class Property : uint8_t {
        None,
        Position,
        LocalPosition,
        PositionY,
        LocalJump,
        LocalScale,
        Rotation,
        LocalRotation,
        LookAt,
        PunchScale,
        Float,
    };
    // A tween of a transform property. `end` holds the end value (Euler
    // angles for rotations, the world point for LookAt, the punch for
    // PunchScale); `params` are the jump height and count, the punch's
    // vibrations and elasticity, or the look-at up vector.
    Tween CreateTransformTween(Property property, Transform* target, const Vector4& end, float duration,
                               const Vector4& params = Vector4(0.0f), RotateMode mode = RotateMode::Shortest);
    Tween CreateFloatTween(Object* target, TweenGetter getter, TweenSetter setter, float end, float duration);
    Tween CreateSequence();

private:
    // Pauses or plays the top-level tweens of `target`; returns how many.
    int SetPlaying(const Object* target, bool playing);
    friend class Tween;

    enum class Kind : uint8_t { Tweener, Sequence, Callback };
    enum class State : uint8_t { Free, Alive, Killed };
    // The kinds that run side by side (see the class comment), in the order
    // a frame steps them.
    enum class Lane : uint8_t { Scale, LocalMove, WorldMove, Turn, Float, Count };
    static constexpr Lane kNoLane = Lane::Count;
    static constexpr uint32_t kNone = 0xffffffffu;
    static constexpr size_t kChunkSize = 1024;

    // One tween, sequence or sequence callback. Small and trivially laid
    // out; the callbacks live beside it in Hooks so the frame walk stays on
    // the hot data.
    struct alignas(64) Node {
        // What every step reads, in the first two cache lines.
        Ref<Object> target;
        float duration = 0.0f;  // one loop (sequences: their timeline)
        float position = 0.0f;  // inside the current loop
        int32_t loops = 1;      // -1 endless
        int32_t loopIndex = 0;  // loops completed
        uint32_t parent = kNone;
        Kind kind = Kind::Tweener;
        State state = State::Free;
        Property property = Property::None;
        Ease ease = kDefaultEase;
        LoopType loopType = LoopType::Restart;
        RotateMode rotateMode = RotateMode::Shortest;
        bool playing = true;
        bool started = false;  // start values captured / sequence locked
        bool delayDone = false;
        bool unscaled = false;
        bool hasTarget = false;
        bool hasUpdate = false;
        bool hasStep = false;
        bool hasComplete = false;
        bool completing = false;
        bool relative = false;
        bool hasFrom = false;
        Vector4 start{0.0f};   // captured when the tween starts (quaternion for rotations)
        Vector4 change{0.0f};  // end - start, for vectors, floats and Euler angles
        // Worked out once so that steps are cheap. A world move under a
        // parent runs as a local move: its start and change in the parent's
        // space, made for the parent's WorldStamp. An Euler turn: the sines
        // and cosines of the half angles of the axes that do not turn.
        Vector4 pathA{0.0f};
        Vector4 pathB{0.0f};
        uint64_t pathStamp = 0;
        Vector4 end{0.0f};  // as given; resolved to absolute at start
        Vector4 params{0.0f};
        Vector4 from{0.0f};
        float delay = 0.0f;
        float delayElapsed = 0.0f;
        float timeline = 0.0f;        // sequences: the timeline time last applied to the children
        float startTime = 0.0f;       // inside the parent sequence, delay included
        float lastAddedStart = 0.0f;  // sequences: where Join puts the next tween
        float applied = -1.0f;        // children: local time last applied, -1 before they are reached
        uint32_t firstChild = kNone;
        uint32_t lastChild = kNone;
        uint32_t nextSibling = kNone;
        uint32_t prevSibling = kNone;
        // Top-level tweens in creation order; and, while the tween runs in a
        // lane, where (its position and loop are then the lane's).
        uint64_t seq = 0;
        uint32_t laneSlot = kNone;
        Lane lane = kNoLane;
    };

    // What a lane's step reads, the target first: one record per running
    // tween, records of one kind side by side.
    struct LaneHead {
        Ref<Object> target;
        const void* lifeLine = nullptr;  // what target.Get() reads, for prefetching
        float position = 0.0f;
        float duration = 0.0f;
        int32_t loopIndex = 0;
        int32_t loops = 1;
        uint32_t node = kNone;
        Ease ease = kDefaultEase;
        LoopType loopType = LoopType::Restart;
        bool unscaled = false;
        bool hasTarget = true;
        bool wraps = false;  // a loop end runs no callback: the lane carries on past it
        bool dead = false;   // left the lane while the lane was being stepped
    };
    struct VectorStep : LaneHead {
        Vector3 start{0.0f};
        Vector3 change{0.0f};
    };
    struct WorldStep : LaneHead {
        Vector3 start{0.0f};
        Vector3 change{0.0f};
        Vector3 pathA{0.0f};
        Vector3 pathB{0.0f};
        uint64_t pathStamp = 0;
    };
    struct TurnStep : LaneHead {
        Vector3 start{0.0f};
        Vector3 change{0.0f};
        Vector3 sine{0.0f};  // of the half angles of the axes that do not turn
        Vector3 cosine{1.0f};
    };
    struct FloatStep : LaneHead {
        float start = 0.0f;
        float change = 0.0f;
        TweenSetter* setter = nullptr;  // in the record's hooks, which never move
    };
    struct WalkEntry {
        uint64_t seq;
        TweenId id;
    };
    struct LaneSlot {
        Lane lane;
        uint32_t slot;
    };
    struct Hooks {
        TweenCallback onComplete;
        TweenCallback onStepComplete;
        TweenCallback onUpdate;
        TweenGetter getter;
        TweenSetter setter;
    };
    struct Chunk {
        std::array<Node, kChunkSize> nodes;
        std::array<Hooks, kChunkSize> hooks;
    };
    enum class Hook : uint8_t { Complete, Step, Update };

    Node& At(uint32_t i) { return chunks[i / kChunkSize]->nodes[i % kChunkSize]; }
    const Node& At(uint32_t i) const { return chunks[i / kChunkSize]->nodes[i % kChunkSize]; }
    Hooks& HooksOf(uint32_t i) { return chunks[i / kChunkSize]->hooks[i % kChunkSize]; }

    // A root listed under `id` that is still alive and still top-level (a
    // listed record may since have been killed, reused or put in a sequence).
    bool IsLiveRoot(TweenId id) const;
    // The record a handle refers to, if it is still alive.
    Node* Resolve(const Tween& handle);
    uint32_t ResolveIndex(const Tween& handle) const;
    uint32_t Allocate(Kind kind);
    void Grow();
    void KillNode(uint32_t index);
    void Release(uint32_t index);
    void FlushReleases();
    uint32_t RootOf(uint32_t index) const;

    // Runs a stored callback; false when the node died during it.
    bool Fire(uint32_t index, Hook hook);

    // Advances a top-level node; returns the time it did not use.
    float Advance(uint32_t index, float dt);
    // Reads start values (tweeners) or locks the sequence. False when the target is gone.
    bool StartNode(uint32_t index);
    // Puts the node at loop `loopIndex`, `position` seconds into it. False when a target is gone.
    bool Pose(uint32_t index);
    bool ApplyTweener(uint32_t index, float eased, int incrementalLoops);
    // Moves a sequence's children from its timeline time to `to`.
    bool WalkSequence(uint32_t index, float to);
    bool RewindSequence(uint32_t index);
    // Places a child at local time `local` (0..its span), forward or back.
    bool GotoChild(uint32_t child, float local, bool forward);
    float Span(const Node& node) const;
    bool Finish(uint32_t index);
    void CompleteNow(uint32_t index);

    // Lanes.
    template <class F>
    decltype(auto) WithLane(Lane lane, F&& f);
    // Puts a top-level tween that has just stepped into its kind's lane
    // when it can run there. True when it did.
    bool TryLane(uint32_t index);
    // Hands a laned tween back to the creation-order walk (its lane's
    // position and loop written back).
    void Unlane(uint32_t index);
    // Takes a laned tween out of its lane; `stepped` when its lane has
    // already stepped it in this frame. Leaves it in no walk.
    void LeaveLane(uint32_t index, bool& stepped);
    void DropDeadLaneSlots();
    void StepLanes(float deltaTime, float unscaledDeltaTime);
    template <class Step, class Apply>
    void StepLane(Lane lane, std::vector<Step>& steps, float deltaTime, float unscaledDeltaTime, Apply&& apply);
    void InsertWalk(uint32_t index);
    void CompactWalk();
    // The loops a tween has completed, wherever it runs.
    int32_t LoopIndexOf(uint32_t index) const;

    // Sequence building.
    enum class Placement : uint8_t { End, WithLast, At };
    void AddToSequence(const Tween& sequence, const Tween& child, Placement where, float atSeconds, const char* what);
    bool CanAddTo(uint32_t sequence, const char* what);
    void AddChild(uint32_t sequence, uint32_t child, float at);
    void CompactRoots();

    Engine& engine;
    std::vector<std::unique_ptr<Chunk>> chunks;
    // Which records are in use, under which id. Process-wide generations: a
    // handle from an earlier manager never reaches this one's records.
    HandlePool<TweenId> ids{Generations::ProcessWide};
    std::vector<TweenId> roots;  // creation order
    std::vector<uint32_t> pendingRelease;
    // The top-level tweens in no lane, in creation order (killed, laned and
    // sequenced ones drop out when it is compacted), and those that join it
    // at the end of the frame: made during it, or out of a lane after their
    // lane stepped them.
    std::vector<WalkEntry> walk;
    std::vector<WalkEntry> incoming;
    std::vector<VectorStep> scales;
    std::vector<VectorStep> localMoves;
    std::vector<WorldStep> worldMoves;
    std::vector<TurnStep> turns;
    std::vector<FloatStep> floats;
    std::vector<LaneSlot> deadSlots;  // removals that wait for the lane pass to end
    uint64_t nextSeq = 0;
    int depth = 0;  // > 0 while callbacks may run: releases wait
    // Where the frame is: 0 outside it, 1 stepping the lanes, 2 walking.
    int phase = 0;
    Lane steppingLane = kNoLane;
    size_t steppingSlot = 0;
    bool rootsDirty = false;
    bool walkDirty = false;
    TweenManager* previous = nullptr;
};

}  // namespace engine
