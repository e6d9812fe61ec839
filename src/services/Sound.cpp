#include "services/Sound.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/log/Log.h"

namespace {

struct SoundState {
    std::unique_ptr<SoundMixer> mixer;
    SDL_AudioDeviceID device = 0;
    bool initialisedAudio = false;
    std::string driver;  // asked for when SDL's audio was started ("" for SDL's choice)
    bool enabled = true;
    int played = 0;
    uint32_t pitchNoise = 0x2545F491u;
};

SoundState& Audio() {
    static SoundState state;
    return state;
}

void SDLCALL MixInto(void* user, Uint8* stream, int length) {
    auto* mixer = static_cast<SoundMixer*>(user);
    mixer->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(length) / sizeof(float));
}

// -1..1, from a generator of its own so that sound never moves the game's random sequence.
float PitchJitter(SoundState& state) {
    state.pitchNoise ^= state.pitchNoise << 13;
    state.pitchNoise ^= state.pitchNoise >> 17;
    state.pitchNoise ^= state.pitchNoise << 5;
    return static_cast<float>(state.pitchNoise) / 2147483648.0f - 1.0f;
}

}  // namespace

bool Sound::Open(const std::string& driver) {
    SoundState& state = Audio();
    if (state.mixer) return true;
    // Another driver than the one started needs SDL's audio started again.
    if (state.initialisedAudio && driver != state.driver) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state.initialisedAudio = false;
    }
    if (!state.initialisedAudio) {
        if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::Log::Info("no sound: {}", SDL_GetError());
            return false;
        }
        state.initialisedAudio = true;
        state.driver = driver;
    }
    auto mixer = std::make_unique<SoundMixer>(kSampleRate);
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = MixInto;
    wanted.userdata = mixer.get();
    state.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (state.device == 0) {
        // SDL's audio stays up until Close, as it does with a device: stopping
        // it now would wait for its device watcher to wake, a tenth of a
        // second of start-up on a machine without sound.
        engine::Log::Info("no sound: {}", SDL_GetError());
        return false;
    }
    state.mixer = std::move(mixer);
    SDL_PauseAudioDevice(state.device, 0);
    engine::Log::Info("sound through SDL's \"{}\" audio driver", SDL_GetCurrentAudioDriver());
    return true;
}

void Sound::Close() {
    SoundState& state = Audio();
    if (state.device) SDL_CloseAudioDevice(state.device);
    state.device = 0;
    state.mixer.reset();
    if (state.initialisedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.initialisedAudio = false;
}

bool Sound::IsOpen() { return Audio().mixer != nullptr; }

void Sound::Play(SoundEffect effect, float pitch) {
    SoundState& state = Audio();
    if (!state.enabled) return;
    ++state.played;
    if (!state.mixer) return;
    if (effect == SoundEffect::CoinTick) pitch *= 1.0f + 0.06f * PitchJitter(state);
    SDL_LockAudioDevice(state.device);
    state.mixer->Start(effect, 1.0f, pitch);
    SDL_UnlockAudioDevice(state.device);
}

void Sound::SetEnabled(bool enabled) {
    SoundState& state = Audio();
    state.enabled = enabled;
    if (enabled || !state.mixer) return;
    SDL_LockAudioDevice(state.device);
    state.mixer->StopAll();
    SDL_UnlockAudioDevice(state.device);
}

bool Sound::Enabled() { return Audio().enabled; }

int Sound::PlayedCount() { return Audio().played; }

SoundMixer* Sound::Mixer() { return Audio().mixer.get(); }

void Sound::LockAudio() {
    if (Audio().device) SDL_LockAudioDevice(Audio().device);
}

void Sound::UnlockAudio() {
    if (Audio().device) SDL_UnlockAudioDevice(Audio().device);
}
