#pragma once

// An animation controller: named states, each playing a named clip, and
// transitions taken when a trigger is set. A clip is code: a callback that
// starts tweens (or anything else) on the animator's object when its state
// is entered. Clips are bound per animator (AddClip) or process-wide by
// name (AnimationClips::Register) so data files can name them.
//
// Triggers work like switches that a transition consumes: SetTrigger sets
// it and evaluates at once; a trigger that no transition from the current
// state takes stays set until one does (after a later state change) or
// until ResetTrigger. While the animator is not active and enabled nothing
// is evaluated; set triggers are evaluated when it becomes active again.
// A controller whose transitions keep firing each other is stopped after a
// few dozen steps with an error in the log, and its set triggers dropped.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Animator;

using AnimationClip = std::function<void(Animator&)>;

struct AnimatorState {
    std::string name;
    // Empty: a clip named like the state.
    std::string clip;
};

struct AnimatorTransition {
    // Empty: from any state.
    std::string from;
    std::string trigger;
    std::string to;
};

// Data files write states as {"name": ..., "clip": ...} and transitions as
// {"from": ..., "trigger": ..., "to": ...}; every member is text and may be
// left out (empty).
template <>
struct FieldTraits<AnimatorState> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "{\"name\", \"clip\"}";
    static void Load(AnimatorState& out, const nlohmann::json& j, FieldReader& reader);
    static nlohmann::json Save(const AnimatorState& v);
};

template <>
struct FieldTraits<AnimatorTransition> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "{\"from\", \"trigger\", \"to\"}";
    static void Load(AnimatorTransition& out, const nlohmann::json& j, FieldReader& reader);
    static nlohmann::json Save(const AnimatorTransition& v);
};

// Process-wide clips by name.
class AnimationClips {
public:
    static void Register(std::string name, AnimationClip clip);
    static void Unregister(std::string_view name);
    static const AnimationClip* Find(std::string_view name);
};

class Animator : public Component {
    VERDANT_OBJECT(Animator, Component)

    Animator() = default;
    // A copy has the controller and its local clips, not the subscribers.
    Animator(const Animator& other);

    // Raised with the state's name after its clip was started.
    Event<const std::string&> OnStateEntered;

    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;

    const std::string& CurrentState() const { return currentState; }
    // Enters a state directly (no transition needed) and plays its clip.
    void Play(std::string_view state);

    // Binds a clip for this animator only; it wins over a process-wide one.
    void AddClip(std::string name, AnimationClip clip);

    void AddState(std::string name, std::string clip = {});
    void AddTransition(std::string from, std::string trigger, std::string to);
    const std::string& GetDefaultState() const { return defaultState; }
    void SetDefaultState(std::string state) { defaultState = std::move(state); }

    // Enters the default state (without playing its clip: it is the rest pose).
    void Awake() override;
    void OnEnable() override;

private:
    void Evaluate();
    void Enter(const std::string& state);
    const AnimationClip* FindClip(const std::string& state) const;

    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    std::unordered_map<std::string, AnimationClip> clips;
    std::vector<std::string> setTriggers;
    std::string currentState;
    bool evaluating = false;
};

}  // namespace engine
