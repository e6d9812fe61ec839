// The game's tutorial steps in the game scene: what each sends, where it
// points the arrow and what completes it. The scene's own tutorial is
// emptied so each test runs the one step it looks at.

#include "tutorial/GameTutorialSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameScene.h"
#include "components/FactoryComponent.h"
#include "components/LevelComponent.h"
#include "components/MapComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "components/TutorialArrowComponent.h"
#include "components/UpgradeButtonComponent.h"
#include "components/UpgradeComponent.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"
#include "model/UpgradeConfig.h"
#include "services/Analytics.h"
#include "systems/UpgradesSystem.h"
#include "tutorial/TutorialDataController.h"
#include "tutorial/TutorialSystem.h"
#include "ui/UpgradesUIScreen.h"

using verdant::test::GameScene;

namespace {

// Runs one step outside any node: begun by hand, its completion noted.
template <class S>
struct LoneStep {
    // Declared before `counting`, so the subscription is dropped before the step whose event it
    // listens to is destroyed.
    S step;
    int completions = 0;
    engine::ScopedSubscription counting;
    // Subscribes before beginning the step, because some steps complete inside their own begin and
    // that completion would otherwise go uncounted. The handler captures `this`, so a LoneStep
    // must stay where it is once begun.
    void Begin(TutorialSystem* system) {
        counting = step.CompleteEvent.Subscribe([this] { ++completions; });
        step.Begin(system);
    }
};

// Fixture for the single-step tests. Each test begins a LoneStep on the scene's TutorialSystem,
// raises the game's actions by hand, then checks the completion count, the arrow and the events
// written to the analytics file.
class GameTutorialStepsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The ASSERTs here are fatal, so a test body does not run with a missing system or game
        // data. That is why the helpers below dereference without checking.
        ASSERT_TRUE(scene.Load(error, GameScene::WithoutTutorial())) << error;
        scene.Frames(10);
        system = engine::FindObjectOfType<TutorialSystem>();
        ASSERT_NE(system, nullptr);
        ASSERT_NE(scene.Game(), nullptr);
        events.clear();
        // Taken last, after the load and the first ten frames, so events sent while starting up
        // are not counted as the step's.
        sentBefore = Sent().size();
    }

    // Reads the whole analytics file anew on each call, one JSON object to a line, and keeps the
    // "event" member in file order. The tests call it straight after a send, so they need an event
    // to be in the file by the time the send returns. A file that cannot be opened gives an empty
    // list, and a malformed line throws out of the parse.
    std::vector<std::string> Sent() const {
        std::vector<std::string> names;
        std::ifstream in(Analytics::EventsFile());
        for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line)["event"]);
        return names;
    }
    // Drops the first `sentBefore` names: with 3 names at set-up and 5 now, it returns the last
    // two. The file must not shrink during a test, or the start of the range would pass its end.
    std::vector<std::string> NewlySent() const {
        const auto all = Sent();
        return {all.begin() + static_cast<std::ptrdiff_t>(sentBefore), all.end()};
    }
    GameData& Game() { return *scene.Game(); }
    TutorialArrowComponent& Arrow() { return *Game().tutorialArrowComponent; }

    GameScene scene;
    // Found in the scene and not owned, so it is good only while `scene` holds the object.
    TutorialSystem* system = nullptr;
    std::vector<std::string> events;
    size_t sentBefore = 0;
};

using Names = std::vector<std::string>;

TEST_F(GameTutorialStepsTest, TheFactoryStepSendsBothEventsInOrderPointsAtTheFactoryAndWaitsForItsZone) {
    Game().actions.PlayerInFactoryZone();  // before the step: nothing to complete
    LoneStep<FactoryTutorialStep> factory;
    factory.step.tutorialStartedEventKey = "t_started";
    factory.step.tutorialEventKey = "t_factory";
    factory.Begin(system);
    // The whole list is compared, so this fixes the order of the two events as well as their
    // presence.
    EXPECT_EQ(NewlySent(), (Names{"t_started", "t_factory"}));
    EXPECT_TRUE(Arrow().GetGameObject()->IsActiveSelf());
    EXPECT_EQ(Arrow().Target(), Game().factoryComponent->GetTransform());
    EXPECT_EQ(factory.completions, 0);
    Game().actions.PlayerInFactoryZone();
    EXPECT_EQ(factory.completions, 1);
    // The arrow stays where it points until the next step moves it.
    EXPECT_EQ(Arrow().Target(), Game().factoryComponent->GetTransform());
    // The same signal again must not count twice, which shows that the step let go of the action
    // when it completed.
    Game().actions.PlayerInFactoryZone();
    EXPECT_EQ(factory.completions, 1) << "no longer listening";
}

TEST_F(GameTutorialStepsTest, TheEmptyStackStepWaitsForAChangeThatLeavesTheStackEmpty) {
    StackComponent& stack = *Game().playerComponent->StackComponent();
    ASSERT_EQ(stack.ItemsCount(), 0);
    LoneStep<WaitEmptyStackTutorialStep> wait;
    wait.Begin(system);
    EXPECT_EQ(wait.completions, 0) << "an empty stack at begin does not count";
    // Raised by hand with no item moved, so the count is still 0. The step needs both the change
    // event and an empty stack, and the state it finds at its begin is not enough.
    stack.OnStackChanged.Raise();
    EXPECT_EQ(wait.completions, 1);
}

TEST_F(GameTutorialStepsTest, OnlyTheSecondStarCompletesTheStarsStep) {
    LoneStep<StarsWaitTutorialStep> stars;
    stars.Begin(system);
    Game().actions.StarGiven(0);
    // Star indices start at 0, so the second star is 1. Sending 2 before 1 shows that the step
    // tests for equality: a check for "at least 1" would already complete here.
    Game().actions.StarGiven(2);
    EXPECT_EQ(stars.completions, 0);
    Game().actions.StarGiven(1);
    EXPECT_EQ(stars.completions, 1);
}

TEST_F(GameTutorialStepsTest, TheGrassStepPointsAtTheLevelAndHidesTheArrowOnTheFirstLaidPoint) {
    LoneStep<GrassTutorialStep> grass;
    grass.step.tutorialEventKey = "t_grass";
    grass.Begin(system);
    EXPECT_EQ(NewlySent(), (Names{"t_grass"}));
    // Checked before the dereference below, since the arrow's target is compared with this level's
    // own transform.
    ASSERT_NE(Game().levelComponent.Get(), nullptr);
    EXPECT_EQ(Arrow().Target(), Game().levelComponent->GetTransform());
    Game().actions.GrassInteract();
    EXPECT_EQ(grass.completions, 1);
    EXPECT_FALSE(Arrow().GetGameObject()->IsActiveSelf());
}

TEST_F(GameTutorialStepsTest, TheZoneStepsPointAtTheirZoneAndTheMapStepSendsItsEndOnlyOnCompletion) {
    LoneStep<UpgradesTutorialStep> upgrades;
    upgrades.step.tutorialEventKey = "t_upgrades";
    upgrades.Begin(system);
    EXPECT_EQ(Arrow().Target(), Game().upgradeComponent->GetTransform());
    // The other zone's signal comes first to show that the step listens for its own zone. The map
    // step has not begun yet, so this signal cannot complete it early.
    Game().actions.PlayerInMapZone();
    EXPECT_EQ(upgrades.completions, 0);
    Game().actions.PlayerInUpgradeZone();
    EXPECT_EQ(upgrades.completions, 1);
    EXPECT_FALSE(Arrow().GetGameObject()->IsActiveSelf());

    LoneStep<MapTutorialStep> map;
    map.step.tutorialEventKey = "t_map";
    map.step.tutorialEndedEventKey = "t_end";
    map.Begin(system);
    // "t_end" must still be missing here. It joins the list after the zone signal below, so the
    // end event belongs to completion and not to begin.
    EXPECT_EQ(NewlySent(), (Names{"t_upgrades", "t_map"}));
    EXPECT_EQ(Arrow().Target(), Game().mapComponent->GetTransform());
    Game().actions.PlayerInMapZone();
    EXPECT_EQ(map.completions, 1);
    EXPECT_EQ(NewlySent(), (Names{"t_upgrades", "t_map", "t_end"}));
    EXPECT_FALSE(Arrow().GetGameObject()->IsActiveSelf());
}

// The hints shown, by index.
std::vector<int> ShownHints(const UpgradesUIScreen& window) {
    // Collects the indices of the active hint objects in ascending order, so a test can compare
    // the exact set and notice an extra hint as well as a missing one.
    std::vector<int> shown;
    for (size_t i = 0; i < window.tutorialSteps.size(); ++i)
        if (window.tutorialSteps[i]->IsActiveSelf()) shown.push_back(static_cast<int>(i));
    return shown;
}

TEST_F(GameTutorialStepsTest, TheBuyStepShowsItsTabAndHintGrantsTheMoneyAndWaitsForATapOnItsUpgrade) {
    UpgradesUIScreen& window = *engine::FindObjectOfType<UpgradesUIScreen>();
    // The step below uses index 2, which needs at least three hints in the window.
    ASSERT_GE(window.tutorialSteps.size(), 3u);
    scene.Player()->SetMoney(30);
    LoneStep<BuyUpgradeTutorialStep> buy;
    buy.step.needOpenHolderType = EUpgradeButton::Grass;
    buy.step.needBuyUpgradeType = EUpgrade::CylinderSize;
    buy.step.index = 2;
    buy.step.moneyCount = 80;
    buy.step.tutorialEventKey = "t_buy";
    buy.Begin(system);
    EXPECT_EQ(NewlySent(), (Names{"t_buy"}));
    // The step was given no screen, so a match here means that it found the scene's window itself
    // during its begin.
    EXPECT_EQ(buy.step.upgradesScreen.Get(), &window);
    EXPECT_EQ(window.CurrentHolder(), EUpgradeButton::Grass);
    EXPECT_EQ(ShownHints(window), (std::vector<int>{2}));
    // 30 held plus the 80 of `moneyCount` makes 110: the grant is added to the player's money and
    // does not replace it.
    EXPECT_EQ(scene.Player()->GetMoney(), 110);

    // The window's action is raised directly, without a touch, so this tests the step's filter on
    // the upgrade type apart from the button and the purchase.
    window.OnClickUpgradeAction.Raise(EUpgrade::PlayerSpeed);
    window.OnClickUpgradeAction.Raise(EUpgrade::CylinderPower);
    EXPECT_EQ(buy.completions, 0) << "another upgrade's tap is ignored";
    EXPECT_EQ(ShownHints(window), (std::vector<int>{2})) << "and the hint stays";
    window.OnClickUpgradeAction.Raise(EUpgrade::CylinderSize);
    EXPECT_EQ(buy.completions, 1);
    window.OnClickUpgradeAction.Raise(EUpgrade::CylinderSize);
    EXPECT_EQ(buy.completions, 1) << "no longer listening";
    const Names sent = NewlySent();
    // Counts one name instead of comparing the list, so other events written after the begin do
    // not matter, while a second "t_buy" would fail.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "t_buy"), 1);
}

TEST_F(GameTutorialStepsTest, TheBuyStepsGrantIsBoundedByTheRecordsMoney) {
    // Leaves room for just 10 more, so nearly the whole grant has to be cut off. The grant is
    // itself close to the 32-bit limit of 2,147,483,647, so a plain 32-bit sum would overflow once
    // the money held passed 147,483,647.
    scene.Player()->SetMoney(PlayerData::kMaxMoney - 10);
    LoneStep<BuyUpgradeTutorialStep> buy;
    buy.step.moneyCount = 2000000000;
    buy.Begin(system);
    EXPECT_EQ(scene.Player()->GetMoney(), PlayerData::kMaxMoney);
}

TEST_F(GameTutorialStepsTest, TheBuyStepPaysForAnUpgradeBoughtBeforeAndSkipsOneAtItsLastLevel) {
    UpgradesSystem& upgrades = *scene.GetBootstrap()->GetSystem<UpgradesSystem>();
    const UpgradeConfig& speed = *upgrades.ConfigFor(EUpgrade::PlayerSpeed);
    for (int i = 0; i < 3; ++i) scene.Player()->upgradesData->AddLevel(EUpgrade::PlayerSpeed);
    // Levels count from 0 and the price is looked up by the current level, so after three
    // purchases the next one costs GetPrice(3).
    const int32_t price = speed.GetPrice(3);
    // Without this the test would prove nothing: at a price of 50 or less, the configured grant
    // would cover the purchase without being raised.
    ASSERT_GT(price, 50);
    scene.Player()->SetMoney(0);
    {
        // Lives in its own block so that its subscriptions are gone before the levels are raised
        // further down.
        LoneStep<BuyUpgradeTutorialStep> buy;
        buy.step.needBuyUpgradeType = EUpgrade::PlayerSpeed;
        buy.step.moneyCount = 50;
        buy.Begin(system);
        // Starting from 0 with 50 configured, the player ends with exactly the price, so the
        // larger amount is used and the two are not added together.
        EXPECT_EQ(scene.Player()->GetMoney(), price) << "the grant covers the price";
        UpgradeButtonComponent* button = nullptr;
        for (const auto& ref : engine::FindObjectOfType<UpgradesUIScreen>()->UpgradeComponents())
            if (ref->Type == EUpgrade::PlayerSpeed) button = ref.Get();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->Button->GetInteractable()) << "the hinted button takes the tap";
        EXPECT_EQ(buy.completions, 0);
    }
    // The last level is MaxLevel() - 1. With a MaxLevel() of 6 the loop goes from 3 to 5 and
    // stops. If the upgrade is already there, it adds nothing.
    while (scene.Player()->upgradesData->GetLevel(EUpgrade::PlayerSpeed) < speed.MaxLevel() - 1)
        scene.Player()->upgradesData->AddLevel(EUpgrade::PlayerSpeed);
    LoneStep<BuyUpgradeTutorialStep> atMax;
    atMax.step.needBuyUpgradeType = EUpgrade::PlayerSpeed;
    // The completion happens inside this call, with no tap, so a tutorial cannot get stuck on an
    // upgrade that has no next level.
    atMax.Begin(system);
    EXPECT_EQ(atMax.completions, 1) << "nothing to buy: it does not hold the tutorial";
}

TEST_F(GameTutorialStepsTest, ClosingTheWindowBeforeTheGuidedPurchaseShowsTheWayBackToThePad) {
    UpgradesUIScreen& window = *engine::FindObjectOfType<UpgradesUIScreen>();
    // Puts the arrow in a known hidden state, so that its appearing later can only come from the
    // close.
    Arrow().Deactivate();
    LoneStep<BuyUpgradeTutorialStep> buy;
    buy.Begin(system);
    EXPECT_FALSE(Arrow().GetGameObject()->IsActiveSelf()) << "the window is where the player looks";
    window.Hide(false);
    EXPECT_TRUE(Arrow().GetGameObject()->IsActiveSelf());
    EXPECT_EQ(Arrow().Target(), Game().upgradeComponent->GetTransform());
    // Reaching the pad hides the arrow but does not complete the step, which still waits for the
    // tap on its upgrade.
    Game().actions.PlayerInUpgradeZone();
    EXPECT_FALSE(Arrow().GetGameObject()->IsActiveSelf());
    EXPECT_EQ(buy.completions, 0);
    window.OnClickUpgradeAction.Raise(EUpgrade::PlayerSpeed);
    EXPECT_EQ(buy.completions, 1);
    // The same call that showed the arrow earlier now leaves it hidden, so completing the step
    // also ends its interest in the window closing.
    window.Hide(false);
    EXPECT_FALSE(Arrow().GetGameObject()->IsActiveSelf()) << "a close after the purchase points nowhere";
}

TEST_F(GameTutorialStepsTest, TheCloseStepHidesEveryHintClosesTheWindowAndCompletesInsideItsBegin) {
    UpgradesUIScreen& window = *engine::FindObjectOfType<UpgradesUIScreen>();
    window.Show();
    // A hint is switched on beforehand, otherwise the check for no hints could pass without the
    // step doing anything.
    window.SetTutorialStep(1);
    scene.Frames(20);
    ASSERT_TRUE(window.IsOpen());
    int closes = 0;
    // `closes` is declared before the subscription and so outlives the handler that refers to it.
    engine::ScopedSubscription counting = window.OnClickCloseAction.Subscribe([&] { ++closes; });
    LoneStep<CloseUpgradesTutorialStep> close;
    close.Begin(system);
    EXPECT_EQ(close.completions, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(ShownHints(window).empty());
    // The close action has already been raised while the window is still open, so code that reacts
    // to the action must not take IsOpen() to be false.
    EXPECT_TRUE(window.IsOpen()) << "it shrinks away first";
    scene.Frames(20);
    EXPECT_FALSE(window.IsOpen());
}

// The upgrades node of the shipped tutorial, played through the player's
// input: the pad, the guided purchase with its granted money, the close, and
// on to the map step.
class GuidedPurchaseTest : public testing::Test {
protected:
    // The record is stored before the relaunch because the tutorial reads it when it starts. With
    // the first two nodes marked complete, the relaunched game goes straight to the upgrades node.
    // The wait for `canMove` is capped at 600 frames so that it cannot hang.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Store().SetString(TutorialDataController::saveKey,
                                R"({"CompletedNodes":["tutorialFactory","tutorialStars"]})");
        ASSERT_TRUE(scene.Relaunch(error)) << error;
        scene.Frames(3);
        for (int i = 0; i < 600 && !scene.Game()->canMove; ++i) scene.Frames(1);
        window = engine::FindObjectOfType<UpgradesUIScreen>();
        ASSERT_NE(window, nullptr);
    }
    // Throws when the window has no button of this type. The return is a reference, so there is no
    // null to hand back, and the test framework reports the exception as a failure.
    UpgradeButtonComponent& ButtonOf(EUpgrade type) const {
        for (const auto& ref : window->UpgradeComponents())
            if (ref->Type == type) return *ref;
        throw std::logic_error("no button");
    }
    // Presses and releases in two separate frames, with the same pointer id and at the same point,
    // so the input system sees one complete tap. The centre is read once, before the press, so the
    // button should be at rest by then.
    void Tap(const engine::Button& button) {
        const engine::Vector2 at =
            button.GetGameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().Center();
        scene.Frames(1, [&] { scene.Input().TouchDown(7, at); });
        scene.Frames(1, [&] { scene.Input().TouchUp(7, at); });
    }
    std::string Stored() { return scene.Store().GetString(TutorialDataController::saveKey); }

    GameScene scene;
    UpgradesUIScreen* window = nullptr;
};

TEST_F(GuidedPurchaseTest, ThePadTheHintedPurchaseAndTheCloseLeadOnToTheMap) {
    GameData& game = *scene.Game();
    TutorialArrowComponent& arrow = *game.tutorialArrowComponent;
    ASSERT_EQ(arrow.Target(), game.upgradeComponent->GetTransform()) << "the arrow leads to the pad";
    // Starting from nothing means that whatever the player holds later came from the step's grant.
    scene.Player()->SetMoney(0);
    engine::Transform* pad = game.upgradeComponent->GetTransform();
    // Sets the vehicle beside the pad's centre, 1.2 on both axes or about 1.7 units away, so the
    // zone itself has to notice it and open the window.
    scene.Vehicle()->GetTransform()->SetPosition(pad->GetPosition() + engine::Vector3(1.2f, 0.0f, 1.2f));
    for (int i = 0; i < 90 && !window->IsOpen(); ++i) scene.Frames(1);
    ASSERT_TRUE(window->IsOpen());
    // Lets the opening window settle before positions are read and a tap is aimed from them.
    scene.Frames(15);
    EXPECT_EQ(window->CurrentHolder(), EUpgradeButton::Car);
    ASSERT_EQ(ShownHints(*window).size(), 1u);
    const int32_t granted = scene.Player()->GetMoney();
    EXPECT_GT(granted, 0) << "money to pay for the guided purchase";
    EXPECT_TRUE(ButtonOf(EUpgrade::PlayerSpeed).Button->IsInteractable());

    // The hint stands over the speed card's buy button.
    const auto* hint =
        window->tutorialSteps[static_cast<size_t>(ShownHints(*window)[0])]->GetComponent<engine::RectTransform>();
    const engine::UiRect buy =
        ButtonOf(EUpgrade::PlayerSpeed).Button->GetGameObject()->GetComponent<engine::RectTransform>()->GetScreenRect();
    // The limit scales with the button: for a button 100 high, the two centres must be less than
    // 150 apart.
    EXPECT_LT(glm::distance(hint->GetScreenRect().Center(), buy.Center()), buy.height * 1.5f);

    // One tap drives the whole chain. The purchase, the cleared hint, the stored node and the
    // freed vehicle are checked right after its two frames, while the window itself gets 20 more
    // frames to shrink away.
    Tap(*ButtonOf(EUpgrade::PlayerSpeed).Button);
    EXPECT_EQ(scene.Player()->upgradesData->GetLevel(EUpgrade::PlayerSpeed), 1) << "the tap bought it";
    EXPECT_TRUE(ShownHints(*window).empty());
    EXPECT_NE(Stored().find("tutorialUpgrades"), std::string::npos) << Stored();
    EXPECT_TRUE(game.canMove) << "the window let the vehicle go";
    scene.Frames(20);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(arrow.GetGameObject()->IsActiveSelf());
    EXPECT_EQ(arrow.Target(), game.mapComponent->GetTransform()) << "on to the map";
}

}  // namespace
