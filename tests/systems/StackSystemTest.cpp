// The vehicle's stack in the game: drawing permission, effects, speed factor,
// the roller's thickness and the stack upgrade.

#include <gtest/gtest.h>

#include "support/GrassTestScene.h"
#include "components/CylinderComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/ObjectPool.h"
#include "systems/CylinderSystem.h"
#include "systems/StackSystem.h"

using namespace grass_test;

namespace {

// Tests that use the scene call Start() themselves. The thickness test skips it, because
// CylinderSystem::Thickness is called without an instance.
struct StackSystemTest : GrassScene {
    // The template must be registered under this name, since the result of FindTemplate is
    // dereferenced at once.
    StackItemComponent* NewRoll() {
        return engine::ObjectPool::Spawn(*loader.FindTemplate("testRoll"), engine::Vector3(0),
                                         engine::IdentityRotation())
            ->GetComponent<StackItemComponent>();
    }
    bool DustShown() const { return vehicle().CylinderComponent()->Effects()[0]->IsActiveSelf(); }
    engine::Vector3 RollerScale() const { return vehicle().CylinderComponent()->GetTransform()->GetLocalScale(); }
};

TEST_F(StackSystemTest, TheEmptyVehicleCannotDrawAndTheFirstRollLetsIt) {
    Start();
    EXPECT_FALSE(game().canDraw);
    EXPECT_FALSE(DustShown());
    // No Step() follows the push, so both the permission and the dust have to change within the
    // call itself.
    vehicleStack().PushToStack(NewRoll());
    EXPECT_TRUE(game().canDraw);
    EXPECT_TRUE(DustShown());
}

TEST_F(StackSystemTest, EmptyingTheStackStopsDrawingHidesTheEffectsAndRestoresFullSpeed) {
    Start();
    vehicleStack().PushToStack(NewRoll());
    vehicleStack().PushToStack(NewRoll());
    // Any value other than 1 would do: the first pop leaves one roll and must keep 0.5, while the
    // second empties the stack and must bring back 1.
    game().complexityModifier = 0.5f;
    (void)vehicleStack().PopFromStack();
    EXPECT_TRUE(game().canDraw);
    EXPECT_EQ(game().complexityModifier, 0.5f) << "still carrying: the hard grass still slows";
    (void)vehicleStack().PopFromStack();
    EXPECT_FALSE(game().canDraw);
    EXPECT_FALSE(DustShown());
    EXPECT_EQ(game().complexityModifier, 1.0f);
}

TEST_F(StackSystemTest, TheRollerThicknessFollowsTheSquareRootOfTheLoad) {
    struct Case {
        int items, capacity;
        float thickness;
    };
    // The expected values follow 1.4 * sqrt(load / 0.7), capped at 1.4. For 1 of 10 that is 1.4 *
    // sqrt(0.143) = 0.529, and 7 of 10 already reaches the cap. No items give 0, and a capacity of
    // 0 with an item on board gives the full thickness instead of a division by zero.
    for (const Case& c : {Case{1, 10, 0.529f}, Case{1, 4, 0.837f}, Case{5, 10, 1.183f}, Case{3, 4, 1.4f},
                          Case{7, 10, 1.4f}, Case{10, 10, 1.4f}, Case{0, 10, 0.0f}, Case{1, 0, 1.4f}}) {
        SCOPED_TRACE(testing::Message() << c.items << " of " << c.capacity);
        EXPECT_NEAR(CylinderSystem::Thickness(c.items, c.capacity, 1.4f), c.thickness, 5e-4f);
    }
}

TEST_F(StackSystemTest, TheRollerGrowsWithTheLoadAndShrinksToNothingWhenEmpty) {
    Start();
    Step(15);
    EXPECT_NEAR(RollerScale().x, 0.0f, 1e-5f);
    EXPECT_NEAR(RollerScale().y, 1.0f, 1e-5f) << "the length follows the size upgrade only";
    vehicleStack().PushToStack(NewRoll());
    Step(15);
    // One roll in a stack of ten, the same case as 1 of 10 in the thickness table.
    EXPECT_NEAR(RollerScale().x, 0.529f, 5e-4f);
    EXPECT_NEAR(RollerScale().z, 0.529f, 5e-4f);
    (void)vehicleStack().PopFromStack();
    Step(15);
    EXPECT_NEAR(RollerScale().x, 0.0f, 1e-5f);
}

TEST_F(StackSystemTest, TheRollerSizeUpgradeLengthensTheRollerAndLogs) {
    Start();
    engine::LogCapture log;
    // The level is added before Upgraded is sent, so a handler that reads the level finds the new
    // one.
    record().upgradesData->AddLevel(EUpgrade::CylinderSize);
    game().actions.Upgraded(EUpgrade::CylinderSize);
    Step(15);
    EXPECT_NEAR(RollerScale().y, 1.5f, 1e-5f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Cylinder size: 1.5"));
    // No level was added for the power, so the logged 1 is its value at the level it already had.
    game().actions.Upgraded(EUpgrade::CylinderPower);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Cylinder power: 1"));
}

TEST_F(StackSystemTest, AStackUpgradeGrowsTheVehicleAndTheFactoryAndOtherUpgradesDoNot) {
    Start();
    ASSERT_EQ(vehicleStack().Capacity(), 10);
    engine::LogCapture log;
    // An upgrade of another type is announced first, to show that the capacity answers to
    // PlayerStack and not to the event as such.
    game().actions.Upgraded(EUpgrade::PlayerSpeed);
    EXPECT_EQ(vehicleStack().Capacity(), 10);
    record().upgradesData->AddLevel(EUpgrade::PlayerStack);
    game().actions.Upgraded(EUpgrade::PlayerStack);
    EXPECT_EQ(vehicleStack().Capacity(), 11);
    EXPECT_EQ(factoryStack().Capacity(), 11);
    // The slots have to grow along with the number, or the eleventh roll would have no place.
    EXPECT_EQ(vehicleStack().Slots().size(), 11u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Player Capacity: 11"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Factory Capacity: 11"));
}

}  // namespace
