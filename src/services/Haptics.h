#pragma once

#include <cstdint>
#include <functional>

// The haptics the game plays. A request does nothing while the global
// haptics switch is off (the settings panel sets it from the player's
// vibration choice); otherwise it goes to the output the application sets:
// a rumble of the connected gamepad. Main thread only.
class Haptics {
public:
    enum class HapticType {
        Selection,
        Success,
        Warning,
        Failure,
        LightImpact,
        MediumImpact,
        HeavyImpact,
        RigidImpact,
        SoftImpact
    };

    // Where a played haptic goes: the two motors' strength (0..1) for a duration.
    struct Rumble {
        float lowFrequency = 0;
        float highFrequency = 0;
        uint32_t milliseconds = 0;
    };
    using Output = std::function<void(const Rumble&)>;

    static void PlayHaptic(HapticType type);
    static void SetHapticsActive(bool active);
    [[nodiscard]] static bool HapticsActive();

    // None: requests are counted, nothing shakes.
    static void SetOutput(Output output);
    // Haptics played (not those the switch silenced) since start or ResetForTests().
    [[nodiscard]] static int PlayedCount();
    // The switch back to its default (on), the count to 0, no output.
    static void ResetForTests();

    // What a type of haptic feels like on a gamepad.
    [[nodiscard]] static Rumble RumbleFor(HapticType type);
};
