/*
 * Exercises the loading, injecting and saving of the player record against a real settings store
 * in a scratch directory. The fixture opens the store and hands it to the engine, and Start builds
 * a bootstrap with the installer and one state, then steps once so that start-up runs. Tests that
 * need an existing save write it under "saveKey" before Start, because the record is loaded during
 * that step. Results are checked three ways: the live record from the bootstrap, the text in the
 * store decoded afresh, and a counter driven by the save event.
 */
#include "support/ResultCheck.h"
#include "engine/core/Event.h"
#include "framework/PlayerDataInstaller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "support/FrameworkTestScene.h"
#include "engine/log/LogCapture.h"
#include "engine/storage/SettingsCommitModule.h"
#include "support/ScratchDir.h"
#include "engine/storage/SettingsStore.h"
#include "framework/PlayerDataCodec.h"
#include "framework/SaveExtension.h"

namespace verdant::test {

// Reads every upgrade level when it initialises, as the gameplay systems do
// at the first start, and keeps what injection gave it.
class UpgradeReadingTestSystem : public GameSystem {
    VERDANT_OBJECT(UpgradeReadingTestSystem, GameSystem)

    void OnInit() override {
        // Reading a level that has no entry yet adds one and asks for a save, so on a fresh record
        // these five reads alone cause five saves.
        for (int kind = 0; kind < 5; ++kind)
            levels.push_back(player->upgradesData->GetLevel(static_cast<EUpgrade>(kind)));
    }
    PlayerData* Player() const { return player.Get(); }
    std::vector<int32_t> levels;
};

VERDANT_DEFINE(UpgradeReadingTestSystem) {}

namespace {

// Whole seconds, the same unit as the suffix of the backup key that the unreadable-save test
// searches for.
int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct PlayerDataInstallerTest : FrameworkFixture {
    PlayerDataInstallerTest() {
        auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
        EXPECT_TRUE(opened) << opened.Message();
        // The engine is given a plain pointer to the store held here, so the store has to stay in
        // place until the engine has shut down.
        store.emplace(std::move(opened.Value()));
        engine.SetSettings(&*store);
    }
    // The quit-time save needs the store, which goes before the engine.
    ~PlayerDataInstallerTest() override { engine.Shutdown(); }

    // Bootstrap with the real installer, one Game state holding `system`.
    void Start(bool withReader = true) {
        // The order matters: the installer, the state and its system must all exist before the
        // step that starts them. The save counter is subscribed before it too, or saves made
        // during start-up would be missed.
        AddBootstrap({GameStateID::Game}, false);
        installer = engine::CreateGameObject("PlayerDataInstaller")->AddComponent<PlayerDataInstaller>();
        GameObject* state = AddState(GameStateID::Game, "GameState");
        if (withReader) reader = AddSystem<UpgradeReadingTestSystem>(state, "reader");
        subscriptions.Add(bootstrap->SaveEvent.Subscribe([this] { ++saves; }));
        Step();
    }

    // Decodes what the store holds now into a separate record, so a test can tell saved values
    // from those only changed in memory. It sees uncommitted writes, since it reads through the
    // same open store.
    std::unique_ptr<PlayerData> Stored() {
        auto data = std::make_unique<PlayerData>();
        EXPECT_TRUE(verdant::test::IsOk(SavedText::Decode(store->GetString("saveKey"), *data)));
        return data;
    }

    // Members are destroyed in reverse order, so the store declared after the directory closes
    // before the directory goes.
    verdant::test::ScratchDir dir;
    std::optional<engine::SettingsStore> store;
    PlayerDataInstaller* installer = nullptr;
    UpgradeReadingTestSystem* reader = nullptr;
    int saves = 0;
    engine::SubscriptionList subscriptions;
};

TEST_F(PlayerDataInstallerTest, AFirstLaunchGetsTheDefaultRecordAndReadingTheUpgradesSavesFiveTimes) {
    Start();
    ASSERT_FALSE(bootstrap->HasFailed()) << bootstrap->FailureMessage();
    PlayerData* player = bootstrap->GetPlayerData();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, installer->data.get());
    // The same object, not an equal copy: a change made by a system must be in the record that
    // gets saved.
    EXPECT_EQ(reader->Player(), player);  // injected into the systems
    EXPECT_TRUE(player->vibrationsOn);
    EXPECT_EQ(player->levelIndex, 0);
    EXPECT_EQ(player->GetMoney(), 0);
    EXPECT_EQ(reader->levels, (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(saves, 5);
    ASSERT_TRUE(store->HasKey("saveKey"));
    EXPECT_EQ(Stored()->upgradesData->upgrades->size(), 5u);

    player->upgradesData->AddLevel(EUpgrade::FactorySpeed);  // a purchase saves too
    // Five saves from the start-up reads plus one for the purchase.
    EXPECT_EQ(saves, 6);
    EXPECT_EQ(Stored()->upgradesData->GetLevel(EUpgrade::FactorySpeed), 1);
}

TEST_F(PlayerDataInstallerTest, TheStoredRecordIsLoadedAndEverySaveWritesTheWholeOfIt) {
    PlayerData earlier;
    earlier.playedBefore = true;
    earlier.levelIndex = 2;
    earlier.SetMoney(900);
    earlier.levelsData->SetPointStatus(2, 4, true);
    SaveExtension::Save(*store, earlier, "saveKey");

    // Started without the reader, whose upgrade reads would save and spoil the count of zero
    // below.
    Start(false);
    PlayerData* player = bootstrap->GetPlayerData();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->playedBefore);
    EXPECT_EQ(player->levelIndex, 2);
    EXPECT_EQ(player->GetMoney(), 900);
    EXPECT_TRUE(player->levelsData->GetPointsData(2).GetPointData(4));
    EXPECT_EQ(saves, 0);  // loading saves nothing

    player->SetMoney(950);
    player->analyticsLevelsData->CheckToNeedSendEventLevelStarted(2);
    EXPECT_EQ(Stored()->GetMoney(), 900);  // nothing is written before a save is asked for
    bootstrap->SaveGame();
    const auto stored = Stored();
    EXPECT_EQ(stored->GetMoney(), 950);
    EXPECT_TRUE(stored->playedBefore);
    EXPECT_EQ(stored->analyticsLevelsData->levelsStarted, (std::map<int32_t, bool>{{2, true}}));
}

TEST_F(PlayerDataInstallerTest, AnUnreadableSaveStartsFreshAndIsKeptUnderABackupKey) {
    const std::string old = "this is not a saved record";
    store->SetString("saveKey", old);
    // Taken before start-up, so it can't be later than the time stamped into the backup key.
    const int64_t before = UnixNow();
    engine::LogCapture log;
    Start();
    ASSERT_FALSE(bootstrap->HasFailed()) << bootstrap->FailureMessage();
    EXPECT_EQ(bootstrap->GetPlayerData()->GetMoney(), 0);

    std::string backup;
    // The exact second of the backup is unknown, so each one since the start is tried. If before
    // is 100 and the clock now shows 101, the suffixes 100 and 101 are looked up.
    for (int64_t t = before; t <= UnixNow() && backup.empty(); ++t)
        if (store->HasKey("saveKey.unreadable." + std::to_string(t)))
            backup = "saveKey.unreadable." + std::to_string(t);
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(store->GetString(backup), old);
    int errors = 0;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Error) {
            ++errors;
            // The one error logged has to name the backup key, so that the old text can be found
            // again.
            EXPECT_NE(line.text.find(backup), std::string::npos) << line.text;
        }
    EXPECT_EQ(errors, 1);

    // The first start saved (five upgrade reads) over "saveKey"; the backup stays.
    EXPECT_EQ(saves, 5);
    bootstrap->SaveGame();
    EXPECT_EQ(store->GetString(backup), old);
    EXPECT_NE(store->GetString("saveKey"), old);
}

TEST_F(PlayerDataInstallerTest, WithoutAStoreStartUpStopsWithAConfigurationError) {
    // Replaces the store set by the fixture's constructor; this has to happen before Start, as the
    // installer looks for it during start-up.
    engine.SetSettings(nullptr);
    engine::LogCapture log;
    Start();
    EXPECT_TRUE(bootstrap->HasFailed());
    EXPECT_NE(bootstrap->FailureMessage().find("no stored-settings store"), std::string::npos);
    EXPECT_EQ(engine.ExitCode(), 1);
}

TEST_F(PlayerDataInstallerTest, ARestartSavesBeforeTheSceneIsReplaced) {
    engine.SetSceneList({{"empty", [](engine::Scene&) -> engine::Result<void> { return engine::Result<void>::Ok(); }}});
    Start(false);
    bootstrap->GetPlayerData()->levelIndex = 4;
    bootstrap->GameRestart(0);
    // No step is taken after the restart call, so the save must have happened inside it.
    EXPECT_EQ(Stored()->levelIndex, 4);
}

// A coin's credit asks for no save of its own; quitting or switching away
// must not lose it. The save comes before the commit, so it reaches the disk.
TEST_F(PlayerDataInstallerTest, AChangeSinceTheLastSaveIsSavedAndCommittedOnFocusLossAndAtQuit) {
    PlayerData earlier;
    earlier.SetMoney(900);
    SaveExtension::Save(*store, earlier, "saveKey");
    // Puts 900 on disk first, so the later 950 and 1000 can only come from the commits under test.
    ASSERT_TRUE(store->CommitNow());
    engine::SettingsCommitModule commits(*store);
    engine.AddModule(&commits);
    Start(false);
    PlayerData* player = bootstrap->GetPlayerData();
    ASSERT_NE(player, nullptr);

    // On disk, read by a connection of its own.
    auto onDisk = [this] {
        auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
        EXPECT_TRUE(opened) << opened.Message();
        PlayerData read;
        EXPECT_TRUE(verdant::test::IsOk(SavedText::Decode(opened.Value().GetString("saveKey"), read)));
        return read.GetMoney();
    };

    engine.NotifyFocus(false);
    EXPECT_EQ(saves, 0) << "nothing changed, nothing to save";
    engine.NotifyFocus(true);

    player->SetMoney(950);
    // Money is already changed here, so a save wrongly tied to any focus event would be counted.
    engine.NotifyFocus(true);
    EXPECT_EQ(saves, 0) << "gaining focus saves nothing";
    engine.NotifyFocus(false);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(onDisk(), 950);
    engine.NotifyFocus(true);
    engine.NotifyFocus(false);
    EXPECT_EQ(saves, 1) << "saved already";

    player->SetMoney(1000);
    engine::LogCapture log;
    // Called here rather than left to the fixture's destructor, because the commit module is a
    // local and must still exist, and the results are checked afterwards.
    engine.Shutdown();
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(onDisk(), 1000);
    EXPECT_FALSE(commits.LastCommitFailed());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "saved at quit"));
}

TEST_F(PlayerDataInstallerTest, AQuitWithNothingChangedSavesNothing) {
    PlayerData earlier;
    earlier.levelIndex = 3;
    SaveExtension::Save(*store, earlier, "saveKey");
    Start(false);
    bootstrap->GetPlayerData()->levelIndex = 4;
    bootstrap->SaveGame();
    EXPECT_EQ(saves, 1);
    engine.Shutdown();
    // The explicit save already covered the change to level 4, so the count stays at 1 through the
    // quit.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(Stored()->levelIndex, 4);
}

}  // namespace

}  // namespace verdant::test
