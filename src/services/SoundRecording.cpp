/*
 * Renders a demonstration track offline and writes float samples to a WAV file. RecordAllEffects
 * alternates Start on its own SoundMixer with MixFor, which appends the next stretch of the mix,
 * so the time between sounds is simply the number of frames mixed. The seeds are fixed, so the
 * same sample rate gives the same track again.
 */
#include "services/SoundRecording.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "services/SoundMixer.h"

namespace {

void MixFor(SoundMixer& mixer, std::vector<float>& out, float seconds) {
    const size_t frames = static_cast<size_t>(seconds * static_cast<float>(mixer.SampleRate()));
    const size_t at = out.size();
    // The write position is kept as an index because resize may move the buffer.
    out.resize(at + frames);
    mixer.Mix(out.data() + at, frames);
}

void PutLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<float> RecordAllEffects(int sampleRate) {
    SoundMixer mixer(sampleRate);
    std::vector<float> out;
    MixFor(mixer, out, 0.2f);
    for (size_t i = 0; i < kSoundEffectCount; ++i) {
        mixer.Start(static_cast<SoundEffect>(i));
        // One second outlasts the longest effect, the 0.9 s chime, so no effect runs into the
        // next.
        MixFor(mixer, out, 1.0f);
    }
    // The brush as laid at speed: a little higher.
    mixer.Start(SoundEffect::GrassBrush, 1.0f, 1.15f);
    MixFor(mixer, out, 0.6f);
    // Thirty coins landing within a quarter of a second, each a little off pitch.
    uint32_t noise = 0x1234567u;
    for (int coin = 0; coin < 30; ++coin) {
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and map to -1 up to just under 1, so the rate stays
        // between 0.94 and 1.06.
        const float jitter = static_cast<float>(noise >> 8) / 16777216.0f * 2.0f - 1.0f;
        mixer.Start(SoundEffect::CoinTick, 1.0f, 1.0f + 0.06f * jitter);
        MixFor(mixer, out, 0.25f / 30.0f);
    }
    MixFor(mixer, out, 0.6f);
    return out;
}

float PeakLevel(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

engine::Result<void> WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return engine::Result<void>::Fail("cannot write " + file.string());
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // 36 is the rest of the header after this field: 4 for WAVE, 24 for the format chunk, 8 for
    // the data chunk's head.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);  // the format chunk's size
    PutLittleEndian(out, 1, 2);   // PCM
    PutLittleEndian(out, 1, 2);   // mono
    PutLittleEndian(out, static_cast<uint32_t>(sampleRate), 4);
    PutLittleEndian(out, static_cast<uint32_t>(sampleRate) * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    for (float s : samples) {
        // Clamping first keeps the product within 16 bits: 1.0 becomes 32767 and -1.0 becomes
        // -32767.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutLittleEndian(out, static_cast<uint16_t>(v), 2);
    }
    // Pushes out buffered bytes, so that a full disk shows in the check below.
    out.flush();
    if (!out) return engine::Result<void>::Fail("could not write all of " + file.string());
    return engine::Result<void>::Ok();
}
