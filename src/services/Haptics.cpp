/*
 * Maps each haptic type to a two-motor rumble and passes it to whichever output is set. The
 * switch, the count and the output share one static state, so they hold for the whole process.
 * PlayHaptic checks the switch first, then counts, then plays.
 */
#include "services/Haptics.h"

namespace {

struct HapticsState {
    // The library's default until the settings panel applies the player's choice.
    bool active = true;
    int played = 0;
    Haptics::Output output;
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

}  // namespace

Haptics::Rumble Haptics::RumbleFor(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return {0.0f, 0.25f, 15};
        case HapticType::LightImpact:
            return {0.1f, 0.3f, 20};
        case HapticType::SoftImpact:
            return {0.2f, 0.2f, 30};
        case HapticType::MediumImpact:
            return {0.4f, 0.5f, 35};
        case HapticType::RigidImpact:
            return {0.3f, 0.8f, 30};
        case HapticType::HeavyImpact:
            return {0.8f, 0.8f, 50};
        case HapticType::Success:
            return {0.3f, 0.6f, 80};
        case HapticType::Warning:
            return {0.5f, 0.5f, 120};
        case HapticType::Failure:
            return {0.8f, 0.4f, 160};
    }
    // Reached only by a value outside the enumerators, which gets zero strength for zero
    // milliseconds.
    return {};
}

void Haptics::PlayHaptic(HapticType type) {
    HapticsState& state = State();
    if (!state.active) return;
    // Counted before the output is tested, so the count rises even with no output set.
    ++state.played;
    if (state.output) state.output(RumbleFor(type));
}

void Haptics::SetHapticsActive(bool active) { State().active = active; }

bool Haptics::HapticsActive() { return State().active; }

void Haptics::SetOutput(Output output) { State().output = std::move(output); }

int Haptics::PlayedCount() { return State().played; }

// Replacing the whole state also drops the output, so a caller that needs one must set it again.
void Haptics::ResetForTests() { State() = HapticsState{}; }
