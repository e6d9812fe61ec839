// The upgrade zone and its window in the shipped game scene: parking and
// opening, presses through the player's input path, what a purchase takes,
// sends and changes, and what the window shows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "components/FactoryComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "components/UpgradeButtonComponent.h"
#include "components/UpgradeComponent.h"
#include "engine/log/LogCapture.h"
#include "engine/render/CameraRig.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"
#include "support/GameScene.h"
#include "model/UpgradeConfig.h"
#include "services/Analytics.h"
#include "support/ParamName.h"
#include "systems/CylinderSystem.h"
#include "systems/FactoryGrassSystem.h"
#include "systems/PlayerMovementSystem.h"
#include "systems/UpgradesSystem.h"
#include "ui/UpgradesUIScreen.h"

namespace verdant::test {
namespace {

// Tap sends the same id down and up, so that the two belong to one touch.
constexpr int kPadFinger = 7;

// Every test begins with the scene loaded, the vehicle free to move and the window closed. A
// failed ASSERT in SetUp keeps the test body from running.
class UpgradesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        scene.Frames(3);
        // Waits for the scene to let the vehicle move, but for 600 frames at most, so a scene that
        // never gets there fails at the ASSERT below instead of hanging.
        for (int i = 0; i < 600 && !scene.Game()->canMove; ++i) scene.Frames(1);
        ASSERT_TRUE(scene.Game()->canMove);
        system = scene.GetBootstrap()->GetSystem<UpgradesSystem>();
        ASSERT_NE(system, nullptr);
        window = engine::FindObjectOfType<UpgradesUIScreen>();
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(window->IsOpen()) << "the window starts closed";
        // Subscribed once the scene is running, so upgraded and zoneEntries count just what the
        // test itself causes.
        watching.Add(scene.Game()->actions.OnUpgraded.Subscribe([this](EUpgrade type) { upgraded.push_back(type); }));
        watching.Add(scene.Game()->actions.OnPlayerInUpgradeZone.Subscribe([this] { ++zoneEntries; }));
    }

    // Passes over empty references and returns null when the window has no button for the type.
    UpgradeButtonComponent* ButtonOf(EUpgrade type) const {
        for (const auto& ref : window->UpgradeComponents())
            if (ref && ref->Type == type) return ref.Get();
        return nullptr;
    }
    // Needs a config for the type, since the pointer is dereferenced at once.
    const UpgradeConfig& Config(EUpgrade type) const { return *system->ConfigFor(type); }
    int32_t Level(EUpgrade type) const { return scene.Player()->upgradesData->GetLevel(type); }
    // The price of the next level, looked up by the current one. It changes with each purchase, so
    // a test that needs the price paid must read it beforehand.
    int32_t Price(EUpgrade type) const { return Config(type).GetPrice(Level(type)); }

    // Drives (teleports) into the zone and waits for the window.
    void EnterZone() {
        engine::Transform* zone = scene.Game()->upgradeComponent->GetTransform();
        // Set off from the zone's origin, so the vehicle still has to be brought to the parking
        // spot.
        scene.Vehicle()->GetTransform()->SetPosition(zone->GetPosition() + engine::Vector3(1.2f, 0.0f, 1.2f));
        // Parked and open are awaited together, for 90 frames at most. The extra frames after that
        // let the window reach its full size, because Tap aims at the buttons' places on the
        // screen.
        for (int i = 0; i < 90 && !(system->IsParked() && window->IsOpen()); ++i) scene.Frames(1);
        ASSERT_TRUE(window->IsOpen());
        scene.Frames(15);  // the pop-in
    }
    // A finger down on the button's middle and up again, as a tap arrives.
    void Tap(const engine::Button& button) {
        auto* rect = button.GetGameObject()->GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        // Taken once before the finger goes down, so the release lands on the same point even if
        // the button moves in between.
        const engine::Vector2 at = rect->GetScreenRect().Center();
        // Down and up go into separate frames, so the input path sees a press and then a release.
        scene.Frames(1, [&] { scene.Input().TouchDown(kPadFinger, at); });
        scene.Frames(1, [&] { scene.Input().TouchUp(kPadFinger, at); });
    }
    // Brings the button's tab forward and taps its buy button.
    void Buy(EUpgrade type) {
        UpgradeButtonComponent* c = ButtonOf(type);
        ASSERT_NE(c, nullptr);
        // Looks for the page that contains the button. If another tab is in front, this page's tab
        // is tapped first, as a player would have to do.
        for (const UpgradeHolder& h : window->holders)
            if (c->GetTransform()->IsChildOf(*h.Object->GetTransform()) && window->CurrentHolder() != h.Type)
                Tap(*h.Button);
        // Tapped whether or not the button can be pressed, so the tests for refused purchases go
        // through the same path.
        Tap(*c->Button);
    }
    // Reads the file afresh on every call and returns the event names in the order of their lines.
    // A file that cannot be opened gives an empty list.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        std::ifstream in(scene.DataFolder() / std::string(Analytics::kEventsFileName));
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find("\"event\":");
            if (at == std::string::npos) continue;
            // The marker is 8 characters long, so the search for the opening quote starts right
            // behind its colon. In "event":"abc2" the quotes around the value are at 8 and 13, and
            // 13 - 8 - 1 = 4 characters are taken.
            const auto open = line.find('"', at + 8);
            names.push_back(line.substr(open + 1, line.find('"', open + 1) - open - 1));
        }
        return names;
    }
    // Compares whole names, so a longer name that merely starts the same does not count.
    bool Sent(const std::string& name) const {
        for (const std::string& e : Events())
            if (e == name) return true;
        return false;
    }

    GameScene scene;
    UpgradesSystem* system = nullptr;
    UpgradesUIScreen* window = nullptr;
    std::vector<EUpgrade> upgraded;
    int zoneEntries = 0;
    // Declared last and so destroyed first, while the scene it listens to and the members its
    // callbacks write to still exist.
    engine::SubscriptionList watching;
};

TEST_F(UpgradesTest, DrivingInParksOpensAndSwingsTheCameraAndClosingFreesTheVehicle) {
    engine::CameraRig* rig = system->Dock().FollowCamera();
    ASSERT_NE(rig, nullptr);
    EXPECT_FLOAT_EQ(rig->GetCameraDistance(), system->defaultDistance) << "the driving view is the scene's own";
    EnterZone();
    EXPECT_EQ(zoneEntries, 1);
    EXPECT_FALSE(scene.Game()->canMove);
    EXPECT_FLOAT_EQ(rig->GetCameraDistance(), system->upgradeDistance);
    // The marker where the vehicle is parked. EnterZone put it down elsewhere, so being here shows
    // that it was moved.
    const engine::Vector3 spot = scene.Game()->upgradeComponent->PlayerPos->GetPosition();
    EXPECT_NEAR(scene.Vehicle()->GetTransform()->GetPosition().x, spot.x, 0.05f);
    EXPECT_NEAR(scene.Vehicle()->GetTransform()->GetPosition().z, spot.z, 0.05f);
    EXPECT_NEAR(window->upgradesWindow->GetTransform()->GetLocalScale().x, 1.0f, 1e-4f) << "popped in";

    // Tap runs just two frames, so the vehicle and the camera must be released with the press
    // itself and not when the window has finished closing.
    Tap(*window->closeButton);
    EXPECT_TRUE(scene.Game()->canMove) << "freed as the window starts to shrink";
    EXPECT_FLOAT_EQ(rig->GetCameraDistance(), system->defaultDistance);
    scene.Frames(20);
    EXPECT_FALSE(window->IsOpen());
    // Still inside the trigger: no new entry, the window stays closed.
    scene.Frames(30);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(zoneEntries, 1);
}

// effect tells whether the vehicle's upgrade effect must play, and log is the beginning of the
// line the purchase must write, without its value.
struct KindCase {
    const char* name;
    EUpgrade type;
    bool effect;
    const char* log;
};

class UpgradeKindTest : public UpgradesTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(UpgradeKindTest, ExactMoneyBuysOneLevelSendsTheFirstEventAndChangesItsValueAtOnce) {
    const KindCase& kind = GetParam();
    EnterZone();
    const int32_t price = Price(kind.type);
    scene.Player()->SetMoney(price);
    // The money was set while the window was already open, so the buttons are brought up to date
    // before the press.
    system->UpdateWindow();
    ASSERT_TRUE(ButtonOf(kind.type)->Button->GetInteractable());
    // These four are read before the purchase, so that the switch below can show the direction of
    // the change as well as the new value.
    const float speedBefore = scene.GetBootstrap()->GetSystem<PlayerMovementSystem>()->speedModifier;
    const int32_t capacityBefore = scene.Vehicle()->StackComponent()->Capacity();
    const float intervalBefore = scene.GetBootstrap()->GetSystem<FactoryGrassSystem>()->ProductionInterval();
    const float sizeBefore = scene.GetBootstrap()->GetSystem<CylinderSystem>()->sizeModifier;
    // Created just before the purchase, so that lines logged earlier cannot satisfy the check.
    engine::LogCapture log;

    Buy(kind.type);

    EXPECT_EQ(scene.Player()->GetMoney(), 0) << "money exactly the price leaves none";
    EXPECT_EQ(Level(kind.type), 1);
    ASSERT_EQ(upgraded.size(), 1u);
    EXPECT_EQ(upgraded[0], kind.type);
    std::string key;
    // The key is taken from the system's own table. A type without an entry leaves it empty and
    // stops the test at the ASSERT below.
    for (const AnalyticsInfo& info : system->analyticsInfos)
        if (info.Type == kind.type) key = info.EventKey;
    ASSERT_FALSE(key.empty());
    EXPECT_TRUE(Sent(key + "2")) << "the first purchase sends its key followed by 2";
    EXPECT_EQ(scene.Vehicle()->UpgradeEffect()->IsPlaying(), kind.effect);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, kind.log)) << kind.log;
    EXPECT_EQ(ButtonOf(kind.type)->LevelText->GetText(), "1");
    // After the purchase the button must show the price of the level that follows, not the one
    // just paid.
    EXPECT_EQ(ButtonOf(kind.type)->PriceText->GetText(), std::to_string(Config(kind.type).GetPrice(1)));

    const float value = Config(kind.type).GetValue(1);
    // Each value is read from the system or component that works with it, which shows that the
    // purchase arrived there and not just in the saved data.
    switch (kind.type) {
        case EUpgrade::PlayerSpeed:
            EXPECT_FLOAT_EQ(scene.GetBootstrap()->GetSystem<PlayerMovementSystem>()->speedModifier, value);
            EXPECT_GT(value, speedBefore);
            break;
        case EUpgrade::PlayerStack:
            EXPECT_EQ(scene.Vehicle()->StackComponent()->Capacity(), static_cast<int32_t>(value));
            EXPECT_GT(static_cast<int32_t>(value), capacityBefore);
            EXPECT_EQ(scene.Game()->factoryComponent->StackComponent()->Capacity(), static_cast<int32_t>(value))
                << "the factory's stack grows with the vehicle's";
            break;
        case EUpgrade::CylinderSize:
            EXPECT_FLOAT_EQ(scene.GetBootstrap()->GetSystem<CylinderSystem>()->sizeModifier, value);
            EXPECT_GT(value, sizeBefore);
            break;
        // No value is compared for the power; its log line was checked above.
        case EUpgrade::CylinderPower:
            break;
        case EUpgrade::FactorySpeed:
            // A faster factory means a shorter interval, so the comparison runs the other way from
            // the rest.
            EXPECT_LT(scene.GetBootstrap()->GetSystem<FactoryGrassSystem>()->ProductionInterval(), intervalBefore);
            break;
    }
    // Saved: a second launch has the level and the money.
    std::string error;
    // The checks after this go through scene.Player() again. system and window were looked up for
    // the first launch and are not used any more.
    ASSERT_TRUE(scene.Relaunch(error)) << error;
    scene.Frames(3);
    ASSERT_NE(scene.Player(), nullptr);
    EXPECT_EQ(scene.Player()->upgradesData->GetLevel(kind.type), 1);
    EXPECT_EQ(scene.Player()->GetMoney(), 0);
}

// The factory's speed is the one kind that must not play the effect on the vehicle.
INSTANTIATE_TEST_SUITE_P(Kinds, UpgradeKindTest,
                         ::testing::Values(KindCase{"Speed", EUpgrade::PlayerSpeed, true, "Player Speed: "},
                                           KindCase{"Capacity", EUpgrade::PlayerStack, true, "Player Capacity: "},
                                           KindCase{"RollerSize", EUpgrade::CylinderSize, true, "Cylinder size: "},
                                           KindCase{"RollerPower", EUpgrade::CylinderPower, true, "Cylinder power: "},
                                           KindCase{"FactorySpeed", EUpgrade::FactorySpeed, false,
                                                    "ProductionDelay: "}),
                         verdant::test::ParamName{});

TEST_F(UpgradesTest, APressWhileShortOfMoneyDoesNothingAndSendsNothing) {
    EnterZone();
    const int32_t price = Price(EUpgrade::PlayerSpeed);
    // One short of the price is the closest sum that must still be refused.
    scene.Player()->SetMoney(price - 1);
    system->UpdateWindow();
    UpgradeButtonComponent* speed = ButtonOf(EUpgrade::PlayerSpeed);
    EXPECT_FALSE(speed->Button->GetInteractable());
    EXPECT_EQ(speed->Button->GetGameObject()->GetComponent<engine::Image>()->GetMaterial().Get(),
              speed->GrayMaterial.Get())
        << "greyed out";
    // Counted after the window has opened, so events sent up to then do not matter.
    const size_t eventsBefore = Events().size();
    Buy(EUpgrade::PlayerSpeed);
    system->Upgrade(EUpgrade::PlayerSpeed);  // the handler itself refuses too
    EXPECT_EQ(scene.Player()->GetMoney(), price - 1);
    EXPECT_EQ(Level(EUpgrade::PlayerSpeed), 0);
    EXPECT_TRUE(upgraded.empty());
    EXPECT_EQ(Events().size(), eventsBefore);
    EXPECT_FALSE(scene.Vehicle()->UpgradeEffect()->IsPlaying());
}

TEST_F(UpgradesTest, TheLastLevelShowsMaxAndIsNotSoldAnyMore) {
    const EUpgrade type = EUpgrade::CylinderPower;
    const int32_t maxLevel = Config(type).MaxLevel();
    // Levels count from 0, so the last one is MaxLevel() - 1. With a MaxLevel() of 5, three levels
    // are added here, and the single purchase below goes from 3 to 4, the last.
    for (int32_t i = 0; i < maxLevel - 2; ++i) scene.Player()->upgradesData->AddLevel(type);
    scene.Player()->SetMoney(PlayerData::kMaxMoney);
    EnterZone();
    UpgradeButtonComponent* power = ButtonOf(type);
    EXPECT_FALSE(power->MaxObject->IsActiveSelf()) << "one below the last level is still for sale";
    EXPECT_TRUE(power->Button->GetInteractable());

    Buy(type);
    EXPECT_EQ(Level(type), maxLevel - 1);
    EXPECT_TRUE(power->MaxObject->IsActiveSelf());
    EXPECT_FALSE(power->Button->GetInteractable());
    EXPECT_FALSE(system->CheckOpportunityToBuy(type, false));
    // Read after the last valid purchase; neither the tap nor the direct call may take anything
    // from it.
    const int32_t money = scene.Player()->GetMoney();
    Buy(type);
    system->Upgrade(type);
    EXPECT_EQ(Level(type), maxLevel - 1);
    EXPECT_EQ(scene.Player()->GetMoney(), money);
    EXPECT_EQ(upgraded.size(), 1u);
}

TEST_F(UpgradesTest, APurchaseRefreshesEveryButton) {
    EnterZone();
    // Enough for either the speed or the capacity, not for both.
    scene.Player()->SetMoney(Price(EUpgrade::PlayerSpeed) + Price(EUpgrade::PlayerStack) - 1);
    system->UpdateWindow();
    ASSERT_TRUE(ButtonOf(EUpgrade::PlayerStack)->Button->GetInteractable());
    // With prices of 10 and 20 the player would hold 29: the speed leaves 19, one short of the
    // capacity.
    Buy(EUpgrade::PlayerSpeed);
    EXPECT_EQ(Level(EUpgrade::PlayerSpeed), 1);
    EXPECT_FALSE(ButtonOf(EUpgrade::PlayerStack)->Button->GetInteractable()) << "greyed out at once";
    for (const auto& ref : window->UpgradeComponents()) {
        SCOPED_TRACE(ref->GetGameObject()->GetName());
        // The expected state is asked from the system for each button, so the check holds whatever
        // the prices are.
        EXPECT_EQ(ref->Button->GetInteractable(), system->CheckOpportunityToBuy(ref->Type, false));
        EXPECT_EQ(ref->PriceText->GetText(), std::to_string(Price(ref->Type)));
    }
}

TEST_F(UpgradesTest, TheBarChangesColourEveryFiveLevelsAndJumpsAtBlockStartsAndAtTheMax) {
    UpgradeButtonComponent* c = ButtonOf(EUpgrade::PlayerSpeed);
    const ProgressSliderBar& bar = c->ProgressSlider;
    // The table below goes up to back = 1, and the fill uses the sprite after it, so indexes 0 to
    // 2 are needed.
    ASSERT_GE(bar.Sprites.size(), 3u);
    struct Step {
        int32_t level;
        bool max;
        size_t back;
        float target;
        bool jump;
    };
    // back is level / 5 and target is level % 5: level 7 gives sprite 1 behind, sprite 2 in the
    // fill and a value of 2. At the max the bar is full at 5 whatever the level. The order
    // matters, as each tween starts from the value the step before it left, so level 6 starts from
    // the 0 that level 5 jumped to.
    const Step steps[] = {{0, false, 0, 0, true},  {1, false, 0, 1, false}, {2, false, 0, 2, false},
                          {3, false, 0, 3, false}, {4, false, 0, 4, false}, {5, false, 1, 0, true},
                          {6, false, 1, 1, false}, {7, false, 1, 2, false}, {9, true, 1, 5, true},
                          {6, true, 1, 5, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level) + (s.max ? " at the max" : ""));
        const float before = bar.Slider->GetValue();
        c->SetSlider(s.level, s.max);
        EXPECT_EQ(bar.Background->GetSprite().Get(), bar.Sprites[s.back].Get());
        EXPECT_EQ(bar.Fill->GetSprite().Get(), bar.Sprites[s.back + 1].Get());
        if (s.jump) {
            EXPECT_FLOAT_EQ(bar.Slider->GetValue(), s.target) << "a jump";
        } else {
            EXPECT_FLOAT_EQ(bar.Slider->GetValue(), before) << "a tween, not a jump";
            // Two frames in, the bar must have left its old value and come closer to the target.
            scene.Frames(2);
            EXPECT_GT(std::abs(bar.Slider->GetValue() - before), 0.0f);
            EXPECT_LT(std::abs(bar.Slider->GetValue() - s.target), std::abs(s.target - before));
        }
        scene.Frames(7);  // 0.1 s and a frame
        EXPECT_FLOAT_EQ(bar.Slider->GetValue(), s.target);
    }
}

TEST_F(UpgradesTest, TabsBringTheirPageForwardAndHideTheirOwnButton) {
    EnterZone();
    ASSERT_EQ(window->holders.size(), 3u);
    EXPECT_EQ(window->CurrentHolder(), EUpgradeButton::Factory) << "the window opens on the factory tab";
    // No tab follows itself here, counting the factory tab the window opens on, because the button
    // of the tab in front is hidden and could not be tapped.
    const EUpgradeButton order[] = {EUpgradeButton::Car, EUpgradeButton::Grass, EUpgradeButton::Factory,
                                    EUpgradeButton::Grass};
    for (EUpgradeButton tab : order) {
        for (const UpgradeHolder& h : window->holders)
            if (h.Type == tab) Tap(*h.Button);
        for (const UpgradeHolder& h : window->holders) {
            const engine::Transform* page = h.Object->GetTransform();
            if (h.Type == tab) {
                // The last sibling is drawn on top of the others, so being in front means having
                // the highest index.
                EXPECT_EQ(page->GetSiblingIndex(), page->GetParent()->ChildCount() - 1) << "in front";
                EXPECT_FALSE(h.Button->GetGameObject()->IsActiveSelf());
            } else {
                EXPECT_TRUE(h.Button->GetGameObject()->IsActiveSelf());
            }
        }
        EXPECT_EQ(window->CurrentHolder(), tab);
    }
    // The tab already in front stays in front, its button hidden.
    window->SwitchHolders(EUpgradeButton::Grass);
    for (const UpgradeHolder& h : window->holders)
        if (h.Type == EUpgradeButton::Grass) {
            EXPECT_EQ(h.Object->GetTransform()->GetSiblingIndex(), 2);
            EXPECT_FALSE(h.Button->GetGameObject()->IsActiveSelf());
        }
}

TEST_F(UpgradesTest, TutorialHintsShowOneAtATimeAndAnIndexOutsideHidesAll) {
    const auto& hints = window->tutorialSteps;
    ASSERT_EQ(hints.size(), 5u) << "one hint per upgrade";
    const int32_t count = static_cast<int32_t>(hints.size());
    // The indexes just outside, 5 and -1, come after 0 has shown a hint, so hiding it is really
    // put to the test. The final 4 shows that a valid index works again afterwards.
    for (int32_t index : {2, 0, count, -1, 10, 4}) {
        SCOPED_TRACE(index);
        window->SetTutorialStep(index);
        for (int32_t i = 0; i < count; ++i) EXPECT_EQ(hints[static_cast<size_t>(i)]->IsActiveSelf(), i == index);
    }
}

TEST_F(UpgradesTest, HideAnnouncesTheCloseAtOnceAndAShowDuringTheShrinkKeepsItOpen) {
    int closes = 0;
    const engine::ScopedSubscription counting = window->OnClickCloseAction.Subscribe([&] { ++closes; });
    window->Show();
    scene.Frames(20);
    // The close is announced within the call, while IsOpen() stays true until the shrink has
    // ended.
    window->Hide(true);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window->IsOpen()) << "open while it shrinks";
    scene.Frames(3);
    window->Show();
    // Longer than the 20 frames in which a close finishes in the parking test, so a shrink left
    // running would have closed the window by now.
    scene.Frames(30);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_NEAR(window->upgradesWindow->GetTransform()->GetLocalScale().x, 1.0f, 1e-4f);

    bool done = false;
    // With false the window is closed, and the callback has run, within two frames. The close is
    // announced just as it is with true.
    window->Hide(false, [&] { done = true; });
    EXPECT_EQ(closes, 2);
    scene.Frames(2);
    EXPECT_TRUE(done);
    EXPECT_FALSE(window->IsOpen());
}

}  // namespace
}  // namespace verdant::test
