/*
 * Checks the game's event hub: each raise calls the subscribers of its own event before it
 * returns, with the argument it was given and in the order they subscribed. A recorder turns the
 * calls into text, so one list can show both what arrived and that nothing else did. The other
 * tests subscribe directly and cover raising with no listener, a listener that removes itself
 * during a raise, and several listeners that pick out the upgrade kinds they care about.
 */
#include "engine/core/Event.h"
#include "model/GameActions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

// Every event of the hub logs "<event>(<argument>)" into one list.
struct ActionRecorder {
    std::vector<std::string> seen;

    // The callbacks capture this, so a recorder must stay at its address for as long as it is
    // subscribed.
    explicit ActionRecorder(GameActions& a) {
        subscriptions.Add(a.OnUpgraded.Subscribe([this](EUpgrade t) { Add("OnUpgraded", engine::EnumName(t)); }));
        subscriptions.Add(a.OnPlayerInFactoryZone.Subscribe([this] { Add("OnPlayerInFactoryZone"); }));
        subscriptions.Add(a.OnPlayerInUpgradeZone.Subscribe([this] { Add("OnPlayerInUpgradeZone"); }));
        subscriptions.Add(a.OnPlayerInMapZone.Subscribe([this] { Add("OnPlayerInMapZone"); }));
        subscriptions.Add(a.OnAddMoney.Subscribe([this](int32_t v) { Add("OnAddMoney", std::to_string(v)); }));
        subscriptions.Add(a.OnCreateFlyingMoney.Subscribe(
            [this](engine::Transform* t) { Add("OnCreateFlyingMoney", t ? t->GetGameObject()->GetName() : "null"); }));
        subscriptions.Add(a.OnGrassInteract.Subscribe([this] { Add("OnGrassInteract"); }));
        // The point is only tested for null and never read, so no real component is needed.
        subscriptions.Add(a.OnFlowerCreate.Subscribe(
            [this](GrassPointComponent* p) { Add("OnFlowerCreate", p ? "point" : "null"); }));
        subscriptions.Add(a.OnLevelNeedChange.Subscribe([this] { Add("OnLevelNeedChange"); }));
        subscriptions.Add(a.OnLevelChanged.Subscribe([this] { Add("OnLevelChanged"); }));
        subscriptions.Add(a.OnStarGiven.Subscribe([this](int32_t i) { Add("OnStarGiven", std::to_string(i)); }));
    }
    void Add(const std::string& event, const std::string& argument = "") {
        // Events without an argument use the empty default and come out as, for example,
        // "OnGrassInteract()".
        seen.push_back(event + "(" + argument + ")");
    }
    // Declared after the list of strings and so destroyed before it, while the place the callbacks
    // write to still exists.
    engine::SubscriptionList subscriptions;
};

TEST(GameActions, EachRaiseReachesItsOwnEventWithItsArgument) {
    // The flying money case needs a real transform, and thus a game object, so this test sets up
    // an engine; the others do without.
    engine::Engine engine;
    engine::GameObject* point = engine::CreateGameObject("Point");
    GameActions actions;
    ActionRecorder recorder(actions);

    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { actions.Upgraded(EUpgrade::CylinderSize); }, "OnUpgraded(CylinderSize)"},
        {[&] { actions.PlayerInFactoryZone(); }, "OnPlayerInFactoryZone()"},
        {[&] { actions.PlayerInUpgradeZone(); }, "OnPlayerInUpgradeZone()"},
        {[&] { actions.PlayerInMapZone(); }, "OnPlayerInMapZone()"},
        {[&] { actions.AddMoney(250); }, "OnAddMoney(250)"},
        {[&] { actions.CreateFlyingMoney(point->GetTransform()); }, "OnCreateFlyingMoney(Point)"},
        {[&] { actions.GrassInteract(); }, "OnGrassInteract()"},
        {[&] { actions.FlowerCreate(nullptr); }, "OnFlowerCreate(null)"},
        {[&] { actions.LevelNeedChange(); }, "OnLevelNeedChange()"},
        {[&] { actions.LevelChanged(); }, "OnLevelChanged()"},
        {[&] { actions.StarGiven(2); }, "OnStarGiven(2)"},
    };
    for (const auto& [raise, expected] : cases) {
        // The list is emptied before each raise and then compared whole, so a raise that also
        // reached a second event, or reached its own twice, would fail.
        recorder.seen.clear();
        raise();
        EXPECT_EQ(recorder.seen, std::vector<std::string>{expected});
    }
}

// Null pointers are passed along as they are, and with nobody listening nothing looks at them.
TEST(GameActions, RaisingWithoutSubscribersDoesNothing) {
    GameActions actions;
    actions.Upgraded(EUpgrade::PlayerSpeed);
    actions.AddMoney(1);
    actions.CreateFlyingMoney(nullptr);
    actions.FlowerCreate(nullptr);
    actions.StarGiven(0);
    actions.LevelChanged();
    EXPECT_FALSE(actions.OnStarGiven.HasSubscribers());
}

TEST(GameActions, ListenersRunInSubscriptionOrderAndMaySelfUnsubscribe) {
    engine::SubscriptionList subscriptions;
    GameActions actions;
    std::vector<std::string> seen;
    engine::ScopedSubscription tutorialStep;
    subscriptions.Add(actions.OnStarGiven.Subscribe([&](int32_t i) { seen.push_back("stars" + std::to_string(i)); }));
    tutorialStep = actions.OnStarGiven.Subscribe([&](int32_t i) {
        // The entry is recorded before the reset, so the callback touches nothing of its own once
        // its subscription has ended.
        seen.push_back("step" + std::to_string(i));
        tutorialStep.Reset();
    });
    subscriptions.Add(actions.OnStarGiven.Subscribe([&](int32_t i) { seen.push_back("panel" + std::to_string(i)); }));

    actions.StarGiven(0);
    actions.StarGiven(1);
    // The first raise reaches all three; the step removes itself midway and the panel after it is
    // not skipped. The second raise reaches the two that remain.
    EXPECT_EQ(seen, (std::vector<std::string>{"stars0", "step0", "panel0", "stars1", "panel1"}));
    tutorialStep.Reset();  // not subscribed any more: nothing happens
    EXPECT_EQ(actions.OnStarGiven.SubscriberCount(), 2u);
}

TEST(GameActions, UpgradedReachesEveryListenerForEveryKind) {
    engine::SubscriptionList subscriptions;
    GameActions actions;
    std::vector<EUpgrade> speed, stack, cylinder, factory;
    subscriptions.Add(actions.OnUpgraded.Subscribe([&](EUpgrade t) {
        if (t == EUpgrade::PlayerSpeed) speed.push_back(t);
    }));
    subscriptions.Add(actions.OnUpgraded.Subscribe([&](EUpgrade t) {
        if (t == EUpgrade::PlayerStack) stack.push_back(t);
    }));
    subscriptions.Add(actions.OnUpgraded.Subscribe([&](EUpgrade t) {
        if (t == EUpgrade::CylinderSize || t == EUpgrade::CylinderPower) cylinder.push_back(t);
    }));
    int factoryCalls = 0;
    subscriptions.Add(actions.OnUpgraded.Subscribe([&](EUpgrade t) {
        // Counted ahead of the filter, so the total shows that this listener was called for all
        // five kinds, not just for the two it keeps.
        ++factoryCalls;
        if (t == EUpgrade::FactorySpeed || t == EUpgrade::PlayerStack) factory.push_back(t);
    }));
    for (EUpgrade t : {EUpgrade::PlayerSpeed, EUpgrade::PlayerStack, EUpgrade::CylinderSize, EUpgrade::CylinderPower,
                       EUpgrade::FactorySpeed})
        actions.Upgraded(t);
    EXPECT_EQ(factoryCalls, 5);
    EXPECT_EQ(speed, std::vector<EUpgrade>{EUpgrade::PlayerSpeed});
    EXPECT_EQ(stack, std::vector<EUpgrade>{EUpgrade::PlayerStack});
    EXPECT_EQ(cylinder, (std::vector<EUpgrade>{EUpgrade::CylinderSize, EUpgrade::CylinderPower}));
    // The order is that of the raises, in which PlayerStack comes second and FactorySpeed last,
    // and not that of the condition in the listener.
    EXPECT_EQ(factory, (std::vector<EUpgrade>{EUpgrade::PlayerStack, EUpgrade::FactorySpeed}));
}

}  // namespace
