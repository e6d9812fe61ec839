#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The game's short sound effects.
enum class SoundEffect : uint8_t {
    RollPickUp,
    GrassBrush,
    CoinTick,
    StarChime,
    Purchase,
    ButtonClick,
    LevelChange,
};
inline constexpr size_t kSoundEffectCount = 7;

// Makes each effect's samples (mono floats) at `sampleRate`; the same every
// time. No effect peaks above the coin tick's level.
std::vector<float> SynthesiseEffect(SoundEffect effect, int sampleRate);
const char* SoundEffectName(SoundEffect effect);

// Mixes effects playing at once into one mono stream. A fixed number of
// voices, so starting one never allocates; with all busy the oldest gives
// way. The sum goes through a limiter that turns the gain down the moment
// the sum would pass `kCeiling` and lets it back up slowly, so a burst of
// coins never clips. Not thread-safe: the caller keeps the audio thread out
// while it starts voices.
class SoundMixer {
public:
    static constexpr size_t kVoices = 24;
    static constexpr float kCeiling = 0.89f;  // about -1 dBFS

    explicit SoundMixer(int sampleRate);

    int SampleRate() const { return sampleRate; }
    const std::vector<float>& Samples(SoundEffect effect) const { return bank[static_cast<size_t>(effect)]; }

    // `rate` above 1 plays it faster and higher.
    void Start(SoundEffect effect, float gain = 1.0f, float rate = 1.0f);
    // Writes `frames` mixed samples.
    void Mix(float* out, size_t frames);
    size_t ActiveVoices() const;
    void StopAll();

private:
    struct Voice {
        const std::vector<float>* samples = nullptr;
        double position = 0;
        float rate = 1;
        float gain = 1;
        uint64_t startedAt = 0;
    };

    int sampleRate;
    std::array<std::vector<float>, kSoundEffectCount> bank;
    std::array<Voice, kVoices> voices{};
    uint64_t started = 0;
    float limiterGain = 1.0f;
    float releasePerSample = 0;
};
