/*
 * Checks that DatasDrawer, once Bootstrap has started, adds one child object per data record and
 * points its drawer at the live record. The main test creates the objects in an unfavourable order
 * and adds a decoy record, so that neither creation order nor a loose type match can give the
 * right result by luck. Other tests cover a scene without Bootstrap and the start-up order itself.
 */
#include "framework/DatasDrawer.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/FrameworkTestScene.h"
#include "engine/log/LogCapture.h"
#include "framework/GameDataDrawer.h"
#include "framework/PlayerDataDrawer.h"

using namespace verdant::test;

namespace verdant::test {

// A record of a subclass of PlayerData: not "exactly PlayerData".
class DrawerTestSpecialPlayerData : public PlayerData {
    // Gives the subclass a runtime type of its own with PlayerData as its base, so a lookup that
    // accepts derived types would match it.
    VERDANT_OBJECT(DrawerTestSpecialPlayerData, PlayerData)
};
VERDANT_DEFINE(DrawerTestSpecialPlayerData) {}

// Puts a PlayerData subclass into the injection list ahead of the real record.
class DrawerTestDecoyInstaller : public Installer {
    VERDANT_OBJECT(DrawerTestDecoyInstaller, Installer)
    int32_t Order() const override { return 0; }
    // Runs as an installer during Bootstrap's start-up, so the decoy is already in the list when
    // DatasDrawer starts.
    void Process() override { Bootstrap::Instance()->itemsToInject.emplace_back(decoy.get()); }
    // Kept as a member so that the test can compare the drawer's record with it afterwards.
    std::shared_ptr<DrawerTestSpecialPlayerData> decoy = std::make_shared<DrawerTestSpecialPlayerData>();
};
VERDANT_DEFINE(DrawerTestDecoyInstaller) {}

}  // namespace verdant::test

namespace {

using engine::GameObject;

struct DatasDrawerTest : FrameworkFixture {};

TEST_F(DatasDrawerTest, StartsAfterBootstrapAndDrawsTheLiveRecords) {
    // Created before Bootstrap: its start-up order alone puts it after.
    GameObject* drawers = engine::CreateGameObject("Drawers");
    drawers->AddComponent<DatasDrawer>();
    AddBootstrap({GameStateID::Game});
    AddState(GameStateID::Game, "GameState");
    auto* decoys = engine::CreateGameObject("Decoys")->AddComponent<DrawerTestDecoyInstaller>();
    Step();

    ASSERT_FALSE(bootstrap->HasFailed()) << bootstrap->FailureMessage();
    engine::Transform* root = drawers->GetTransform();
    // Stops the test here if a child is missing, because both are fetched by index below. The
    // order is fixed too: player record first, then game record.
    ASSERT_EQ(root->ChildCount(), 2);
    GameObject* playerObject = root->GetChild(0)->GetGameObject();
    GameObject* gameObject = root->GetChild(1)->GetGameObject();
    EXPECT_EQ(playerObject->GetName(), "PlayerData");
    EXPECT_EQ(gameObject->GetName(), "GameData");

    auto* playerDrawer = playerObject->GetComponent<PlayerDataDrawer>();
    auto* gameDrawer = gameObject->GetComponent<GameDataDrawer>();
    ASSERT_NE(playerDrawer, nullptr);
    ASSERT_NE(gameDrawer, nullptr);
    // Compares addresses, not contents: a copy with equal values would fail.
    EXPECT_EQ(playerDrawer->data.Get(), bootstrap->GetPlayerData());
    EXPECT_NE(playerDrawer->data.Get(), decoys->decoy.get()) << "a subclass of PlayerData is not the record";
    EXPECT_EQ(gameDrawer->data.Get(), bootstrap->GetGameData());
    EXPECT_EQ(gameDrawer->DrawnData(), bootstrap->GetGameData());

    // References, not copies.
    bootstrap->GetPlayerData()->levelIndex = 4;
    EXPECT_EQ(playerDrawer->data->levelIndex, 4);
}

// The error has to name the object that carries the component, so the misplaced drawer can be
// found in the scene.
TEST_F(DatasDrawerTest, WithoutBootstrapItReportsAndAddsNothing) {
    engine::LogCapture log;
    GameObject* drawers = engine::CreateGameObject("Drawers");
    drawers->AddComponent<DatasDrawer>();
    Step();

    EXPECT_EQ(drawers->GetTransform()->ChildCount(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Drawers'"));
}

TEST(DatasDrawerOrder, StartUpOrdersOfTheDebugTools) {
    EXPECT_EQ(DatasDrawer::StaticType().StartOrder(), 600);
    // A higher order starts later. The records exist only once Bootstrap has run, so DatasDrawer
    // must stay above it.
    EXPECT_GT(DatasDrawer::StaticType().StartOrder(), Bootstrap::StaticType().StartOrder());
}

}  // namespace
