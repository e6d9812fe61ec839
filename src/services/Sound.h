#pragma once

#include <memory>
#include <string>

#include "services/SoundMixer.h"

// The game's sound: effects generated at start-up, played through SDL's
// audio on a mixer of their own. Silent while the sound flag is off (the
// settings' sound switch). Without an audio device the game runs on silent.
// Main thread only (the mixing runs on SDL's audio thread).
class Sound {
public:
    // Opens the audio device with SDL's own choice of driver, or `driver`
    // ("dummy" plays to nowhere, for headless runs and tests), and makes the
    // effects. False (logged) when no device opens: Play then does nothing.
    static bool Open(const std::string& driver = {});
    static void Close();
    [[nodiscard]] static bool IsOpen();

    // Starts an effect; `pitch` above 1 plays it higher (and shorter). The
    // coin tick varies its pitch a little by itself, so a burst does not
    // sound like one note.
    static void Play(SoundEffect effect, float pitch = 1.0f);

    // The sound flag; on by default. Off also stops what is playing.
    static void SetEnabled(bool enabled);
    [[nodiscard]] static bool Enabled();

    // Effects started (not those the flag silenced), for tests and the log.
    [[nodiscard]] static int PlayedCount();
    // The mixer while open, else null. Lock the device with LockAudio() to touch it.
    [[nodiscard]] static SoundMixer* Mixer();
    static void LockAudio();
    static void UnlockAudio();

    static constexpr int kSampleRate = 44100;
};
