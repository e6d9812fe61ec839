/*
 * Turns each call on a tween handle into a change of the record that the current TweenManager
 * holds for it. Each call looks up the manager and resolves the handle's id anew, so once a tween
 * is over its handle has no effect or gives a neutral answer. Calls that write through Resolve
 * also take the tween out of its lane, so that its record alone holds its state while it is
 * edited; ResolveIndex leaves it where it is. Several settings are refused with a logged error
 * once they would come too late or reach into a sequence.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

bool Tween::IsActive() const {
    const TweenManager* m = TweenManager::CurrentOrNull();
    return m && m->ResolveIndex(*this) != TweenManager::kNone;
}

// The root's flag decides: Pause and Play refuse a tween inside a sequence, so its own flag does
// not show whether it runs.
bool Tween::IsPlaying() const {
    const TweenManager* m = TweenManager::CurrentOrNull();
    if (!m) return false;
    const uint32_t index = m->ResolveIndex(*this);
    return index != TweenManager::kNone && m->At(m->RootOf(index)).playing;
}

Tween& Tween::SetEase(Ease ease) {
    // Allowed in mid-run, where the value can jump: half way along, Linear gives 0.5 and OutQuad
    // 0.75.
    if (TweenManager* m = TweenManager::CurrentOrNull())
        if (auto* n = m->Resolve(*this)) n->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    TweenManager* m = TweenManager::CurrentOrNull();
    auto* n = m ? m->Resolve(*this) : nullptr;
    if (!n) return *this;
    if (n->parent != TweenManager::kNone) {
        Log::Error("SetLoops: set the loops of a tween before adding it to a sequence");
        return *this;
    }
    // Negative counts are all stored as -1, and 0 becomes 1.
    n->loops = loops < 0 ? -1 : std::max(1, loops);
    n->loopType = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    TweenManager* m = TweenManager::CurrentOrNull();
    auto* n = m ? m->Resolve(*this) : nullptr;
    if (!n) return *this;
    // `started` stays false while the delay is counting, so the elapsed part is checked as well.
    if (n->parent != TweenManager::kNone || n->started || n->delayElapsed > 0.0f) {
        Log::Error("SetDelay: a delay is set before the tween starts and before it joins a sequence");
        return *this;
    }
    // Advance passes on the time beyond the delay: a delay of -1 would turn a first step of 0.1
    // into 1.1.
    n->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    TweenManager* m = TweenManager::CurrentOrNull();
    auto* n = m ? m->Resolve(*this) : nullptr;
    if (!n) return *this;
    if (n->started) {
        Log::Error("SetRelative: the tween has already read its start value");
        return *this;
    }
    n->relative = relative;
    return *this;
}

// Frame picks the clock from the root's flag at every step, so this may change in mid-run.
Tween& Tween::SetUnscaledTime(bool unscaled) {
    if (TweenManager* m = TweenManager::CurrentOrNull())
        if (auto* n = m->Resolve(*this)) n->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    TweenManager* m = TweenManager::CurrentOrNull();
    auto* n = m ? m->Resolve(*this) : nullptr;
    if (!n) return *this;
    // The lane steps cast the target of such a tween straight to Transform, so it has to stay one.
    if (n->kind == TweenManager::Kind::Tweener && n->property != TweenManager::Property::Float) {
        Log::Error("SetTarget: a transform tween's target is the transform it animates");
        return *this;
    }
    n->target = Ref<Object>(target);
    // Tells a tween without a target from one whose target is gone: both references read as null,
    // but only the second stops the tween.
    n->hasTarget = target != nullptr;
    return *this;
}

// A float tween keeps its value in x. On a vector tween this means (value, 0, 0).
Tween& Tween::From(float value) { return From(Vector3(value, 0.0f, 0.0f)); }

Tween& Tween::From(const Vector3& value) {
    TweenManager* m = TweenManager::CurrentOrNull();
    auto* n = m ? m->Resolve(*this) : nullptr;
    if (!n || n->kind != TweenManager::Kind::Tweener) return *this;
    if (n->started) {
        Log::Error("From: the tween has already read its start value");
        return *this;
    }
    n->from = Vector4(value, 0.0f);
    n->hasFrom = true;
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    TweenManager* m = TweenManager::CurrentOrNull();
    if (auto* n = m ? m->Resolve(*this) : nullptr) {
        // Taken before the move, after which `callback` may no longer tell whether it held
        // anything. An empty callback clears the hook.
        n->hasComplete = static_cast<bool>(callback);
        m->HooksOf(id.index).onComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnStepComplete(TweenCallback callback) {
    TweenManager* m = TweenManager::CurrentOrNull();
    if (auto* n = m ? m->Resolve(*this) : nullptr) {
        // A tween with this hook may still run in a lane, but goes back to the walk at each loop
        // end, where Advance fires it.
        n->hasStep = static_cast<bool>(callback);
        m->HooksOf(id.index).onStepComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    TweenManager* m = TweenManager::CurrentOrNull();
    if (auto* n = m ? m->Resolve(*this) : nullptr) {
        // TryLane turns down a tween with this hook, so the walk steps it from now on.
        n->hasUpdate = static_cast<bool>(callback);
        m->HooksOf(id.index).onUpdate = std::move(callback);
    }
    return *this;
}

Tween& Tween::Append(Tween tween) {
    if (TweenManager* m = TweenManager::CurrentOrNull())
        m->AddToSequence(*this, tween, TweenManager::Placement::End, 0.0f, "Append");
    return *this;
}

Tween& Tween::Join(Tween tween) {
    if (TweenManager* m = TweenManager::CurrentOrNull())
        m->AddToSequence(*this, tween, TweenManager::Placement::WithLast, 0.0f, "Join");
    return *this;
}

Tween& Tween::Insert(float atSeconds, Tween tween) {
    if (TweenManager* m = TweenManager::CurrentOrNull())
        m->AddToSequence(*this, tween, TweenManager::Placement::At, atSeconds, "Insert");
    return *this;
}

Tween& Tween::AppendInterval(float seconds) {
    TweenManager* m = TweenManager::CurrentOrNull();
    const uint32_t s = m ? m->ResolveIndex(*this) : TweenManager::kNone;
    if (s == TweenManager::kNone || !m->CanAddTo(s, "AppendInterval")) return *this;
    // A gap is no node, just added length: a 2 second sequence becomes 2.5 with an interval of
    // 0.5, and AppendCallback then places its callback at 2.5.
    m->At(s).duration += std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::AppendCallback(TweenCallback callback) {
    TweenManager* m = TweenManager::CurrentOrNull();
    const uint32_t s = m ? m->ResolveIndex(*this) : TweenManager::kNone;
    if (s == TweenManager::kNone) return *this;
    return InsertCallback(m->At(s).duration, std::move(callback));
}

Tween& Tween::InsertCallback(float atSeconds, TweenCallback callback) {
    TweenManager* m = TweenManager::CurrentOrNull();
    const uint32_t s = m ? m->ResolveIndex(*this) : TweenManager::kNone;
    // All checks come before Allocate: a callback node is not listed in `roots`, so one that
    // joined no sequence would never be freed.
    if (s == TweenManager::kNone || !m->CanAddTo(s, "InsertCallback") || !callback) return *this;
    const uint32_t c = m->Allocate(TweenManager::Kind::Callback);
    m->At(c).hasComplete = true;
    m->HooksOf(c).onComplete = std::move(callback);
    m->AddChild(s, c, atSeconds);
    return *this;
}

void Tween::Pause() {
    TweenManager* m = TweenManager::CurrentOrNull();
    auto* n = m ? m->Resolve(*this) : nullptr;
    if (!n) return;
    if (n->parent != TweenManager::kNone) {
        Log::Error("Pause: a tween inside a sequence plays with it; pause the sequence");
        return;
    }
    // Resolve has taken the tween out of its lane, as it must: a lane steps its tweens without
    // looking at `playing`.
    n->playing = false;
}

void Tween::Play() {
    TweenManager* m = TweenManager::CurrentOrNull();
    const uint32_t i = m ? m->ResolveIndex(*this) : TweenManager::kNone;
    // A tween running with its kind is playing already.
    if (i == TweenManager::kNone || m->At(i).lane != TweenManager::kNoLane) return;
    auto* n = &m->At(i);
    if (n->parent != TweenManager::kNone) {
        Log::Error("Play: a tween inside a sequence plays with it; play the sequence");
        return;
    }
    // A paused tween keeps its place in the walk, so the flag alone sets it going again.
    n->playing = true;
}

void Tween::Kill(bool complete) {
    TweenManager* m = TweenManager::CurrentOrNull();
    const uint32_t i = m ? m->ResolveIndex(*this) : TweenManager::kNone;
    if (i == TweenManager::kNone) return;
    if (m->At(i).parent != TweenManager::kNone) {
        Log::Error("Kill: a tween inside a sequence goes with it; kill the sequence");
        return;
    }
    // While depth is above zero, killed records are only queued, so callbacks run from here cannot
    // free one still in use. The outermost call flushes them.
    ++m->depth;
    if (complete)
        m->CompleteNow(i);
    else
        m->KillNode(i);
    if (--m->depth == 0) m->FlushReleases();
}

float Tween::Duration(bool includeLoops) const {
    const TweenManager* m = TweenManager::CurrentOrNull();
    const uint32_t i = m ? m->ResolveIndex(*this) : TweenManager::kNone;
    if (i == TweenManager::kNone) return 0.0f;
    const auto& n = m->At(i);
    if (!includeLoops) return n.duration;
    // An endless tween has no total. Otherwise 0.5 seconds with 4 loops gives 2.
    if (n.loops < 0) return -1.0f;
    return n.duration * static_cast<float>(std::max(1, n.loops));
}

int Tween::CompletedLoops() const {
    const TweenManager* m = TweenManager::CurrentOrNull();
    const uint32_t i = m ? m->ResolveIndex(*this) : TweenManager::kNone;
    // Asked of the manager because the record's own count is out of date while the tween runs in a
    // lane.
    return i == TweenManager::kNone ? 0 : m->LoopIndexOf(i);
}

}  // namespace engine
