// The HUD's level progress panel and money counter in the shipped game
// scene, called the way the stars and money systems call them.
#include <gtest/gtest.h>
#include "engine/core/Event.h"
#include "support/ParamName.h"

#include <vector>

#include "support/GameScene.h"
#include "components/ProgressPanelComponent.h"
#include "framework/Bootstrap.h"
#include "ui/GameUIScreen.h"

namespace verdant::test {
namespace {

// SetUp leaves a panel that holds no stars, so each test starts from the same dark state, and
// records the sums raised on OnAddMoney in paid, in order.
class ProgressPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Frames(3);
        panel = scene.Hud()->ProgressPanelComponent.Get();
        ASSERT_NE(panel, nullptr);
        // Lit, RewardShown and the tests index these lists with 0 to 2 unchecked, so a scene with
        // fewer entries must stop here.
        ASSERT_EQ(panel->EnableStars.size(), 3u);
        ASSERT_EQ(panel->ProgressIcons.size(), 3u);
        subscriptions.Add(scene.Game()->actions.OnAddMoney.Subscribe([this](int32_t sum) { paid.push_back(sum); }));
        panel->InitProgress(0);
    }

    bool Lit(int i) const { return panel->EnableStars[i]->GetGameObject()->IsActiveSelf(); }
    bool RewardShown(int i) const { return panel->ProgressIcons[i]->GetGameObject()->IsActiveSelf(); }
    int PanelChildren() const { return panel->GetTransform()->ChildCount(); }
    // Turns seconds into frames at 60 a second. The added 0.5 rounds to the nearest frame, so
    // float error cannot drop one: 0.7 s gives 42 frames, 0.15 s gives 9.
    void Seconds(float s) { scene.Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    GameScene scene;
    ProgressPanelComponent* panel = nullptr;
    std::vector<int32_t> paid;
    // Declared last, so it is destroyed first, while the scene and the paid list its handler
    // writes to still exist.
    engine::SubscriptionList subscriptions;
};

struct InitCase {
    const char* name;
    int count;
    std::vector<bool> lit;
};

class InitProgressTest : public ProgressPanelTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(InitProgressTest, LightsTheHeldStarsAndHidesTheirRewards) {
    // Lights all three first, so the next call has to switch stars off as well as on. Without it
    // the "None" case would pass on the state SetUp left.
    panel->InitProgress(3);
    panel->InitProgress(GetParam().count);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Lit(i), GetParam().lit[i]) << "star " << i;
        EXPECT_EQ(RewardShown(i), !GetParam().lit[i]) << "reward " << i;
    }
}

// The counts outside 0 to 3 pin the clamping: -2 must look like 0, and 7 like 3.
INSTANTIATE_TEST_SUITE_P(
    Counts, InitProgressTest,
    ::testing::Values(InitCase{"None", 0, {false, false, false}}, InitCase{"Negative", -2, {false, false, false}},
                      InitCase{"One", 1, {true, false, false}}, InitCase{"Two", 2, {true, true, false}},
                      InitCase{"All", 3, {true, true, true}}, InitCase{"MoreThanThereAre", 7, {true, true, true}}),
    verdant::test::ParamName{});

TEST_F(ProgressPanelTest, AMoneyStarBurstsCoinsIntoTheCounterAndPaysThroughTheHub) {
    const int before = PanelChildren();
    panel->AddStar(0, 40);
    EXPECT_TRUE(Lit(0));
    EXPECT_FALSE(RewardShown(0));
    // No frame has run since AddStar, so the coins must be made within the call, as direct
    // children of the panel.
    EXPECT_EQ(PanelChildren() - before, panel->coinsCount) << "one copy per coin";
    // The reward arrives as one event for the whole sum, at once, and not split over the coins or
    // held back until they land.
    EXPECT_EQ(paid, std::vector<int32_t>{40});
    EXPECT_FALSE(Lit(1));
    EXPECT_FALSE(panel->message->IsActiveSelf());
    Seconds(0.7f);
    EXPECT_EQ(PanelChildren(), before) << "the coins are gone once they land";
}

TEST_F(ProgressPanelTest, ACoinFliesDownFirstThenIntoTheMoneyIcon) {
    // With a single coin, the new child sits at index `before`, right after the children the panel
    // already had.
    panel->coinsCount = 1;
    const int before = PanelChildren();
    panel->AddStar(2, 5);
    ASSERT_EQ(PanelChildren(), before + 1);
    engine::Transform* coin = panel->GetTransform()->GetChild(before);
    const engine::Vector3 start = panel->ProgressIcons[2]->GetPosition();
    EXPECT_NEAR(coin->GetPosition().x, start.x, 1.0f);
    // Nine frames bring the coin to the low point of its path. For an icon at y 1000, it must now
    // be between 649 and 851, with the unit of slack included.
    Seconds(0.15f);
    const engine::Vector3 dropped = coin->GetPosition();
    EXPECT_LE(dropped.y, start.y - 150.0f + 1.0f) << "a drop of 150..350 below the icon";
    EXPECT_GE(dropped.y, start.y - 350.0f - 1.0f);
    EXPECT_LE(std::abs(dropped.x - start.x), 151.0f);
    // The 0.28 s covers these 17 frames alone, counted from the end of the drop; 26 frames have
    // run since AddStar.
    scene.Frames(17);  // 0.28 s in: still on its way (the flight takes 0.3..0.5 s)
    ASSERT_EQ(PanelChildren(), before + 1);
    EXPECT_TRUE(Lit(2));
    EXPECT_EQ(paid, std::vector<int32_t>{5});
}

TEST_F(ProgressPanelTest, AZeroRewardStillBurstsEveryCoinAndRaisesZero) {
    const int before = PanelChildren();
    panel->AddStar(0, 0);
    EXPECT_EQ(PanelChildren() - before, 5);
    // A list holding one zero is not an empty list: the event must be raised even when there is
    // nothing to pay.
    EXPECT_EQ(paid, std::vector<int32_t>{0});
}

TEST_F(ProgressPanelTest, TheSecondStarUnlocksTheLevelAndPaysNothing) {
    engine::GameObject* message = panel->message.Get();
    engine::Transform* flagSlot = panel->flagPos.Get();
    const int slotBefore = flagSlot->ChildCount();
    panel->AddStar(1, 999);
    EXPECT_TRUE(paid.empty()) << "whatever the reward";
    EXPECT_TRUE(Lit(1));
    EXPECT_TRUE(message->IsActiveSelf());
    // Read before any frame runs: the message is active at once but starts at scale zero and grows
    // from there.
    EXPECT_EQ(message->GetTransform()->GetLocalScale(), engine::Vector3(0.0f));
    Seconds(0.35f);
    EXPECT_NEAR(message->GetTransform()->GetLocalScale().x, 1.0f, 1e-4f) << "fully shown";
    EXPECT_FALSE(RewardShown(1));
    ASSERT_EQ(flagSlot->ChildCount(), slotBefore + 1) << "a flag copy moved into the slot";
    Seconds(0.35f);
    EXPECT_NEAR(glm::length(flagSlot->GetChild(slotBefore)->GetLocalPosition()), 0.0f, 1e-3f) << "glided home";
    // Frames add up across the waits: 21 + 21 + 96 = 138, or 2.3 s. The next 36 make 174, or 2.9
    // s, so the two checks bracket the moment the message goes.
    Seconds(1.6f);  // 2.3 s
    EXPECT_TRUE(message->IsActiveSelf());
    EXPECT_NEAR(message->GetTransform()->GetLocalScale().x, 1.0f, 1e-4f);
    Seconds(0.6f);  // 2.9 s
    EXPECT_FALSE(message->IsActiveSelf()) << "gone at 2.8 s";
    EXPECT_EQ(flagSlot->ChildCount(), slotBefore + 1) << "the flag stays";
}

TEST_F(ProgressPanelTest, AStarIndexOutsideTheThreeDoesNothing) {
    const int before = PanelChildren();
    for (int index : {-1, 3, 10}) panel->AddStar(index, 50);
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(PanelChildren(), before);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Lit(i));
    EXPECT_FALSE(panel->message->IsActiveSelf());
}

TEST_F(ProgressPanelTest, AStarPunchesAndSettlesBackToItsScale) {
    engine::Transform* star = panel->EnableStars[0].Get();
    const engine::Vector3 rest = star->GetLocalScale();
    // Called without AddStar, so the star is still inactive here: the punch must run on its scale
    // regardless, and return to the scale read beforehand.
    panel->StarAnimate(0);
    scene.Frames(3);
    EXPECT_NE(star->GetLocalScale(), rest) << "springing";
    Seconds(0.4f);
    EXPECT_NEAR(glm::length(star->GetLocalScale() - rest), 0.0f, 1e-3f);
}

TEST_F(ProgressPanelTest, TheMoneyCounterShowsPlainDigits) {
    scene.Player()->SetMoney(1250);
    scene.Hud()->UpdateValue();
    EXPECT_EQ(scene.Hud()->MoneyText->GetText(), "1250");
    // Seven digits would show up any grouping separator or shortened form.
    scene.Player()->SetMoney(9999999);
    scene.Hud()->UpdateValue();
    EXPECT_EQ(scene.Hud()->MoneyText->GetText(), "9999999");
}

}  // namespace
}  // namespace verdant::test
