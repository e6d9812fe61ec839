/*
 * Builds the timeline of a sequence and moves its children along it. AddToSequence checks both
 * handles and picks a start time, then AddChild links the child in start order and lengthens the
 * sequence. While it plays, Pose calls WalkSequence, which calls GotoChild, which calls Pose again
 * for the child, so nested sequences recurse. Each child's `applied` time ties the passes
 * together: it decides whether a walk touches the child and which callbacks fire. A false result
 * travels up and ends the walk.
 */
#include <algorithm>

#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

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
            // Children are sorted by start, so none after this one has been reached either.
            if (local < 0.0f) break;
            const float span = Span(child);
            // A child already at its end is skipped, so a finished tween does not write over a
            // later one on the same property.
            if (child.applied < 0.0f || child.applied < span) {
                if (!GotoChild(c, std::min(local, span), true)) return false;
                // A child's callback may have killed the whole sequence while the child's own step
                // succeeded.
                if (At(index).state != State::Alive) return false;
            }
            c = next;
        }
    } else {
        // Last to first, so of several tweens on one property the earliest writes last and its
        // start value stands.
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
    // Minus one lies before a child that starts at 0. Walking to 0 would give that child local
    // time 0 and leave it un-armed.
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
        // Fires only on the first forward arrival; going backward past it just moves `applied`.
        if (forward && before < 0.0f) return Fire(c, Hook::Complete);
        return true;
    }
    const int loops = std::max(1, n.loops);
    const float span = Span(n);
    int loop;
    float p;
    // The end is the last loop at full progress, not the next loop at zero, which would show a
    // restarting tween at its start value.
    if (local >= span) {
        loop = loops - 1;
        p = 1.0f;
    } else if (n.duration <= 0.0f) {
        loop = 0;
        p = 0.0f;
    } else {
        // With duration 0.5 and 3 loops, local 1.2 gives t = 2.4: loop 2, p = 0.4, position 0.2.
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
    // With duration 0.5 and 3 loops, going from 0.3 to 1.2 passes the ends at 0.5 and 1.0, so Step
    // fires twice. Reaching the span counts the last loop too, before Complete.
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
    // The outer sequence took this one's span when it was added; growing it now would leave that
    // length too short.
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
    // Both sides must be parentless, so containing itself is the only cycle left to rule out.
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
    // The child is still added, cut to one loop, because the timeline needs a finite length.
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
    // Kept without the child's delay. In an empty sequence, a 2 s tween with a 1 s delay is placed
    // at 0 and runs from 1 to 3: WithLast then gives 0, End gives 3.
    seq.lastAddedStart = at;
    AddChild(s, c, at);
}

void TweenManager::AddChild(uint32_t sequence, uint32_t child, float at) {
    Node& s = At(sequence);
    Node& c = At(child);
    c.parent = sequence;
    // The delay becomes part of the start time and is cleared, so it is not waited for twice.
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
    // A child placed inside the existing timeline leaves the length as it is.
    s.duration = std::max(s.duration, c.startTime + Span(c));
}

}  // namespace engine
