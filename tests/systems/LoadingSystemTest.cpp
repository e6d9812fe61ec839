// The loading system in the shipped game scene: first-launch bookkeeping,
// the start-money grant and GameData's scene references.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Event.h"
#include "support/GameScene.h"
#include "components/FactoryComponent.h"
#include "components/MapComponent.h"
#include "drawing/GrassController.h"
#include "components/PlayerComponent.h"
#include "components/TutorialArrowComponent.h"
#include "components/UpgradeComponent.h"
#include "drawing/GrassController.h"
#include "framework/Bootstrap.h"
#include "framework/GameSystem.h"
#include "services/Analytics.h"
#include "systems/LoadingSystem.h"

namespace verdant::test {

// Watches the player record from before the states start: money changes
// and saves, and at each save whether the first-launch event was sent yet.
class LoadingWatchSystem : public GameSystem {
    VERDANT_OBJECT(LoadingWatchSystem, GameSystem)

    void OnGameStart() override;
    // Right after the loading system's.
    void OnInit() override;

    // Static, so the tests read them without holding the watch's instance. Their values outlive a
    // scene and a test, which is why the fixture's SetUp puts them all back.
    static inline int moneyChanges = 0;
    // -1 keeps "OnInit never ran" apart from a start with 0 money.
    static inline int moneyAtInit = -1;
    static inline size_t savesAtInit = 0;
    // One entry per save, so its size is also the number of saves.
    static inline std::vector<bool> eventSentAtSave;
};

VERDANT_DEFINE(LoadingWatchSystem) {}

namespace {

// Reads the events file afresh on each call. A file that does not exist yet gives 0, since the
// first getline fails.
int FirstLaunchEventsSent() {
    std::ifstream in(Analytics::EventsFile());
    std::string line;
    int count = 0;
    while (std::getline(in, line))
        if (line.find("\"first_game_launch\"") != std::string::npos) ++count;
    return count;
}

}  // namespace

// moneyChanges is not cleared here, unlike the saves: it adds up over launches until a test sets
// it to 0.
void LoadingWatchSystem::OnGameStart() {
    // Each launch keeps only its own saves: the launch before ends with a
    // save of its own at quit (the level's points, recorded as they were
    // read after its last save), which is not this launch's doing.
    eventSentAtSave.clear();
    subscriptions.Add(player->OnMoneyChanged.Subscribe([] { ++moneyChanges; }));
    // The file is read inside the handler, at the moment of the save. An event sent earlier gives
    // true, one sent later gives false, and so the order of the two can be checked afterwards.
    subscriptions.Add(
        Bootstrap::Instance()->SaveEvent.Subscribe([] { eventSentAtSave.push_back(FirstLaunchEventsSent() > 0); }));
}

// Runs after the loading system's OnInit, because Watched() places this system directly behind it.
// The money read here therefore includes a grant, and the number of saves leaves out those of
// systems further down the scene.
void LoadingWatchSystem::OnInit() {
    moneyAtInit = player->GetMoney();
    savesAtInit = eventSentAtSave.size();
}

namespace {

// The watch goes right after the loading system, the grant as given.
GameScene::Edit Watched(std::optional<bool> needAdd = {}) {
    // needAdd is captured by value, so the edit can be kept and run after Watched() has returned.
    return [needAdd](nlohmann::json& scene) {
        for (auto& object : scene["objects"]) {
            if (object.value("name", "") != "LoadingState") continue;
            auto& children = object["children"];
            // A failed ASSERT leaves only this lambda, before the watch is inserted. The position
            // matters: with another system in front, the values taken at init would not be those
            // right after the loading system.
            ASSERT_EQ(children[0]["components"][0]["class"], "LoadingSystem") << "the loading system comes first";
            // Without a value the scene's own setting stays as it is.
            if (needAdd) children[0]["components"][0]["needAdd"] = *needAdd;
            // This changes the state's children, not the list the loop walks, so the iteration
            // stays valid.
            children.insert(
                children.begin() + 1,
                nlohmann::json::parse(R"({"name": "Watch", "components": [{"class": "LoadingWatchSystem"}]})"));
        }
    };
}

// Runs one or more launches of the same scene in one test. The first call of Launch loads it,
// later ones relaunch it, so what an earlier launch stored is there for the next.
class LoadingSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadingWatchSystem::moneyChanges = 0;
        LoadingWatchSystem::moneyAtInit = -1;
        LoadingWatchSystem::savesAtInit = 0;
        LoadingWatchSystem::eventSentAtSave.clear();
    }
    // An ASSERT that fails in here returns from Launch only, and the test body goes on.
    void Launch(const GameScene::Edit& edit) {
        std::string error;
        ASSERT_TRUE(launched ? scene.Relaunch(error, edit) : scene.Load(error, edit)) << error;
        // Set only after a successful start, so Relaunch is never the first call.
        launched = true;
        scene.Frames(2);
        ASSERT_NE(scene.Player(), nullptr);
    }

    GameScene scene;
    bool launched = false;
};

TEST_F(LoadingSystemTest, TheFirstLaunchIsSavedBeforeItsEventIsSentAndOnlyOnce) {
    Launch(Watched());
    EXPECT_TRUE(scene.Player()->playedBefore);
    // An ASSERT, because the next line reads entry 0.
    ASSERT_FALSE(LoadingWatchSystem::eventSentAtSave.empty()) << "the flag was saved";
    EXPECT_FALSE(LoadingWatchSystem::eventSentAtSave[0]) << "saved before the event went out";
    EXPECT_EQ(FirstLaunchEventsSent(), 1);

    // OnGameStart clears the list at this launch, so an empty list afterwards means no save since
    // the start.
    Launch(Watched());
    EXPECT_TRUE(scene.Player()->playedBefore) << "read back from the store";
    EXPECT_TRUE(LoadingWatchSystem::eventSentAtSave.empty())
        << "a later launch saves nothing as it starts: the flag, the upgrade levels and the level's started event "
           "are all in the stored record already";
    EXPECT_EQ(FirstLaunchEventsSent(), 1) << "no second event";
}

TEST_F(LoadingSystemTest, WithoutNeedAddNoMoneyIsGranted) {
    // Sets needAdd to false explicitly, so the result does not depend on the value in the scene
    // file.
    Launch(Watched(false));
    EXPECT_EQ(scene.Player()->GetMoney(), 0);
    EXPECT_EQ(LoadingWatchSystem::moneyChanges, 0);
}

TEST_F(LoadingSystemTest, NeedAddGrantsAtEveryStartWithoutSavingIt) {
    Launch(Watched(true));
    // 0 at the start plus one grant of 100.
    EXPECT_EQ(LoadingWatchSystem::moneyAtInit, 100);
    EXPECT_EQ(LoadingWatchSystem::moneyChanges, 1);
    EXPECT_EQ(LoadingWatchSystem::savesAtInit, 1u) << "only the first-launch flag, saved before the grant";

    // Puts the first grant into the record, so that the second launch starts from 100 and ends at
    // 100 + 100 = 200.
    scene.GetBootstrap()->SaveGame();
    LoadingWatchSystem::eventSentAtSave.clear();
    Launch(Watched(true));
    EXPECT_EQ(LoadingWatchSystem::moneyAtInit, 200) << "a later launch grants again on top of the saved sum";
    EXPECT_EQ(LoadingWatchSystem::savesAtInit, 0u) << "the grant is left to the next save";
}

TEST_F(LoadingSystemTest, AGrantOnFullMoneyIsClampedButStillRaisesTheEvent) {
    Launch(Watched(false));
    scene.Player()->SetMoney(PlayerData::kMaxMoney);
    scene.GetBootstrap()->SaveGame();
    // Drops whatever the launch and SetMoney above have counted, so that the 1 below belongs to
    // the relaunch alone.
    LoadingWatchSystem::moneyChanges = 0;
    Launch(Watched(true));
    EXPECT_EQ(scene.Player()->GetMoney(), PlayerData::kMaxMoney);
    EXPECT_EQ(LoadingWatchSystem::moneyChanges, 1);
}

TEST_F(LoadingSystemTest, GameDataReferencesTheScenesObjects) {
    // Without the tutorial, which would show the arrow at once.
    Launch([](nlohmann::json& json) {
        // Both edits work on the same JSON, one after the other; the watch goes in first.
        Watched()(json);
        GameScene::WithoutTutorial()(json);
    });
    const GameData* game = scene.Game();
    ASSERT_NE(game->playerComponent.Get(), nullptr);
    EXPECT_EQ(game->playerComponent->GetGameObject()->GetTag(), "Player");
    EXPECT_EQ(game->playerComponent.Get(), engine::FindObjectOfType<PlayerComponent>());
    ASSERT_NE(game->tutorialArrowComponent.Get(), nullptr) << "found although it starts hidden";
    EXPECT_FALSE(game->tutorialArrowComponent->GetGameObject()->IsActiveInHierarchy());
    // Two null pointers would compare equal as well, so each of these comparisons is paired with a
    // check that the reference is not null.
    EXPECT_EQ(game->upgradeComponent.Get(), engine::FindObjectOfType<UpgradeComponent>());
    EXPECT_NE(game->upgradeComponent.Get(), nullptr);
    EXPECT_EQ(game->mapComponent.Get(), engine::FindObjectOfType<MapComponent>());
    EXPECT_NE(game->mapComponent.Get(), nullptr);
    EXPECT_EQ(game->factoryComponent.Get(), engine::FindObjectOfType<FactoryComponent>());
    EXPECT_NE(game->factoryComponent.Get(), nullptr);
    EXPECT_EQ(game->grassController.Get(), engine::FindObjectOfType<GrassController>());
    EXPECT_NE(game->grassController.Get(), nullptr);
}

TEST_F(LoadingSystemTest, ASceneWithoutAMapZoneLeavesOnlyThatReferenceEmpty) {
    const GameScene::Edit watched = Watched();
    Launch([&](nlohmann::json& scene) {
        watched(scene);
        auto& objects = scene["objects"];
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if (it->value("name", "") == "Map Zone") {
                // Erasing invalidates the iterators, so the loop has to end right here.
                objects.erase(it);
                break;
            }
    });
    const GameData* game = scene.Game();
    EXPECT_EQ(game->mapComponent.Get(), nullptr);
    EXPECT_NE(game->playerComponent.Get(), nullptr);
    EXPECT_NE(game->tutorialArrowComponent.Get(), nullptr);
    EXPECT_NE(game->upgradeComponent.Get(), nullptr);
    EXPECT_NE(game->grassController.Get(), nullptr);
}

TEST_F(LoadingSystemTest, ItRunsBeforeEveryOtherSystem) {
    Launch(Watched());
    const auto& systems = scene.GetBootstrap()->Systems();
    ASSERT_FALSE(systems.empty());
    // The cast gives null for any other type. The watch does not disturb this check, as it is
    // inserted at index 1, behind the loading system.
    EXPECT_NE(dynamic_cast<LoadingSystem*>(systems.front().Get()), nullptr)
        << "first in scene order, so first to initialise";
}

}  // namespace
}  // namespace verdant::test
