/*
 * Synthesises short game sounds from sine waves and filtered noise, then mixes the ones playing
 * into one mono stream. The constructor runs SynthesiseEffect once per effect and keeps the
 * results in the bank. Start points a voice at a bank entry; Mix advances the voices frame by
 * frame and frees those that reach their end. Voices hold pointers into the bank, so its vectors
 * must not change while a sound plays. The limiter's gain carries over from one Mix call to the
 * next.
 */
#include "services/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The loudest effect; every other one is made quieter than this.
constexpr float kCoinPeak = 0.32f;

// A small fixed-seed noise source, so each effect is the same every run.
struct Noise {
    // Must not be zero: the shifts and xors would then give zero for good. From a non-zero seed
    // they never reach it.
    uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

std::vector<float> Make(float seconds, int rate) {
    return std::vector<float>(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f);
}

// Scales to the given peak.
void Normalise(std::vector<float>& s, float peak) {
    float highest = 0;
    for (float v : s) highest = std::max(highest, std::abs(v));
    // Silence, or an empty buffer, has no peak to divide by and stays as it is.
    if (highest <= 0) return;
    for (float& v : s) v *= peak / highest;
}

// Rises in `attack` seconds, then falls away with time constant `decay`.
float Envelope(float t, float attack, float decay) {
    // Both branches meet at 1 when t equals attack. With attack 0.002 and decay 0.025, t = 0.001
    // gives 0.5 and t = 0.027 gives exp(-1), about 0.37.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

std::vector<float> Pop(int rate) {
    auto s = Make(0.09f, rate);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float f = 260.0f + 520.0f * std::exp(-t / 0.018f);  // a quick drop in pitch
        // The phase is summed step by step because the pitch changes: 780 Hz at the start, about
        // 451 Hz after 0.018 s, settling near 260 Hz. Taking sin(2 pi f t) with the current f
        // would not follow that pitch.
        phase += kTwoPi * f / static_cast<float>(rate);
        s[i] = std::sin(phase) * Envelope(t, 0.002f, 0.025f);
    }
    Normalise(s, 0.26f);
    return s;
}

std::vector<float> Brush(int rate) {
    auto s = Make(0.16f, rate);
    Noise noise;
    float low = 0, lower = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float n = noise.Next();
        // Band-limited hiss: a low-pass minus a lower one.
        low += 0.35f * (n - low);
        lower += 0.04f * (n - lower);
        // Squared below, this half sine is zero at both ends and 1 at 0.08 s, so the noise fades
        // in and out without a click.
        const float shape = std::sin(std::numbers::pi_v<float> * std::min(t / 0.16f, 1.0f));
        s[i] = (low - lower) * shape * shape;
    }
    Normalise(s, 0.16f);
    return s;
}

std::vector<float> Tick(int rate) {
    auto s = Make(0.07f, rate);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float e = Envelope(t, 0.001f, 0.016f);
        // The raw sum can reach 1.85 at most; Normalise brings whatever peak it has to kCoinPeak.
        s[i] = (std::sin(kTwoPi * 2637.0f * t) + 0.6f * std::sin(kTwoPi * 3951.0f * t) +
                0.25f * std::sin(kTwoPi * 5274.0f * t)) *
               e;
    }
    Normalise(s, kCoinPeak);
    return s;
}

std::vector<float> Chime(int rate) {
    auto s = Make(0.9f, rate);
    const float notes[] = {1046.5f, 1318.5f, 1568.0f};  // C6, E6, G6
    for (size_t n = 0; n < 3; ++n) {
        const float start = 0.07f * static_cast<float>(n);
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate) - start;
            // The three notes start 0.07 s apart and add into the same buffer.
            if (t < 0) continue;
            const float e = Envelope(t, 0.004f, 0.22f);
            // The partial at 2.76 times the note is not a whole multiple of it, which gives the
            // ring of struck metal.
            s[i] += (std::sin(kTwoPi * notes[n] * t) + 0.3f * std::sin(kTwoPi * notes[n] * 2.76f * t)) * e;
        }
    }
    Normalise(s, 0.28f);
    return s;
}

std::vector<float> Cash(int rate) {
    auto s = Make(0.45f, rate);
    Noise noise;
    float high = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float n = noise.Next();
        high += 0.6f * (n - high);
        const float drawer = (n - high) * Envelope(t, 0.001f, 0.03f) * 0.8f;  // the drawer's clack
        // The bell enters when the clack's envelope has dropped to about 14 %. Before that bellT
        // is negative, and Envelope would return a negative level for it.
        const float bellT = t - 0.06f;
        const float bell = bellT < 0
                               ? 0.0f
                               : (std::sin(kTwoPi * 2093.0f * bellT) + 0.8f * std::sin(kTwoPi * 2637.0f * bellT)) *
                                     Envelope(bellT, 0.002f, 0.12f);
        s[i] = drawer + bell;
    }
    Normalise(s, 0.27f);
    return s;
}

std::vector<float> Click(int rate) {
    auto s = Make(0.025f, rate);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        s[i] = std::sin(kTwoPi * 1800.0f * t) * Envelope(t, 0.0005f, 0.004f);
    }
    Normalise(s, 0.2f);
    return s;
}

std::vector<float> Whoosh(int rate) {
    auto s = Make(0.6f, rate);
    Noise noise;
    float band = 0, low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        // The filter's smoothing factor goes from 0.02 up to 0.27 at 0.3 s and back, so the noise
        // brightens and then dulls.
        const float sweep = 0.02f + 0.25f * std::sin(std::numbers::pi_v<float> * t / 0.6f);  // opens and closes
        const float n = noise.Next();
        band += sweep * (n - band);
        low += 0.01f * (band - low);
        const float shape = std::sin(std::numbers::pi_v<float> * t / 0.6f);
        s[i] = (band - low) * shape;
    }
    Normalise(s, 0.22f);
    return s;
}

}  // namespace

const char* SoundEffectName(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::RollPickUp:
            return "roll pick-up";
        case SoundEffect::GrassBrush:
            return "grass brush";
        case SoundEffect::CoinTick:
            return "coin tick";
        case SoundEffect::StarChime:
            return "star chime";
        case SoundEffect::Purchase:
            return "purchase";
        case SoundEffect::ButtonClick:
            return "button click";
        case SoundEffect::LevelChange:
            return "level change";
    }
    return "?";
}

std::vector<float> SynthesiseEffect(SoundEffect effect, int rate) {
    switch (effect) {
        case SoundEffect::RollPickUp:
            return Pop(rate);
        case SoundEffect::GrassBrush:
            return Brush(rate);
        case SoundEffect::CoinTick:
            return Tick(rate);
        case SoundEffect::StarChime:
            return Chime(rate);
        case SoundEffect::Purchase:
            return Cash(rate);
        case SoundEffect::ButtonClick:
            return Click(rate);
        case SoundEffect::LevelChange:
            return Whoosh(rate);
    }
    return {};
}

SoundMixer::SoundMixer(int rate) : sampleRate(rate) {
    // The index doubles as the enumerator's value, so the enumerators must run from 0 without gaps
    // and kSoundEffectCount must match them.
    for (size_t i = 0; i < kSoundEffectCount; ++i) bank[i] = SynthesiseEffect(static_cast<SoundEffect>(i), rate);
    // Back from full reduction to full gain in about a third of a second.
    releasePerSample = 1.0f / (0.3f * static_cast<float>(rate));
}

void SoundMixer::Start(SoundEffect effect, float gain, float rate) {
    Voice* slot = nullptr;
    for (Voice& v : voices)
        if (!v.samples) {
            slot = &v;
            break;
        }
    if (!slot)
        slot = &*std::min_element(voices.begin(), voices.end(),
                                  [](const Voice& a, const Voice& b) { return a.startedAt < b.startedAt; });
    slot->samples = &bank[static_cast<size_t>(effect)];
    slot->position = 0;
    // Limits the pitch shift to two octaves either way. The gain is cut to 1 below, so a single
    // voice never exceeds its effect's own peak.
    slot->rate = std::clamp(rate, 0.25f, 4.0f);
    slot->gain = std::clamp(gain, 0.0f, 1.0f);
    // A running count rather than a time, so sounds started between two Mix calls still have an
    // order.
    slot->startedAt = ++started;
}

void SoundMixer::Mix(float* out, size_t frames) {
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (Voice& v : voices) {
            if (!v.samples) continue;
            const std::vector<float>& s = *v.samples;
            const size_t i = static_cast<size_t>(v.position);
            // Interpolation needs the next sample too, so the voice ends when i reaches the last
            // one. Written as i + 1, the test also holds for an empty buffer, where size() - 1
            // would wrap around.
            if (i + 1 >= s.size()) {
                v.samples = nullptr;
                continue;
            }
            // Position 10.25 gives a value a quarter of the way from s[10] to s[11].
            const float part = static_cast<float>(v.position - static_cast<double>(i));
            sum += (s[i] + (s[i + 1] - s[i]) * part) * v.gain;
            v.position += v.rate;
        }
        // Down at once to what keeps this sample under the ceiling, back up slowly.
        limiterGain = std::min(1.0f, limiterGain + releasePerSample);
        const float level = std::abs(sum) * limiterGain;
        // Four coin ticks peaking together sum to 1.28; from gain 1 the new gain is 0.89 / 1.28,
        // about 0.695, and the output lands on 0.89.
        if (level > kCeiling) limiterGain *= kCeiling / level;
        out[f] = sum * limiterGain;
    }
}

size_t SoundMixer::ActiveVoices() const {
    return static_cast<size_t>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.samples; }));
}

void SoundMixer::StopAll() {
    // Cuts the sounds at once; limiterGain is kept and recovers in later Mix calls.
    for (Voice& v : voices) v.samples = nullptr;
}
