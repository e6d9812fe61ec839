#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/InlineFunction.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;

struct TweenTag {};
using TweenId = Handle<TweenTag>;

// Tween callbacks live inside the tween records, so making a tween with a
// callback allocates nothing.
using TweenCallback = InlineFunction<void()>;
using TweenGetter = InlineFunction<float()>;
using TweenSetter = InlineFunction<void(float)>;

// What a loop does when it ends.
enum class LoopType : uint8_t {
    Restart,      // jumps back to the start value
    Yoyo,         // plays the previous loop backwards (back and forth)
    Incremental,  // starts again from the end value, adding the same change
};

// How a rotation tween turns.
enum class RotateMode : uint8_t {
    Shortest,   // the shortest way to the end rotation
    Beyond360,  // the Euler angles are interpolated as numbers, so 360 is a full turn
};

// A handle to a tween or a sequence held by the current TweenManager. Cheap
// to copy; it reads as inactive once the tween has completed or been killed
// (and never refers to a later tween that reuses the storage). Every call on
// an inactive handle does nothing.
//
// Setters return the handle so a tween reads as one expression:
//   Tweens::LocalMove(t, {0, 1, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete(done);
// Settings that shape the timing (ease, loops, delay, relative, start value)
// take effect when set before the tween starts playing, that is before the
// next frame. Callbacks are stored once and called on the main thread.
class Tween {
public:
    Tween() = default;

    // Not completed, not killed.
    bool IsActive() const;
    // Active and not paused. A tween inside a sequence plays with its sequence.
    bool IsPlaying() const;

    Tween& SetEase(Ease ease);
    // `loops` -1 plays without end; 0 and 1 both play once. Inside a
    // sequence a tween plays a counted number of loops only, and a sequence
    // once. A sequence loops in restart or back-and-forth mode (incremental
    // restarts it).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the tween starts; its start value is read when it does.
    Tween& SetDelay(float seconds);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Advances with unscaled frame time (ignores the global time scale).
    Tween& SetUnscaledTime(bool unscaled = true);
    // The object Tweens::Kill / Pause / Play match. A tween of a transform
    // targets that transform; a sequence has no target unless given one. A
    // tween whose target is destroyed stops quietly.
    Tween& SetTarget(Object* target);
    // Starts from this value instead of the value the target has when the
    // tween starts. Vectors for positions, scales and Euler angles.
    Tween& From(float value);
    Tween& From(const Vector3& value);

    Tween& OnComplete(TweenCallback callback);
    // After every loop, the last one included.
    Tween& OnStepComplete(TweenCallback callback);
    // After every frame in which the tween advanced.
    Tween& OnUpdate(TweenCallback callback);

    // Sequences only, before the sequence starts playing. `tween` must be a
    // fresh tween that is not yet in a sequence; it is played by the sequence
    // from then on and cannot be controlled on its own.
    // Adds `tween` at the end of the sequence.
    Tween& Append(Tween tween);
    // Adds `tween` at the start time of the tween added last.
    Tween& Join(Tween tween);
    // Adds `tween` at `atSeconds` from the sequence's start.
    Tween& Insert(float atSeconds, Tween tween);
    Tween& AppendInterval(float seconds);
    // Calls `callback` when the sequence reaches its current end.
    Tween& AppendCallback(TweenCallback callback);
    Tween& InsertCallback(float atSeconds, TweenCallback callback);

    // Top-level tweens only; a tween inside a sequence follows its sequence.
    void Pause();
    void Play();
    // With `complete` the tween first jumps to its end, running the
    // callbacks it would still have run (an endless loop ends its current
    // loop). Without it, nothing more happens to the target.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Length of one loop, or of all loops when `includeLoops` (a negative
    // value for endless loops). Delay not included.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    friend bool operator==(const Tween& a, const Tween& b) { return a.id == b.id; }

private:
    friend class TweenManager;
    explicit Tween(TweenId tween) : id(tween) {}

    TweenId id;
};

}  // namespace engine
