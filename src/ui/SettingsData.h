#pragma once

#include <string_view>

namespace engine {
class SettingsStore;
}

// The sound and haptics choices of the general settings panel, each an
// integer of the stored-settings store under its own key (1 on, 0 off; a
// missing key reads as on). The sound choice is what the game's sound
// follows.
class SettingsData {
public:
    static constexpr std::string_view _soundKey = "game.sound.state";
    static constexpr std::string_view _hapticKey = "game.haptic.state";

    // Reads both flags from the current engine's store (none: both on).
    SettingsData();
    explicit SettingsData(engine::SettingsStore* store);

    // Flip the flag and store it at once.
    void SwitchSound();
    void SwitchHaptic();

    bool SoundState = true;
    bool HapticState = true;

private:
    engine::SettingsStore* store = nullptr;
};
