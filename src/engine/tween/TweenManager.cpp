/*
 * Keeps the tween records and moves them on once a frame. Allocate lists tweens and sequences as
 * roots; Frame first steps those running in lanes, then walks the others and hands each one that
 * qualifies to a lane for the following frames. While `depth` is above zero a kill only marks and
 * queues a record, and the outermost call frees it, so callbacks may kill or create tweens in the
 * middle of a pass. `phase` tells the code they reach which pass is under way: 0 none, 1 lanes, 2
 * walk. Dead list entries are skipped until they are compacted at the end of the frame.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

TweenManager* currentTweens = nullptr;

}  // namespace

// ---- lifetime ----

TweenManager::TweenManager(Engine& owner, size_t capacity) : engine(owner), previous(currentTweens) {
    // Rounds up to whole chunks, at least one: if a chunk held 4 records, a capacity of 5 would
    // give (5 + 3) / 4 = 2.
    const size_t chunkCount = std::max<size_t>(1, (capacity + kChunkSize - 1) / kChunkSize);
    for (size_t i = 0; i < chunkCount; ++i) Grow();
    engine.AddModule(this);
    currentTweens = this;
}

TweenManager::~TweenManager() {
    engine.RemoveModule(this);
    depth = 0;
    pendingRelease.clear();
    // Managers nest like a stack: the newest has to end first, as `previous` is handed back just
    // as it was at construction.
    if (currentTweens == this) currentTweens = previous;
}

TweenManager& TweenManager::Current() {
    VERDANT_ASSERT(currentTweens, "no TweenManager is running: construct one with the engine");
    return *currentTweens;
}

TweenManager* TweenManager::CurrentOrNull() { return currentTweens; }

void TweenManager::Grow() {
    // Each chunk is an allocation of its own, so references to records stay valid when the manager
    // grows.
    chunks.push_back(std::make_unique<Chunk>());
    const size_t total = chunks.size() * kChunkSize;
    ids.Reserve(total);
    // Room for one entry per record, set aside here so that pushes during a frame need not
    // allocate.
    roots.reserve(total);
    pendingRelease.reserve(total);
    walk.reserve(total);
    incoming.reserve(total);
    deadSlots.reserve(total);
}

uint32_t TweenManager::Allocate(Kind kind) {
    // Freed records first (the last freed first), else the next new one.
    if (ids.Count() == chunks.size() * kChunkSize) Grow();
    const TweenId id = ids.Acquire();
    const uint32_t index = id.index;
    Node& n = At(index);
    n = Node{};
    n.state = State::Alive;
    n.kind = kind;
    if (kind != Kind::Tweener) n.ease = Ease::Linear;
    // The walk is sorted by this number, so tweens step in order of creation whichever record they
    // reuse. As it only rises, a new tween can go at the end.
    n.seq = nextSeq++;
    // A callback node is reached through its sequence alone and joins neither list.
    if (kind != Kind::Callback) {
        roots.push_back(id);
        // Made during a frame: it starts with the next one.
        (phase != 0 ? incoming : walk).push_back(WalkEntry{n.seq, id});
    }
    return index;
}

void TweenManager::KillNode(uint32_t index) {
    Node& n = At(index);
    // Killing twice is harmless: the record is queued for release only the first time.
    if (n.state != State::Alive) return;
    if (n.lane != kNoLane) {
        bool stepped = false;
        LeaveLane(index, stepped);
    }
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
    if (n.parent == kNone) rootsDirty = walkDirty = true;
    // Only the top of the tree is queued, because Release frees the children along with it.
    if (depth > 0)
        pendingRelease.push_back(index);
    else
        Release(index);
}

void TweenManager::Release(uint32_t index) {
    Node& n = At(index);
    for (uint32_t c = n.firstChild; c != kNone;) {
        // Read first: releasing the child clears its links.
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
    n.firstChild = n.lastChild = n.nextSibling = n.prevSibling = n.parent = kNone;
    // From here on handles with the old id no longer resolve, and the record can be reused.
    ids.Release(ids.IdAt(index));
}

void TweenManager::FlushReleases() {
    // Releasing runs destructors of callbacks, which may kill more tweens.
    for (size_t i = 0; i < pendingRelease.size(); ++i) {
        // Reached by index, with the size read anew each time: a destructor that kills a tween can
        // add to this list or clear it while the loop is in it.
        const uint32_t index = pendingRelease[i];
        if (At(index).state == State::Killed) Release(index);
    }
    pendingRelease.clear();
}

void TweenManager::CompactRoots() {
    size_t out = 0;
    for (const TweenId e : roots) {
        if (IsLiveRoot(e)) roots[out++] = e;
    }
    roots.resize(out);
    rootsDirty = false;
}

bool TweenManager::IsLiveRoot(TweenId id) const {
    if (!ids.IsLive(id)) return false;
    const Node& n = At(id.index);
    // A tween that has joined a sequence fails here too, which is how it drops out of the root and
    // walk lists without being killed.
    return n.state == State::Alive && n.parent == kNone;
}

TweenManager::Node* TweenManager::Resolve(const Tween& handle) {
    const uint32_t index = ResolveIndex(handle);
    if (index == kNone) return nullptr;
    // About to be changed: the record holds the whole tween again.
    if (At(index).lane != kNoLane) Unlane(index);
    return &At(index);
}

uint32_t TweenManager::ResolveIndex(const Tween& handle) const {
    if (!ids.IsLive(handle.id)) return kNone;
    // A killed record keeps its live id until it is released, so the state is checked as well.
    return At(handle.id.index).state == State::Alive ? handle.id.index : kNone;
}

uint32_t TweenManager::RootOf(uint32_t index) const {
    while (At(index).parent != kNone) index = At(index).parent;
    return index;
}

// ---- the frame ----

void TweenManager::Frame(float deltaTime, float unscaledDeltaTime) {
    // Kills are queued from here on, so no record is freed and reused while a pass still holds its
    // index.
    ++depth;
    phase = 1;
    StepLanes(deltaTime, unscaledDeltaTime);
    // Has to come before the walk, where TryLane appends to lanes and LeaveLane moves slots at
    // once: the slot numbers noted in the lane pass would no longer fit.
    DropDeadLaneSlots();
    // Tweens created by callbacks during the walk start with the next frame.
    phase = 2;
    // The walk does not grow in phase 2, as new tweens and those leaving a lane wait in
    // `incoming`. Tweens that left a lane unstepped in phase 1 are already in it and get their
    // step now.
    const size_t count = walk.size();
    for (size_t i = 0; i < count; ++i) {
        const TweenId e = walk[i].id;
        if (!IsLiveRoot(e) || At(e.index).lane != kNoLane) {
            walkDirty = true;
            continue;
        }
        Node& n = At(e.index);
        if (!n.playing) continue;
        const float dt = n.unscaled ? unscaledDeltaTime : deltaTime;
        // Most steps: a running tween moves on inside its loop (as Advance
        // does, without its checks for delays, starts and loop ends).
        if (n.started && n.delayDone && dt < n.duration - n.position) {
            n.position += dt;
            if (!Pose(e.index))
                KillNode(e.index);
            else if (n.hasUpdate)
                Fire(e.index, Hook::Update);
        } else {
            Advance(e.index, dt);
        }
        // Asked after the step, since a lane takes only started tweens. One that was just killed
        // is turned down by its state.
        if (TryLane(e.index)) {
            // Blanked so that a tween which later leaves its lane, and is entered anew, is not in
            // the walk twice.
            walk[i].id = TweenId{};
            walkDirty = true;
        }
    }
    phase = 0;
    // Comes before compacting, because destructors of callbacks may kill more tweens and set the
    // dirty flags again.
    if (--depth == 0) FlushReleases();
    if (rootsDirty) CompactRoots();
    if (walkDirty || !incoming.empty()) CompactWalk();
}

void TweenManager::Quit() { KillAll(false); }

// Returns whether the tween is still alive afterwards; an empty hook on a live tween counts as
// true. Loop ends and completion stop on false.
bool TweenManager::Fire(uint32_t index, Hook hook) {
    if (At(index).state != State::Alive) return false;
    const TweenId id = ids.IdAt(index);
    Hooks& h = HooksOf(index);  // chunks never move
    TweenCallback& slot = hook == Hook::Complete ? h.onComplete : hook == Hook::Step ? h.onStepComplete : h.onUpdate;
    if (!slot) return true;
    // Moved out while it runs, so the callback may replace it or kill its
    // own tween.
    TweenCallback callback = std::move(slot);
    // Emptied explicitly, so that a filled slot after the call can only mean the callback set a
    // new one.
    slot = nullptr;
    ++depth;
    callback();
    --depth;
    const bool alive = ids.IsLive(id) && At(index).state == State::Alive;
    // Kept for the next loop (a sequence replays its children's callbacks).
    if (alive && !slot) slot = std::move(callback);
    return alive;
}

// Returns the time left over once the tween has finished, otherwise 0. With duration 1, position
// 0.75 and a step of 0.5, the loop ends after 0.25: a single loop finishes and returns 0.25, while
// a tween with another loop to go starts it and stops at position 0.25.
float TweenManager::Advance(uint32_t index, float dt) {
    {
        Node& n = At(index);
        if (!n.delayDone) {
            n.delayElapsed += dt;
            if (n.delayElapsed < n.delay) return 0.0f;
            // Time beyond the delay is not lost: with a delay of 0.5 and steps of 0.375, the
            // second step reaches 0.75 and the tween starts 0.25 in.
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
        // Raised after Pose, which needs the number of the loop just ended, and before the
        // callbacks, so that CompletedLoops counts it.
        ++n.loopIndex;
        if (n.hasUpdate && !Fire(index, Hook::Update)) return 0.0f;
        if (n.hasStep && !Fire(index, Hook::Step)) return 0.0f;
        // The loop count is read after the callbacks, so a SetLoops call made in one of them
        // decides whether this loop was the last.
        Node& after = At(index);
        if (after.loops >= 0 && after.loopIndex >= after.loops) {
            Finish(index);
            return remaining;
        }
        after.position = 0.0f;
        // An odd loop of a back-and-forth sequence plays backwards from where the last one ended,
        // so nothing is rewound for it. After loop 0 the index is 1 and the rewind is skipped;
        // after loop 1 it is 2 and the sequence is rewound.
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
    // Makes CompleteNow return at once if the completion callback completes its own tween again.
    n.completing = true;
    if (n.hasComplete && !Fire(index, Hook::Complete)) return false;
    KillNode(index);
    return true;
}

void TweenManager::CompleteNow(uint32_t index) {
    if (At(index).lane != kNoLane) Unlane(index);
    Node& n = At(index);
    if (n.completing || n.state != State::Alive) return;
    n.delayDone = true;
    if (!n.started && !StartNode(index)) {
        KillNode(index);
        return;
    }
    // Poses the last loop, as its number sets direction and offset: 4 Yoyo loops end on index 3,
    // which runs backwards, so the target lands on its start value. An endless tween keeps its
    // current loop.
    if (n.loops >= 0) n.loopIndex = std::max(n.loopIndex, n.loops - 1);
    n.position = n.duration;
    if (!Pose(index)) {
        KillNode(index);
        return;
    }
    ++n.loopIndex;
    // Fires once, however many loops were skipped.
    if (n.hasStep && !Fire(index, Hook::Step)) return;
    Finish(index);
}

// ---- creation ----

Tween TweenManager::CreateTransformTween(Property property, Transform* target, const Vector4& end, float duration,
                                         const Vector4& params, RotateMode mode) {
    // The empty handle ignores every setter, so a chained expression still runs through.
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
    // A tween of no length ends in its first step. TryLane turns it down, as a lane divides by the
    // duration.
    n.duration = std::max(0.0f, duration);
    n.rotateMode = mode;
    return Tween(ids.IdAt(index));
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
    // With a target, the tween stops when that object is destroyed. Without one it keeps calling
    // the setter until it ends or is killed, so whatever the setter uses has to last that long.
    if (target) {
        n.target = Ref<Object>(target);
        n.hasTarget = true;
    }
    n.end.x = end;
    n.duration = std::max(0.0f, duration);
    Hooks& h = HooksOf(index);
    h.getter = std::move(getter);
    h.setter = std::move(setter);
    return Tween(ids.IdAt(index));
}

Tween TweenManager::CreateSequence() {
    const uint32_t index = Allocate(Kind::Sequence);
    return Tween(ids.IdAt(index));
}

// ---- control by target ----

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    ++depth;
    // By index, because a completion callback may create tweens, which adds to `roots` during the
    // loop.
    for (size_t i = 0; i < roots.size(); ++i) {
        const TweenId e = roots[i];
        if (!IsLiveRoot(e)) continue;
        const Node& n = At(e.index);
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
    // The size is read anew each time, so tweens created by completion callbacks along the way are
    // ended too.
    for (size_t i = 0; i < roots.size(); ++i) {
        const TweenId e = roots[i];
        if (!IsLiveRoot(e)) continue;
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
    // No callback runs in this loop and Unlane leaves `roots` alone, so plain iteration holds.
    for (const TweenId e : roots) {
        if (!IsLiveRoot(e)) continue;
        Node& n = At(e.index);
        // A null target matches nothing, not even tweens without a target.
        if (target && n.hasTarget && n.target.Get() == target) {
            // Needed only for pausing: a tween in a lane is playing already.
            if (!playing && n.lane != kNoLane) Unlane(e.index);
            At(e.index).playing = playing;
            ++count;
        }
    }
    return count;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    // Paused tweens count. One inside a sequence does not: only the sequence's own target is
    // compared.
    for (const TweenId e : roots) {
        if (IsLiveRoot(e) && At(e.index).hasTarget && At(e.index).target.Get() == target) return true;
    }
    return false;
}

size_t TweenManager::ActiveCount() const {
    size_t count = 0;
    // Counted one by one, since dead entries stay in `roots` until it is compacted. A sequence
    // counts once, whatever it holds.
    for (const TweenId e : roots) count += IsLiveRoot(e) ? 1 : 0;
    return count;
}

}  // namespace engine
