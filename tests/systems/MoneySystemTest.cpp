/*
 * Checks how coins turn into money: laying a point credits the reward at once and launches a coin
 * over the HUD, and the on-screen counter follows only when that coin lands. The fixture builds a
 * small scene with a camera, a coin template, a level and a HUD, then starts the money system on
 * it. Tests lay points, step time forward and compare three things that move at different moments:
 * the player's money, the counter's text and the coin pool. Rewards paid through the AddMoney
 * action skip the flight and are saved immediately.
 */
#include "engine/core/Event.h"
#include "systems/MoneySystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "components/CoinComponent.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Transform.h"
#include "support/ProgressScene.h"

namespace {

using progress_test::ProgressFixture;

// Level 0 pays 7 a coin, level 1 pays 50.
std::unique_ptr<LevelsConfig> TwoLevels() {
    return std::make_unique<LevelsConfig>(std::vector<SingleLevelConfig>{
        SingleLevelConfig(nullptr, {}, {}, 7, 40, 120, 1000, 0, 0),
        SingleLevelConfig(nullptr, {}, {}, 50, 400, 1200, 1000, 0, 0),
    });
}

// The order in the constructor matters: camera, coin template, level and HUD have to exist before
// the system starts, since it picks up the camera and fills its coin pool at that point.
struct MoneySystemTest : ProgressFixture {
    MoneySystemTest() {
        engine::GameObject* camera = engine::CreateGameObject("Main Camera");
        camera->SetTag("MainCamera");
        camera->GetTransform()->SetPosition({0.0f, 10.0f, -10.0f});
        // From 10 up and 10 back, a tilt of 45 degrees looks straight at the origin.
        camera->GetTransform()->SetRotation(engine::EulerToRotation({45.0f, 0.0f, 0.0f}));
        mainCamera = camera->AddComponent<engine::Camera>();
        coin = engine::CreateGameObject("Coin");
        coin->AddComponent<CoinComponent>();
        level = MakeLevel(10);
        MakeHud();
        system = Start<MoneySystem>(level, [this](MoneySystem& s) {
            s.levelsConfig = levels.get();
            s.coinTemplate = coin;
        });
        // Subscribed after the start, so the counters hold only what the tests cause.
        subscriptions.Add(Player().OnMoneyChanged.Subscribe([this] { ++moneyChanges; }));
        subscriptions.Add(bootstrap->SaveEvent.Subscribe([this] { ++saves; }));
    }
    // Coins under the HUD's coin layer that are in flight.
    std::vector<CoinComponent*> Flying() const {
        std::vector<CoinComponent*> found;
        for (CoinComponent* c : hud->MoneyParent->GetGameObject()->GetComponentsInChildren<CoinComponent>())
            if (c->flying) found.push_back(c);
        return found;
    }
    // One step is 0.02 s. Adding 0.5 rounds to the nearest whole step, so 0.7 s gives 35 even if
    // the float division comes out slightly below.
    void Seconds(float s) { Step(static_cast<int>(s / 0.02f + 0.5f)); }

    // Initialised before the constructor body, which passes the raw pointer to the system while
    // ownership stays here.
    std::unique_ptr<LevelsConfig> levels = TwoLevels();
    engine::Camera* mainCamera = nullptr;
    engine::GameObject* coin = nullptr;
    LevelComponent* level = nullptr;
    MoneySystem* system = nullptr;
    int moneyChanges = 0;
    int saves = 0;
    engine::SubscriptionList subscriptions;
};

TEST_F(MoneySystemTest, ACoinStartsAtThePointOnScreenAndIsCountedWhenItLands) {
    EXPECT_EQ(system->cam.Get(), mainCamera);
    EXPECT_EQ(hud->MoneyText->GetText(), "0");
    LayNext(*level);
    std::vector<CoinComponent*> flying = Flying();
    ASSERT_EQ(flying.size(), 1u);
    // The point lies in the world and the coin in the HUD, so the expected start is the point's
    // projection onto the screen.
    const engine::Vector3 screen = mainCamera->WorldToScreenPoint(level->Point(0)->GetTransform()->GetPosition());
    const engine::Vector3 start = flying[0]->GetTransform()->GetPosition();
    EXPECT_FLOAT_EQ(start.x, screen.x);
    EXPECT_FLOAT_EQ(start.y, screen.y);
    EXPECT_EQ(flying[0]->GetTransform()->GetLocalScale(), engine::Vector3(0.0f));
    EXPECT_EQ(flying[0]->reward, 7);

    // Earned at once, so the laid point's save carries it; the counter
    // counts it when it lands.
    EXPECT_EQ(Player().GetMoney(), 7);
    EXPECT_EQ(hud->MoneyText->GetText(), "0");
    // 21 steps, just short of the earliest landing. The next 0.3 s bring the total to 0.72 s.
    Seconds(0.42f);
    EXPECT_EQ(hud->MoneyText->GetText(), "0") << "no coin lands before 0.45 s";
    Seconds(0.3f);
    EXPECT_EQ(Player().GetMoney(), 7) << "landing credits nothing more";
    EXPECT_EQ(hud->MoneyText->GetText(), "7");
    EXPECT_TRUE(Flying().empty());
    // The pointer from before the landing can still be used, because a pooled coin is switched off
    // and not destroyed.
    EXPECT_FALSE(flying[0]->GetGameObject()->IsActiveSelf()) << "the coin is back in its pool";
    EXPECT_EQ(saves, 0) << "the laid point's own save carries the coin";
}

TEST_F(MoneySystemTest, ACoinPaysTheRewardFixedWhenItWasLaunched) {
    LayNext(*level);
    // Level 1 pays 50, but the coin in the air keeps its 7. Only the next one pays the new rate: 7
    // + 50 = 57.
    Player().levelIndex = 1;  // a level change while the coin flies
    Seconds(0.7f);
    EXPECT_EQ(Player().GetMoney(), 7);
    EXPECT_EQ(hud->MoneyText->GetText(), "7");
    LayNext(*level);
    Seconds(0.7f);
    EXPECT_EQ(Player().GetMoney(), 57);
    EXPECT_EQ(hud->MoneyText->GetText(), "57");
}

TEST_F(MoneySystemTest, CoinsFlyIndependently) {
    // The pool made its coins when the system started, before one was needed.
    engine::ObjectPool& pool = engine::ObjectPool::ForTemplate(*coin);
    const int made = pool.CreatedCount();
    EXPECT_EQ(made, system->coinsAhead);
    for (int i = 0; i < 5; ++i) LayNext(*level);
    EXPECT_EQ(Flying().size(), 5u);
    // All five coins come out of the prepared stock; 5 * 7 = 35 is credited before any of them
    // lands.
    EXPECT_EQ(pool.RestingCount(), made - 5);
    EXPECT_EQ(Player().GetMoney(), 35);
    Seconds(0.7f);
    EXPECT_EQ(Player().GetMoney(), 35);
    EXPECT_EQ(hud->MoneyText->GetText(), "35");
    // Landed coins go back to the pool and are taken again: none is made.
    EXPECT_EQ(pool.RestingCount(), made);
    LayNext(*level);
    EXPECT_EQ(Flying().size(), 1u);
    EXPECT_EQ(pool.CreatedCount(), made);
}

TEST_F(MoneySystemTest, MoneyStopsAtItsCapAndTheCounterStillHearsEachCoin) {
    Player().SetMoney(PlayerData::kMaxMoney - 3);
    // Leaves out the change made by SetMoney, so that only the two coins are counted.
    moneyChanges = 0;
    LayNext(*level);
    // The cap is 9999999, so the coin of 7 adds only 3. Money less the full reward in flight would
    // be 9999992, lower than what the counter already shows.
    EXPECT_EQ(hud->MoneyText->GetText(), "9999996") << "the counter never goes back";
    Seconds(0.7f);
    EXPECT_EQ(Player().GetMoney(), PlayerData::kMaxMoney);
    LayNext(*level);
    Seconds(0.7f);
    EXPECT_EQ(Player().GetMoney(), PlayerData::kMaxMoney);
    // The second coin adds nothing to a full sum, yet it raises the event like the first.
    EXPECT_EQ(moneyChanges, 2);
    EXPECT_EQ(hud->MoneyText->GetText(), "9999999");
}

TEST_F(MoneySystemTest, AStarRewardIsCreditedAndSavedAtOnce) {
    Game().actions.AddMoney(40);
    EXPECT_EQ(Player().GetMoney(), 40);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(hud->MoneyText->GetText(), "40");
    // A sum beyond the 32-bit range stops at the cap instead of wrapping.
    Game().actions.AddMoney(INT32_MAX);
    EXPECT_EQ(Player().GetMoney(), PlayerData::kMaxMoney);
}

}  // namespace
