// The factory: starting full, hand-overs, production timing, leaving in the
// middle, overlapping hand-overs and the upgrades.

#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "support/GrassTestScene.h"
#include "components/FactoryComponent.h"
#include "components/StackComponent.h"
#include "engine/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/ObjectPool.h"
#include "systems/FactoryGrassSystem.h"

using namespace grass_test;

namespace {

struct FactoryTest : GrassScene {
    // Pushes pooled rolls straight onto the vehicle's stack, past the factory, so its pile stays
    // at ten and a test can choose the free slots: Load(7) leaves three of ten.
    void Load(int rolls) {
        for (int i = 0; i < rolls; ++i)
            vehicleStack().PushToStack(engine::ObjectPool::Spawn(*loader.FindTemplate("testRoll"), engine::Vector3(0),
                                                                 engine::IdentityRotation())
                                           ->GetComponent<StackItemComponent>());
    }
    FactoryGrassSystem& sys() const { return system<FactoryGrassSystem>(); }
    // Calls the system directly instead of driving the vehicle onto the pad, so the first roll of
    // a hand-over has moved by the time this returns.
    void Enter() { sys().EnterFactoryZone(factory().GetTransform()); }
    void Exit() { sys().ExitFactoryZone(factory().GetTransform()); }
    // Rolls that are out of the pool (in a stack or flying).
    static int LiveRolls() {
        int n = 0;
        // The bool adds 0 or 1, so rolls resting inactive in the pool are not counted.
        for (auto* roll : engine::FindObjectsOfType<StackItemComponent>()) n += roll->GetGameObject()->IsActiveSelf();
        return n;
    }
};

TEST_F(FactoryTest, TheFactoryStartsFullAndGivesNothingUntilTheVehicleComes) {
    Start();
    EXPECT_EQ(factoryStack().ItemsCount(), factoryStack().Capacity());
    EXPECT_EQ(factoryStack().ItemsCount(), 10);
    // A step is 0.02 s, so this is 6 s, three production intervals of 2 s, in which a full factory
    // must not go past ten.
    Step(300);
    EXPECT_EQ(vehicleStack().ItemsCount(), 0);
    EXPECT_EQ(factoryStack().ItemsCount(), 10);
}

TEST_F(FactoryTest, EnteringWithThreeFreeSlotsMovesThreeRollsThreeHundredthsApartThenProductionResumes) {
    engine::SubscriptionList subscriptions;
    Start();
    Load(7);
    int zoneEvents = 0;
    subscriptions.Add(game().actions.OnPlayerInFactoryZone.Subscribe([&] { ++zoneEvents; }));
    Enter();
    EXPECT_EQ(zoneEvents, 1);
    EXPECT_EQ(vehicleStack().ItemsCount(), 8) << "the first roll moves at once";
    EXPECT_TRUE(sys().Paused());
    Step();
    EXPECT_EQ(vehicleStack().ItemsCount(), 8) << "0.02 s: the 0.03 s wait is not over";
    // The second step brings the time to 0.04 s, past the 0.03 s wait. Each further roll therefore
    // takes two steps: nine after two steps, ten after four.
    Step();
    EXPECT_EQ(vehicleStack().ItemsCount(), 9);
    Step(2);
    EXPECT_EQ(vehicleStack().ItemsCount(), 10);
    EXPECT_EQ(factoryStack().ItemsCount(), 7);
    // The hand-over stays paused for one more wait after its last roll, so production resumes only
    // here.
    Step(2);
    EXPECT_FALSE(sys().Paused()) << "the hand-over ended: production resumes";
    // 120 steps are 2.4 s, room for one interval of 2 s and a margin, but not for a second roll.
    EXPECT_TRUE(StepUntil([this] { return factoryStack().ItemsCount() == 8; }, 120))
        << "a full vehicle: the new roll goes to the factory";
}

TEST_F(FactoryTest, AFullVehicleGetsNothingAndProductionGoesOnAtOnce) {
    engine::SubscriptionList subscriptions;
    Start();
    Load(10);
    int zoneEvents = 0;
    subscriptions.Add(game().actions.OnPlayerInFactoryZone.Subscribe([&] { ++zoneEvents; }));
    Enter();
    EXPECT_EQ(zoneEvents, 1);
    // With no free slot there is nothing to hand over, so production is not paused even for a
    // moment, though the zone event still goes out.
    EXPECT_FALSE(sys().Paused());
    EXPECT_EQ(factoryStack().ItemsCount(), 10);
}

TEST_F(FactoryTest, WhileTheVehicleStaysNewRollsGoStraightToIt) {
    Start();
    Load(5);
    Enter();
    ASSERT_TRUE(StepUntil([this] { return !sys().Paused(); }));
    EXPECT_EQ(vehicleStack().ItemsCount(), 10);
    EXPECT_EQ(factoryStack().ItemsCount(), 5);
    // Popping three leaves seven on the vehicle. Both stacks now have room, so the next roll shows
    // which of them is served first.
    for (int i = 0; i < 3; ++i) (void)vehicleStack().PopFromStack();
    ASSERT_TRUE(StepUntil([this] { return vehicleStack().ItemsCount() == 8; }, 250));
    EXPECT_EQ(factoryStack().ItemsCount(), 5) << "made for the vehicle, not the pile";
}

TEST_F(FactoryTest, AVehicleThatEmptiesOnThePadBesideAFullFactoryIsServedAgain) {
    Start();
    Load(5);
    Enter();
    ASSERT_TRUE(StepUntil([this] { return !sys().Paused(); }));
    // The pile is short by five rolls, which take about 10 s at 2 s each; 700 steps allow 14 s.
    ASSERT_TRUE(StepUntil([this] { return factoryStack().ItemsCount() == factoryStack().Capacity(); }, 700))
        << "a full vehicle: the factory fills its pile again";
    // Laid on points under the pad without leaving the zone.
    for (int i = 0; i < 10; ++i) (void)vehicleStack().PopFromStack();
    ASSERT_EQ(vehicleStack().ItemsCount(), 0);
    // 40 steps are 0.8 s, less than one production interval, so ten rolls can only come from the
    // pile. At two steps a roll they need about 20 steps.
    EXPECT_TRUE(StepUntil([this] { return vehicleStack().ItemsCount() == 10; }, 40))
        << "a full factory makes nothing; its pile goes to the waiting vehicle";
    EXPECT_EQ(factoryStack().ItemsCount(), 0);
}

TEST_F(FactoryTest, LeavingDuringAHandOverStopsItAndProductionStaysStoppedUntilTheNextCompleteOne) {
    Start();
    Enter();
    Step(2);
    Exit();
    Step(2);
    const int moved = vehicleStack().ItemsCount();
    EXPECT_EQ(moved, 2) << "the roll at once and one after the first wait";
    // 8 s would be enough for four rolls if production were running.
    Step(400);
    EXPECT_EQ(vehicleStack().ItemsCount(), moved);
    EXPECT_EQ(factoryStack().ItemsCount(), 10 - moved) << "stalled: nothing is produced";
    EXPECT_TRUE(sys().Paused());
    // The new hand-over moves the eight rolls left in the pile into the eight free slots, and by
    // running to its end it lifts the pause.
    Enter();
    ASSERT_TRUE(StepUntil([this] { return !sys().Paused(); }));
    EXPECT_EQ(vehicleStack().ItemsCount(), 10);
}

TEST_F(FactoryTest, OverlappingHandOversNeverMoveMoreThanTheFactoryHasOrTheVehicleTakes) {
    Start();
    Load(5);
    Enter();
    // Leaving does not end the first hand-over at once: it is still in its wait when the second
    // one starts. The vehicle goes from five to six on the first Enter and to seven on the second.
    Exit();
    Enter();  // a quick leave and re-enter: two hand-overs run at once
    EXPECT_EQ(vehicleStack().ItemsCount(), 7) << "each moved its first roll";
    ASSERT_TRUE(StepUntil([this] { return !sys().Paused(); }));
    Step(10);
    EXPECT_EQ(vehicleStack().ItemsCount(), 10);
    EXPECT_GE(factoryStack().ItemsCount(), 5) << "five moved, then production may add one";
    // A roll popped from the pile but refused by a full vehicle would still be active and in
    // neither stack, which would make the live count larger than the sum.
    EXPECT_EQ(LiveRolls(), vehicleStack().ItemsCount() + factoryStack().ItemsCount())
        << "every roll is in one of the two stacks: none was popped for a vehicle without room";
}

TEST_F(FactoryTest, TheFactoryFillsItsFreeSlotsOneIntervalAtATime) {
    Start();
    Enter();
    ASSERT_TRUE(StepUntil([this] { return !sys().Paused(); }));
    // The vehicle has left, so new rolls go to the pile, which the complete hand-over of ten has
    // emptied.
    Exit();
    ASSERT_EQ(factoryStack().ItemsCount(), 0);
    EXPECT_NEAR(sys().ProductionInterval(), 2.0f, 1e-6f);
    // Two intervals fit in 4 s. A countdown already partly run when the steps begin can let a
    // third roll in, hence the range of two to three.
    Step(200);  // 4 s
    EXPECT_GE(factoryStack().ItemsCount(), 2);
    EXPECT_LE(factoryStack().ItemsCount(), 3);
}

TEST_F(FactoryTest, FactorySpeedShortensTheNextIntervalButNotTheCountdownInProgress) {
    Start();
    Load(10);
    (void)factoryStack().PopFromStack();
    // The slot just freed gives the factory something to make, and 0.1 s takes it into a countdown
    // that the upgrade must leave alone.
    Step(5);
    const float countdown = sys().Delay();
    engine::LogCapture log;
    record().upgradesData->AddLevel(EUpgrade::FactorySpeed);
    // Raising the level only changes the record; this event makes the system work out its new
    // interval, from 2 s to 1.6 s. No step runs before the checks, so a changed delay could only
    // come from the upgrade.
    game().actions.Upgraded(EUpgrade::FactorySpeed);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "ProductionDelay: 1.6"));
    EXPECT_NEAR(sys().Delay(), countdown, 1e-6f);
    EXPECT_NEAR(sys().ProductionInterval(), 1.6f, 1e-6f);
}

TEST_F(FactoryTest, AfterAStackUpgradeTheFactoryFillsItsNewSlotOneIntervalLater) {
    Start();
    Step(5);
    record().upgradesData->AddLevel(EUpgrade::PlayerStack);
    game().actions.Upgraded(EUpgrade::PlayerStack);
    EXPECT_EQ(factoryStack().Capacity(), 11);
    EXPECT_EQ(factoryStack().ItemsCount(), 10);
    // The upgrade adds room but no roll. 110 steps are 2.2 s, one interval of 2 s with a small
    // margin.
    EXPECT_TRUE(StepUntil([this] { return factoryStack().ItemsCount() == 11; }, 110));
}

}  // namespace
