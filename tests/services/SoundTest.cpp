/*
 * Checks the sound effects at three levels: the SoundMixer that turns effects into samples, the
 * Sound front end that plays them through an SDL device, and the recording written as a WAV file.
 * The mixer tests need no device and pull samples with Mix themselves. The Sound tests share one
 * global device, so each closes what it opened.
 */
#include "services/Sound.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "services/SoundRecording.h"
#include "support/ScratchDir.h"

namespace {

constexpr int kRate = 44100;

// Turns each index below the count into an effect, which relies on the enum running from 0 without
// gaps.
std::vector<SoundEffect> AllEffects() {
    std::vector<SoundEffect> all;
    for (size_t i = 0; i < kSoundEffectCount; ++i) all.push_back(static_cast<SoundEffect>(i));
    return all;
}

TEST(SoundMixer, EveryEffectIsShortAndNoneIsLouderThanTheCoinTick) {
    SoundMixer mixer(kRate);
    const float coin = PeakLevel(mixer.Samples(SoundEffect::CoinTick));
    EXPECT_GT(coin, 0.1f);
    for (SoundEffect effect : AllEffects()) {
        SCOPED_TRACE(SoundEffectName(effect));
        const std::vector<float>& samples = mixer.Samples(effect);
        // The length must be above 441 samples, a hundredth of a second, and at most 44100, one
        // second.
        EXPECT_GT(samples.size(), static_cast<size_t>(kRate / 100));
        EXPECT_LE(samples.size(), static_cast<size_t>(kRate));
        EXPECT_GT(PeakLevel(samples), 0.05f);
        EXPECT_LE(PeakLevel(samples), coin);
    }
}

TEST(SoundMixer, ABurstOfCoinsStaysUnderTheCeilingAndIsStillHeard) {
    SoundMixer mixer(kRate);
    // Forty coins at the same instant: their plain sum would reach far past full scale.
    for (int i = 0; i < 40; ++i) mixer.Start(SoundEffect::CoinTick, 1.0f, 1.0f + 0.001f * static_cast<float>(i));
    // 11025 samples, a quarter of a second.
    std::vector<float> out(static_cast<size_t>(kRate / 4));
    mixer.Mix(out.data(), out.size());
    // The small margin allows for float rounding at the ceiling.
    EXPECT_LE(PeakLevel(out), SoundMixer::kCeiling + 1e-6f);
    // The lower bound keeps the limiter from passing by simply muting the burst.
    EXPECT_GT(PeakLevel(out), 0.5f);
    // Only so many voices play; the oldest gave way.
    EXPECT_LE(mixer.ActiveVoices(), SoundMixer::kVoices);
}

TEST(SoundMixer, AFinishedVoiceFreesItsSlotAndSilenceFollows) {
    SoundMixer mixer(kRate);
    mixer.Start(SoundEffect::ButtonClick);
    EXPECT_EQ(mixer.ActiveVoices(), 1u);
    // Half a second of output must outlast the click, so that its voice has ended and the last
    // sample is exactly zero.
    std::vector<float> out(static_cast<size_t>(kRate / 2));
    mixer.Mix(out.data(), out.size());
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
    EXPECT_EQ(out.back(), 0.0f);
}

// SDL takes SDL_AUDIODRIVER over the driver the game asks for; the test
// scripts set it to "dummy".
class WithoutAnAudioDriverVariable {
public:
    WithoutAnAudioDriverVariable() {
        // The value is copied because unsetenv may invalidate the pointer that getenv returned.
        if (const char* value = std::getenv("SDL_AUDIODRIVER")) saved_ = value;
        unsetenv("SDL_AUDIODRIVER");
    }
    ~WithoutAnAudioDriverVariable() {
        // A variable that was not set at the start stays unset.
        if (saved_) setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
    }
    // A copy would restore the variable a second time, at the end of its own life.
    WithoutAnAudioDriverVariable(const WithoutAnAudioDriverVariable&) = delete;
    WithoutAnAudioDriverVariable& operator=(const WithoutAnAudioDriverVariable&) = delete;

private:
    std::optional<std::string> saved_;
};

TEST(Sound, OpensAgainAfterAFailedOpenAndAfterClosing) {
    // Named so that it lives to the end of the test; a temporary would put the variable back
    // before the first Open.
    const WithoutAnAudioDriverVariable asked;
    EXPECT_FALSE(Sound::Open("no-such-audio-driver"));
    EXPECT_FALSE(Sound::IsOpen());
    ASSERT_TRUE(Sound::Open("dummy")) << "a failed open leaves nothing in the way";
    ASSERT_NE(Sound::Mixer(), nullptr);
    EXPECT_TRUE(Sound::Open("dummy")) << "opening twice keeps the open device";
    Sound::Close();
    EXPECT_FALSE(Sound::IsOpen());
    EXPECT_EQ(Sound::Mixer(), nullptr);
    ASSERT_TRUE(Sound::Open("dummy"));
    EXPECT_TRUE(Sound::IsOpen());
    Sound::Close();
}

// SDL's "disk" driver starts but opens no device where its file cannot be
// written: the case of a machine without sound.
TEST(Sound, ADriverWithoutADeviceOpensOnceTheDeviceIsThere) {
    // The disk driver is optional in an SDL build, so it is looked up by name and the test skipped
    // without it.
    bool disk = false;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) disk = disk || std::string(SDL_GetAudioDriver(i)) == "disk";
    if (!disk) GTEST_SKIP() << "this SDL has no disk audio driver";
    const WithoutAnAudioDriverVariable asked;
    verdant::test::ScratchDir dir;
    // The parent folder does not exist, so the driver cannot create its file and the device fails
    // to open.
    const std::string nowhere = (dir.Path() / "no-such-folder" / "out.raw").string();
    const std::string file = (dir.Path() / "out.raw").string();
    setenv("SDL_DISKAUDIOFILE", nowhere.c_str(), 1);
    EXPECT_FALSE(Sound::Open("disk"));
    EXPECT_FALSE(Sound::IsOpen());
    Sound::Play(SoundEffect::ButtonClick);  // nothing to play to: ignored
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    EXPECT_TRUE(Sound::Open("disk"));
    EXPECT_TRUE(Sound::IsOpen());
    Sound::Close();
    unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(Sound, TheSoundFlagSilencesEveryEffect) {
    ASSERT_TRUE(Sound::Open("dummy"));
    Sound::SetEnabled(false);
    // The count runs on across tests in the same process, so only its change from here is
    // compared.
    const int before = Sound::PlayedCount();
    for (SoundEffect effect : AllEffects()) Sound::Play(effect);
    EXPECT_EQ(Sound::PlayedCount(), before);
    // The device's audio callback uses the same mixer, so its voices are read only under the lock.
    Sound::LockAudio();
    EXPECT_EQ(Sound::Mixer()->ActiveVoices(), 0u);
    Sound::UnlockAudio();
    Sound::SetEnabled(true);
    for (SoundEffect effect : AllEffects()) Sound::Play(effect);
    EXPECT_EQ(Sound::PlayedCount(), before + static_cast<int>(kSoundEffectCount));
    // Switching off stops what is playing too.
    Sound::SetEnabled(false);
    Sound::LockAudio();
    EXPECT_EQ(Sound::Mixer()->ActiveVoices(), 0u);
    Sound::UnlockAudio();
    // The flag is global too, so it is switched back on for whatever runs next.
    Sound::SetEnabled(true);
    Sound::Close();
}

TEST(SoundRecording, WritesAPlayableWaveWithoutClipping) {
    verdant::test::ScratchDir dir;
    const std::vector<float> recording = RecordAllEffects(kRate);
    EXPECT_LT(PeakLevel(recording), 1.0f);
    const engine::Result<void> written = WriteWav(dir / "sounds.wav", recording, kRate);
    ASSERT_TRUE(written) << written.Message();
    std::ifstream in(dir / "sounds.wav", std::ios::binary);
    // A plain PCM WAV header takes 44 bytes: the RIFF and WAVE marks, the format chunk, then the
    // data chunk's name at byte 36 and its size.
    std::string header(44, '\0');
    in.read(header.data(), 44);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(header.substr(36, 4), "data");
    in.seekg(0, std::ios::end);
    // Each sample takes two bytes after the header, so 1000 samples would make a file of 2044
    // bytes.
    EXPECT_EQ(static_cast<size_t>(in.tellg()), 44 + recording.size() * 2);
    // The folder is missing, so writing must fail with a message that names the path.
    const engine::Result<void> refused = WriteWav(dir / "no-such-folder" / "x.wav", recording, kRate);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Message().find("no-such-folder"), std::string::npos) << refused.Message();
}

}  // namespace
