/*
 * Runs a trigger-driven state machine whose states play callbacks. SetTrigger and OnEnable lead to
 * Evaluate, which picks a matching transition, uses up its trigger and calls Enter, repeating
 * until nothing matches. Enter records the state, runs the clip found by FindClip and raises
 * OnStateEntered; Play goes straight to Enter. Clips are arbitrary code that may call back into
 * the animator or destroy it, which explains the copies and the liveness checks.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <map>

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, AnimationClip, std::less<>>& Library() {
    static std::map<std::string, AnimationClip, std::less<>> clips;
    return clips;
}
// A chain of transitions longer than this is a loop in the controller.
constexpr int kMaxTransitionsPerEvaluation = 32;
}  // namespace

namespace {

struct TextMember {
    const char* key;
    std::string* target;
};

// Walks the members present in the data, not the expected ones, so a key left out leaves its
// string as it was.
void LoadTextMembers(const nlohmann::json& j, FieldReader& reader, const char* expected,
                     std::initializer_list<TextMember> members) {
    // Must come before the loop: items() also iterates arrays, giving the indexes as keys.
    if (!j.is_object()) detail::WrongType(reader, expected, j);
    for (auto& [key, value] : j.items()) {
        const TextMember* member = nullptr;
        for (const TextMember& m : members)
            if (key == m.key) member = &m;
        // Pushed before the key is checked, so the error for an unknown member carries its place.
        // With "clp" in a state, the problem reads: unknown member "clp" (expected {"name",
        // "clip"}).
        reader.PushPath(key);
        if (!member) reader.Fail("unknown member \"" + key + "\" (expected " + expected + ")");
        FieldTraits<std::string>::Load(*member->target, value, reader);
        reader.PopPath();
    }
}

}  // namespace

void FieldTraits<AnimatorState>::Load(AnimatorState& out, const nlohmann::json& j, FieldReader& reader) {
    LoadTextMembers(j, reader, kName, {{"name", &out.name}, {"clip", &out.clip}});
}

// A braced list of pairs that each start with a string becomes a JSON object. Empty members are
// written too.
nlohmann::json FieldTraits<AnimatorState>::Save(const AnimatorState& v) { return {{"name", v.name}, {"clip", v.clip}}; }

void FieldTraits<AnimatorTransition>::Load(AnimatorTransition& out, const nlohmann::json& j, FieldReader& reader) {
    LoadTextMembers(j, reader, kName, {{"from", &out.from}, {"trigger", &out.trigger}, {"to", &out.to}});
}

nlohmann::json FieldTraits<AnimatorTransition>::Save(const AnimatorTransition& v) {
    return {{"from", v.from}, {"trigger", v.trigger}, {"to", v.to}};
}

// Only the controller is described as fields; bound clips, set triggers and the current state are
// not.
VERDANT_DEFINE(Animator) {
    type.Field("defaultState", &Animator::defaultState)
        .Field("states", &Animator::states)
        .Field("transitions", &Animator::transitions);
}

void AnimationClips::Register(std::string name, AnimationClip clip) { Library()[std::move(name)] = std::move(clip); }

void AnimationClips::Unregister(std::string_view name) {
    auto& lib = Library();
    if (auto it = lib.find(name); it != lib.end()) lib.erase(it);
}

// The pointer is good until the name is unregistered; registering the name again changes the clip
// behind it.
const AnimationClip* AnimationClips::Find(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : &it->second;
}

// Set triggers and the evaluating flag start fresh in the copy, so copying in the middle of an
// evaluation does not leave the new animator blocked.
Animator::Animator(const Animator& other)
    : Component(other),
      defaultState(other.defaultState),
      states(other.states),
      transitions(other.transitions),
      clips(other.clips),
      currentState(other.currentState) {}

void Animator::Awake() {
    // A state already entered through Play, or taken over from a copied animator, is kept.
    // OnStateEntered is not raised here.
    if (currentState.empty()) currentState = defaultState;
}

void Animator::OnEnable() { Evaluate(); }

void Animator::AddClip(std::string name, AnimationClip clip) { clips[std::move(name)] = std::move(clip); }

// An existing name gets the new clip instead of a second entry. Passing no clip resets it to the
// one named like the state.
void Animator::AddState(std::string name, std::string clip) {
    for (AnimatorState& s : states)
        if (s.name == name) {
            s.clip = std::move(clip);
            return;
        }
    states.push_back(AnimatorState{std::move(name), std::move(clip)});
}

void Animator::AddTransition(std::string from, std::string trigger, std::string to) {
    transitions.push_back(AnimatorTransition{std::move(from), std::move(trigger), std::move(to)});
}

void Animator::SetTrigger(std::string_view trigger) {
    // Setting a trigger twice before it is used counts once and keeps its first place in the
    // order.
    if (!IsTriggerSet(trigger)) setTriggers.emplace_back(trigger);
    Evaluate();
}

void Animator::ResetTrigger(std::string_view trigger) {
    setTriggers.erase(std::remove(setTriggers.begin(), setTriggers.end(), trigger), setTriggers.end());
}

bool Animator::IsTriggerSet(std::string_view trigger) const {
    return std::find(setTriggers.begin(), setTriggers.end(), trigger) != setTriggers.end();
}

// Ignores whether the animator is enabled and does not evaluate waiting triggers. The string is a
// copy, so a view of the current state can be passed.
void Animator::Play(std::string_view state) { Enter(std::string(state)); }

void Animator::Evaluate() {
    // A clip that sets a trigger is handled by the loop already running.
    if (evaluating || !IsActiveAndEnabled()) return;
    evaluating = true;
    // Tells after each Enter whether this animator still exists.
    Ref<Animator> alive(this);
    for (int step = 0; step < kMaxTransitionsPerEvaluation; ++step) {
        const AnimatorTransition* taken = nullptr;
        // Triggers in the order they were set; transitions in declared order.
        for (const std::string& trigger : setTriggers) {
            // With "jump" set before "run", a matching jump transition is taken first even if
            // run's is declared earlier. The search then restarts, testing "run" against the new
            // state.
            for (const AnimatorTransition& t : transitions)
                if (t.trigger == trigger && (t.from.empty() || t.from == currentState)) {
                    taken = &t;
                    break;
                }
            if (taken) break;
        }
        if (!taken) break;
        // Copied because a clip may add transitions, which can reallocate the vector that taken
        // points into.
        const std::string trigger = taken->trigger;
        const std::string to = taken->to;
        // Cleared before Enter, so that a clip setting the same trigger again is not undone.
        ResetTrigger(trigger);
        Enter(to);
        // The object is gone, so not even the evaluating flag may be touched.
        if (!alive) return;
        // Reached on the 32nd transition, when step is 31. Without dropping the triggers, the next
        // evaluation could start the same loop again.
        if (step + 1 == kMaxTransitionsPerEvaluation) {
            Log::Error("animator on '{}' keeps changing state; its transitions loop (triggers dropped)",
                       GetGameObject()->GetName());
            setTriggers.clear();
        }
    }
    evaluating = false;
}

// State "idle" with clip "breathe" looks for "breathe", first among this animator's clips, then
// process-wide. An undeclared state, or one with an empty clip, uses its own name. Null means
// nothing is bound.
const AnimationClip* Animator::FindClip(const std::string& state) const {
    std::string_view clipName = state;
    for (const AnimatorState& s : states)
        if (s.name == state && !s.clip.empty()) clipName = s.clip;
    if (auto it = clips.find(std::string(clipName)); it != clips.end()) return &it->second;
    return AnimationClips::Find(clipName);
}

void Animator::Enter(const std::string& state) {
    // Set before the clip runs, so the clip already sees the new state and triggers it sets are
    // matched against that.
    currentState = state;
    Ref<Animator> alive(this);
    if (const AnimationClip* clip = FindClip(state)) {
        // The clip may re-bind clips; call a copy.
        const AnimationClip run = *clip;
        run(*this);
    }
    // Also raised when the state has no clip, but not if the clip destroyed the animator.
    if (alive) OnStateEntered.Raise(currentState);
}

}  // namespace engine
