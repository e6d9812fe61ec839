// The settings: the stored sound and haptics flags and their defaults, the
// game's panel (open / close, the vibration switch, applied one second after
// start), the sound switch silencing the game.

#include <gtest/gtest.h>

#include <optional>

#include "support/GameScene.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/SettingsStore.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerDataCodec.h"
#include "framework/SaveExtension.h"
#include "services/Haptics.h"
#include "services/Sound.h"
#include "support/ScratchDir.h"
#include "ui/SettingsComponent.h"
#include "ui/SettingsData.h"
#include "ui/SettingsUI.h"
#include "engine/ui/Image.h"

using verdant::test::GameScene;

namespace {

// Covers the settings at two levels: SettingsData directly on a store in a scratch directory, and
// the panel inside a running game. In both, a switch is flipped and its effect is then looked for
// in the stored value and in the global Sound or Haptics state. Those globals outlive a single
// test, so the fixtures and the sound button test put them back. Reading a choice back takes a new
// SettingsData for the first kind and a relaunch for the second.
struct SettingsDataTest : testing::Test {
    SettingsDataTest() {
        auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
        EXPECT_TRUE(opened) << opened.Message();
        // The store can only be opened in the constructor's body, hence the optional. EXPECT is
        // used because gtest's ASSERT macros cannot return from a constructor.
        store.emplace(std::move(opened.Value()));
    }
    ~SettingsDataTest() override { Sound::SetEnabled(true); }
    // Declared before the store, so it is destroyed after it: the store is gone before its
    // directory is.
    verdant::test::ScratchDir dir;
    std::optional<engine::SettingsStore> store;
};

TEST_F(SettingsDataTest, AFreshInstallHasSoundAndHapticsOnAndStoresNothing) {
    SettingsData data(&*store);
    EXPECT_TRUE(data.SoundState);
    EXPECT_TRUE(data.HapticState);
    EXPECT_FALSE(store->HasKey("game.sound.state"));
    EXPECT_FALSE(store->HasKey("game.haptic.state"));
}

TEST_F(SettingsDataTest, EachSwitchIsStoredAtOnceUnderItsOwnKeyAndReadBack) {
    SettingsData data(&*store);
    data.SwitchSound();
    // The fallback of -1 tells a stored 0 from a missing key, which a fallback of 0 would hide.
    EXPECT_EQ(store->GetInt("game.sound.state", -1), 0);
    EXPECT_FALSE(store->HasKey("game.haptic.state"));
    EXPECT_FALSE(Sound::Enabled()) << "the game's sound follows the switch";
    data.SwitchHaptic();
    EXPECT_EQ(store->GetInt("game.haptic.state", -1), 0);
    SettingsData again(&*store);
    EXPECT_FALSE(again.SoundState);
    EXPECT_FALSE(again.HapticState);
    // This object read "off" from the store, so one switch turns the sound on and writes 1.
    again.SwitchSound();
    EXPECT_EQ(store->GetInt("game.sound.state", -1), 1);
    EXPECT_TRUE(Sound::Enabled());
}

TEST_F(SettingsDataTest, OnlyAStoredOneMeansOn) {
    const struct {
        int stored;
        bool on;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        store->SetInt("game.sound.state", c.stored);
        store->SetString("game.haptic.state", "1");  // text, not an integer: read as missing
        // Built anew for each case, after the store is written, because the flags are read on
        // construction.
        SettingsData data(&*store);
        EXPECT_EQ(data.SoundState, c.on) << c.stored;
        EXPECT_TRUE(data.HapticState);
    }
}

class SettingsPanelTest : public testing::Test {
protected:
    SettingsPanelTest() { Haptics::ResetForTests(); }
    ~SettingsPanelTest() override { Haptics::ResetForTests(); }

    // The first call loads the game and later ones relaunch it on the same scene, so a test can
    // call it again to play a restart. The panel is looked up each time, since the old pointer
    // belongs to the previous run.
    void Launch() {
        std::string error;
        ASSERT_TRUE(launched ? scene.Relaunch(error) : scene.Load(error)) << error;
        launched = true;
        scene.Frames(1);
        panel = engine::FindObjectOfType<SettingsComponent>();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(scene.Player(), nullptr);
    }
    // The player record as stored.
    bool StoredVibration() {
        // Reads the record from the store into a new PlayerData, so the answer shows what was
        // saved and not what the running game holds.
        auto stored = SaveExtension::Load(scene.Store(), "saveKey", std::make_shared<PlayerData>());
        return stored->vibrationsOn;
    }
    bool PanelShown() const { return panel->settingAnimator->CurrentState() == "Opened"; }

    GameScene scene;
    bool launched = false;
    SettingsComponent* panel = nullptr;
};

TEST_F(SettingsPanelTest, TwoPressesOnTheSettingsButtonOpenThenCloseThePanel) {
    Launch();
    EXPECT_FALSE(panel->settingsIsOpen);
    ASSERT_TRUE(panel->settingButton->Press());
    EXPECT_TRUE(panel->settingsIsOpen);
    EXPECT_TRUE(PanelShown());
    ASSERT_TRUE(panel->settingButton->Press());
    EXPECT_FALSE(panel->settingsIsOpen);
    EXPECT_FALSE(PanelShown());
}

TEST_F(SettingsPanelTest, TheVibrationSwitchWorksWithThePanelShutSavesAndShowsItsMark) {
    Launch();
    // Shut, the button is hidden; its handler works all the same.
    panel->HapticClick();
    EXPECT_FALSE(scene.Player()->vibrationsOn);
    EXPECT_FALSE(StoredVibration());
    EXPECT_FALSE(Haptics::HapticsActive());
    EXPECT_TRUE(panel->hapticOff->IsActiveSelf());
    ASSERT_TRUE(panel->settingButton->Press());
    ASSERT_TRUE(panel->hapticButton->Press()) << "open, the player can reach it";
    EXPECT_TRUE(StoredVibration());
    EXPECT_TRUE(Haptics::HapticsActive());
    EXPECT_FALSE(panel->hapticOff->IsActiveSelf());
}

TEST_F(SettingsPanelTest, TheStoredVibrationChoiceIsAppliedOneSecondAfterStart) {
    Launch();
    panel->HapticClick();
    // A relaunch stays in the same process, where the haptics flag would still be off from the
    // click. The reset gives the state of a fresh start, so the later change can only come from
    // the stored choice.
    Haptics::ResetForTests();
    Launch();
    EXPECT_FALSE(scene.Player()->vibrationsOn) << "the choice survived the restart";
    // The library's default holds until the second is up.
    scene.Frames(55);
    // Launch has already run one frame, so this looks after 56 frames and the next check after 66;
    // the delay has to run out between the two.
    EXPECT_TRUE(Haptics::HapticsActive());
    scene.Frames(10);
    EXPECT_FALSE(Haptics::HapticsActive());
}

TEST_F(SettingsPanelTest, TheSoundButtonSwitchesTheStoredFlagAndItsPicture) {
    Launch();
    auto* widget = engine::FindObjectOfType<SettingsUI>();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->SoundState());
    // Starts as true, the opposite of what is expected, so an event that never arrives fails the
    // test too. It is declared before the subscription, whose handler refers to it.
    bool raised = true;
    const auto kept = widget->OnSoundStateChanged.Subscribe([&](bool on) { raised = on; });
    ASSERT_TRUE(panel->settingButton->Press());
    ASSERT_TRUE(widget->_soundButton->Press());
    EXPECT_FALSE(raised);
    EXPECT_EQ(scene.Store().GetInt("game.sound.state", -1), 0);
    EXPECT_FALSE(Sound::Enabled());
    auto* image = widget->_soundButton->GetGameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(image->GetSprite().Get(), widget->_soundDisabledSprite.Get());
    // This fixture resets only the haptics, so the global sound flag is put back here for the
    // tests that follow.
    Sound::SetEnabled(true);
}

}  // namespace
