// Writes every sound effect the game generates, and a burst of coins as the
// game's mixer plays it, to a WAV file, and prints the peak level.
// Usage: verdant_record_sounds [OUT.wav]   (default: verdant-sounds.wav)

#include <cmath>
#include <cstdio>
#include <string>

#include "services/Sound.h"
#include "services/SoundRecording.h"

int main(int argc, char** argv) {
    const std::string file = argc > 1 ? argv[1] : "verdant-sounds.wav";
    const std::vector<float> recording = RecordAllEffects(Sound::kSampleRate);
    if (const engine::Result<void> written = WriteWav(file, recording, Sound::kSampleRate); !written) {
        std::fprintf(stderr, "verdant_record_sounds: %s\n", written.Message().c_str());
        return 1;
    }
    const float peak = PeakLevel(recording);
    std::printf("wrote %s: %.1f s at %d Hz, mono 16-bit; peak %.3f (%.1f dBFS)%s\n", file.c_str(),
                static_cast<double>(recording.size()) / Sound::kSampleRate, Sound::kSampleRate,
                static_cast<double>(peak), 20.0 * std::log10(std::max(static_cast<double>(peak), 1e-9)),
                peak >= 1.0f ? " CLIPPED" : ", no clipping");
    return peak >= 1.0f ? 1 : 0;
}
