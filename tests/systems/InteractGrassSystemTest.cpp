// Laying grass: bare and laid points, the empty stack, the complexity table
// and the roller's heat and spin.

#include <gtest/gtest.h>
#include "engine/core/Event.h"
#include "support/ParamName.h"

#include <string>
#include <vector>

#include "support/GrassTestScene.h"
#include "components/CylinderComponent.h"
#include "components/FactoryComponent.h"
#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "engine/scene/ObjectPool.h"
#include "engine/render/MeshRenderer.h"
#include "services/Haptics.h"
#include "systems/InteractGrassSystem.h"

using namespace grass_test;

namespace {

// Scene for touching grass points directly. It records the events a touch raises, in order, and
// counts saves from the moment the scene is ready.
struct InteractGrassTest : GrassScene {
    // Starts the scene, waits for the level to be in place and loads the
    // vehicle with `rolls`.
    void StartWithRolls(int rolls, const GrassSceneText& text = {}) {
        Start(text);
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks
        // can fail as a consequence.
        ASSERT_TRUE(StepUntil([this] { return game().canMove; }));
        for (int i = 0; i < rolls; ++i)
            vehicleStack().PushToStack(engine::ObjectPool::Spawn(*loader.FindTemplate("testRoll"), engine::Vector3(0),
                                                                 engine::IdentityRotation())
                                           ->GetComponent<StackItemComponent>());
        // Subscribed only once the level is in place, so events raised while it was being set up
        // do not enter the list.
        subscriptions.Add(game().actions.OnGrassInteract.Subscribe([this] { events.push_back("grass"); }));
        subscriptions.Add(game().actions.OnFlowerCreate.Subscribe(
            [this](GrassPointComponent* p) { events.push_back("flower " + std::to_string(p->Index())); }));
        subscriptions.Add(
            game().actions.OnCreateFlyingMoney.Subscribe([this](engine::Transform*) { events.push_back("money"); }));
        // Starting a level can save the record as well; taking the count here keeps those saves
        // out of NewSaves.
        saves = GrassTestPlayerInstaller::Saves();
    }
    // Dereferences without a check, so the key must belong to a point of the current level.
    GrassPointComponent& Point(int key) const { return *level()->Point(key); }
    // Hands the point to the system as a collision would, with no vehicle movement, so several
    // touches can fall within one frame.
    void Touch(int key) { system<InteractGrassSystem>().GrassInteract(Point(key).GetTransform()); }
    bool Saved(int key) const { return record().levelsData->GetPointsData(0).GetPointData(key); }
    int NewSaves() const { return GrassTestPlayerInstaller::Saves() - saves; }
    bool Spinning() const { return vehicle().CylinderComponent()->IsRotating(); }
    float HotLevel() const {
        return vehicle().CylinderComponent()->RollerRenderer()->GetMaterial().GetFloat(
            engine::render::PropertyId::Of("_Hotlevel"));
    }
    std::vector<std::string> events;
    int saves = 0;
    // Declared last and so destroyed first: the handlers are gone before the event list they write
    // to.
    engine::SubscriptionList subscriptions;
};

TEST_F(InteractGrassTest, ABarePointIsLaidSavedPaidAndUsesUpOneRoll) {
    StartWithRolls(3);
    const int haptics = Haptics::PlayedCount();
    Touch(1);
    EXPECT_EQ(Haptics::PlayedCount(), haptics + 1) << "a light impact per laid point";
    EXPECT_TRUE(Point(1).Filled());
    EXPECT_TRUE(Saved(1));
    EXPECT_EQ(NewSaves(), 1);
    // The order matters too: the grass event comes first, then the flower for this point, then the
    // money.
    EXPECT_EQ(events, (std::vector<std::string>{"grass", "flower 1", "money"}));
    EXPECT_EQ(vehicleStack().ItemsCount(), 2);
    EXPECT_TRUE(Spinning());
}

TEST_F(InteractGrassTest, TheUsedRollShrinksAwayBackIntoThePool) {
    StartWithRolls(1);
    // Taken before the touch, which removes the roll from the stack. The pointer stays good
    // because the roll goes back to the pool instead of being destroyed.
    StackItemComponent* roll = vehicleStack().Peek();
    Touch(0);
    Step(15);
    EXPECT_FALSE(roll->GetGameObject()->IsActiveSelf());
    EXPECT_GE(engine::ObjectPool::ForTemplate(*loader.FindTemplate("testRoll")).RestingCount(), 1);
}

TEST_F(InteractGrassTest, ALaidPointSpinsTheRollerButLaysPaysAndSavesNothing) {
    StartWithRolls(3);
    Touch(1);
    events.clear();
    // The roller stops 0.2 s after the last point. 20 steps are 0.4 s, so any spin seen after the
    // second touch was started by it.
    Step(20);
    ASSERT_FALSE(Spinning());
    const int before = GrassTestPlayerInstaller::Saves();
    Touch(1);
    EXPECT_TRUE(Spinning());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(GrassTestPlayerInstaller::Saves(), before);
    // Still two from the first touch: 3 - 1, with nothing taken by the second.
    EXPECT_EQ(vehicleStack().ItemsCount(), 2);
}

TEST_F(InteractGrassTest, WithAnEmptyStackNothingIsLaidAndTheRollerStaysStill) {
    StartWithRolls(0);
    Touch(1);
    EXPECT_FALSE(Point(1).Filled());
    EXPECT_FALSE(Saved(1));
    EXPECT_FALSE(Spinning());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(NewSaves(), 0);
}

TEST_F(InteractGrassTest, TwoPointsInOneFrameUseTwoRollsAndTheSecondIsRefusedWhenTheFirstEmptiedTheStack) {
    StartWithRolls(2);
    Touch(0);
    Touch(1);
    EXPECT_TRUE(Point(0).Filled());
    EXPECT_TRUE(Point(1).Filled());
    EXPECT_EQ(vehicleStack().ItemsCount(), 0);
    Touch(2);
    EXPECT_FALSE(Point(2).Filled()) << "the stack was emptied by the second point";
    // Refusing the third point also turns drawing off and puts the speed factor back to 1.
    EXPECT_FALSE(game().canDraw);
    EXPECT_EQ(game().complexityModifier, 1.0f);
    Step(15);
    // With no rolls left the roller itself shrinks away, within the 0.3 s stepped above.
    EXPECT_NEAR(vehicle().CylinderComponent()->GetTransform()->GetLocalScale().x, 0.0f, 1e-5f);
}

// One row of the table: the roller's power level and the grass complexity go in, the speed factor
// and the heat come out.
struct ComplexityCase {
    const char* name;
    int power;
    int grass;
    float factor;
    float heat;
};

class ComplexityTable : public InteractGrassTest, public testing::WithParamInterface<ComplexityCase> {};

TEST_P(ComplexityTable, TheExcessOverTheRollerPowerPicksTheFactorAndTheHeat) {
    const ComplexityCase& c = GetParam();
    // The power is copied into the hook, which runs later, when the scene prepares its record. It
    // has to be set before StartWithRolls for the upgrades to count.
    GrassTestPlayerInstaller::Prepare() = [power = c.power](PlayerData& record) {
        for (int i = 0; i < power; ++i) record.upgradesData->AddLevel(EUpgrade::CylinderPower);
    };
    StartWithRolls(1);
    // No row expects -1, so a call that left the heat unwritten would fail the check below.
    float heat = -1.0f;
    system<InteractGrassSystem>().CalculateComplexityModifier(c.grass, heat);
    EXPECT_EQ(game().complexityModifier, c.factor);
    EXPECT_EQ(heat, c.heat);
}

// The excess is grass minus power. 2 - 2 = 0 and 1 - 3 = -2 both give factor 1 and no heat; 1 - 0
// = 1 gives 0.8, 4 - 2 = 2 gives 0.5, and 9 - 0 = 9 is held to the last entry, 0.3 with heat 3.
INSTANTIATE_TEST_SUITE_P(Cases, ComplexityTable,
                         testing::Values(ComplexityCase{"NoHarderThanThePower", 2, 2, 1.0f, 0.0f},
                                         ComplexityCase{"EasierThanThePower", 3, 1, 1.0f, 0.0f},
                                         ComplexityCase{"OneAbove", 0, 1, 0.8f, 1.0f},
                                         ComplexityCase{"TwoAbove", 2, 4, 0.5f, 2.0f},
                                         ComplexityCase{"BeyondTheTableUsesItsLastEntry", 0, 9, 0.3f, 3.0f}),
                         verdant::test::ParamName{});

TEST_F(InteractGrassTest, AHardPointHeatsAndSlowsUntilTheRollerCoolsASecondLater) {
    GrassSceneText text;
    // Points with an index above this get the high complexity, so -1 includes point 0.
    text.increaseIndex = -1;
    text.highComplexity = 3;  // every point: excess 3 over power 0
    StartWithRolls(3, text);
    Touch(0);
    EXPECT_EQ(game().complexityModifier, 0.3f);
    Step(45);
    EXPECT_NEAR(HotLevel(), 3.0f, 0.05f) << "heating over 1 s";
    EXPECT_EQ(game().complexityModifier, 0.3f);
    EXPECT_FALSE(Spinning()) << "the spin stops 0.2 s after the last point";
    // The steps before this reach 0.9 s and these reach 1.1 s, so the two checks of the factor lie
    // on either side of the one second.
    Step(10);
    EXPECT_EQ(game().complexityModifier, 1.0f) << "cooled: complexityModifiers[0]";
    // The factor returns at once on cooling, but the heat shown on the material fades, so it gets
    // another 1.1 s.
    Step(55);
    EXPECT_NEAR(HotLevel(), 0.0f, 1e-4f);
}

TEST_F(InteractGrassTest, SomethingThatIsNotAGrassPointIsIgnored) {
    StartWithRolls(2);
    // The factory has a transform but no grass point, and the next call has no transform at all.
    // Both must be dropped before the roller spins or a roll is used.
    system<InteractGrassSystem>().GrassInteract(factory().GetTransform());
    system<InteractGrassSystem>().GrassInteract(nullptr);
    EXPECT_FALSE(Spinning());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(vehicleStack().ItemsCount(), 2);
}

}  // namespace

TEST_F(InteractGrassTest, WithTheHapticsSwitchOffALaidPointPlaysNoHaptic) {
    StartWithRolls(3);
    Haptics::SetHapticsActive(false);
    const int haptics = Haptics::PlayedCount();
    Touch(1);
    Touch(2);
    EXPECT_TRUE(Point(2).Filled());
    // Both points are laid, so with the switch on the count would be two higher.
    EXPECT_EQ(Haptics::PlayedCount(), haptics);
    // The switch does not belong to the fixture, so it is turned back on for later tests in the
    // same process. The checks above are EXPECTs, which carry on after a failure, so this line is
    // still reached.
    Haptics::SetHapticsActive(true);
}
