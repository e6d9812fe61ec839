// Levels: creation order and its events, saved points restored and painted,
// the complexity index rule, level changes and requests during one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "support/GrassTestScene.h"
#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "components/StackComponent.h"
#include "engine/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/Transform.h"
#include "systems/LevelsSystem.h"

using namespace grass_test;

namespace {

// Scene for creating and changing levels, with a test for when a change is over and a count of the
// levels that exist.
struct LevelsTest : GrassScene {
    // Asks for both, so a wait on it ends only when the vehicle is free and the system would
    // accept a new request.
    bool InPlace() const { return game().canMove && !system<LevelsSystem>().IsChanging(); }
    static int LevelCount() { return static_cast<int>(engine::FindObjectsOfType<LevelComponent>().size()); }
};

TEST_F(LevelsTest, ALevelIsCreatedRestoredPaintedAndSlidInBeforeTheVehicleMayMove) {
    engine::SubscriptionList subscriptions;
    // Marks points 1 and 4 of level 0 as laid in the record before the scene starts, so the level
    // has something to restore.
    GrassTestPlayerInstaller::Prepare() = [](PlayerData& record) {
        record.levelsData->SetPointStatus(0, 1, true);
        record.levelsData->SetPointStatus(0, 4, true);
    };
    std::vector<std::string> journal;
    int frame = 0;
    Start();
    // Subscribing after the start loses nothing, because the restore that raises these events
    // waits 100 ms first.
    subscriptions.Add(game().actions.OnFlowerCreate.Subscribe(
        [&](GrassPointComponent* p) { journal.push_back("flower " + std::to_string(p->Index())); }));
    subscriptions.Add(game().actions.OnLevelChanged.Subscribe([&] { journal.push_back("changed"); }));
    ASSERT_NE(level(), nullptr) << "created at once";
    EXPECT_FALSE(game().canMove);
    EXPECT_EQ(level()->GetTransform()->GetPosition(), engine::Vector3(0, 5, 0)) << "at the spawn position";
    EXPECT_EQ(level()->TotalPoints(), 6);
    EXPECT_FALSE(level()->Point(1)->Filled()) << "restored only after the 100 ms wait";
    // -1 means not seen yet; each is set once, to the index of the first step after which the
    // change shows.
    int restoredAt = -1, paintedAt = -1, movableAt = -1;
    for (; frame < 200 && movableAt < 0; ++frame) {
        Step();
        if (restoredAt < 0 && !journal.empty()) restoredAt = frame;
        if (paintedAt < 0 && level()->Point(1)->Filled()) paintedAt = frame;
        if (game().canMove) movableAt = frame;
        if (movableAt < 0) {
            EXPECT_FALSE(game().canMove);
        }
    }
    ASSERT_GE(movableAt, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"flower 1", "flower 4", "changed"}));
    // 100 ms is five steps of 0.02 s, and counted from zero the fifth has index 4.
    EXPECT_GE(restoredAt, 4) << "after 100 ms";
    EXPECT_EQ(paintedAt, restoredAt) << "the first painting pass follows the restore at once";
    // The slide of 0.2 s is ten steps; one less is asked for, as painting and sliding may share a
    // step at the boundary.
    EXPECT_GE(movableAt, paintedAt + 10 + 9) << "ten painting frames, then a 0.2 s slide";
    EXPECT_TRUE(level()->Point(4)->Filled());
    EXPECT_FALSE(level()->Point(0)->Filled());
    EXPECT_EQ(level()->FilledPoints(), 2);
    EXPECT_EQ(level()->GetTransform()->GetPosition(), engine::Vector3(0)) << "at the default position";
}

TEST_F(LevelsTest, LoadingALevelRecordsEveryPointAndSetsTheComplexityByIndex) {
    GrassSceneText text;
    text.points = 60;
    text.increaseIndex = 49;
    text.defaultComplexity = 1;
    text.highComplexity = 3;
    Start(text);
    ASSERT_TRUE(StepUntil([this] { return InPlace(); }));
    PointsData& saved = record().levelsData->GetPointsData(0);
    // An ASSERT, because the next line dereferences the optional and must not run when it is
    // empty.
    ASSERT_TRUE(saved.pointsDict.has_value());
    EXPECT_EQ(saved.pointsDict->size(), 60u) << "laid or not";
    // The increase index itself still has the default complexity: 49 gives 1 and 50 is the first
    // to give 3.
    for (int k : {0, 1, 48, 49}) EXPECT_EQ(level()->Point(k)->ComplexityLevel(), 1) << k;
    for (int k : {50, 51, 59}) EXPECT_EQ(level()->Point(k)->ComplexityLevel(), 3) << k;
}

TEST_F(LevelsTest, PointsAreIndexedInTheOrderOfTheTemplate) {
    Start();
    for (int k = 0; k < 6; ++k) {
        GrassPointComponent* p = level()->Point(k);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Index(), k);
        // The children of the template are named P0 to P5 in order, so a matching name shows that
        // the index follows the template and not some other order.
        EXPECT_EQ(p->GetGameObject()->GetName(), "P" + std::to_string(k));
    }
}

TEST_F(LevelsTest, TheStartedEventGoesOutOnceForTheLifeOfTheRecordNumberedFromOne) {
    // Must exist before Start, as the event goes out while the first level is being created. Level
    // index 0 is reported as level1.
    engine::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "level1_started"));
    EXPECT_EQ(GrassTestPlayerInstaller::Saves(), 1) << "the record is saved with the event";
    ASSERT_TRUE(StepUntil([this] { return InPlace(); }));
    // Emptied so that the search below sees only what the reload writes; the first level1_started
    // would otherwise still be found.
    log.Clear();
    game().actions.LevelNeedChange();  // the same level again
    ASSERT_TRUE(StepUntil([this] { return InPlace(); }));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "level1_started"));
    // Still the one save from the first start, so reloading a level already started does not save
    // the record again.
    EXPECT_EQ(GrassTestPlayerInstaller::Saves(), 1);
}

TEST_F(LevelsTest, AChangeSlidesTheOldLevelOutAndTheNewOneInAndTheVehicleWaitsThroughout) {
    engine::SubscriptionList subscriptions;
    Start();
    ASSERT_TRUE(StepUntil([this] { return InPlace(); }));
    // Held as a reference, which reads as none once the old level is gone.
    const engine::Ref<LevelComponent> old(level());
    int changed = 0;
    subscriptions.Add(game().actions.OnLevelChanged.Subscribe([&] { ++changed; }));
    // The request carries no level number, so the record must name the new level before it is
    // raised.
    record().levelIndex = 1;
    game().actions.LevelNeedChange();
    EXPECT_FALSE(game().canMove) << "from the start of the slide-out";
    bool sawOldGone = false;
    // The limit of 300 steps, 6 s, keeps a change that never finishes from hanging the test; the
    // ASSERT after the loop then reports it.
    for (int i = 0; i < 300 && !InPlace(); ++i) {
        Step();
        // The reference reads as none only once the old level is destroyed, so this shows it was
        // removed and not merely moved out of sight.
        if (!old) sawOldGone = true;
        if (!InPlace()) {
            EXPECT_FALSE(game().canMove);
        }
    }
    ASSERT_TRUE(InPlace());
    EXPECT_TRUE(sawOldGone);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(level()->LevelIndex(), 1);
    // The old level must be gone by the time the new one is in place, or two would be found.
    EXPECT_EQ(LevelCount(), 1);
}

TEST_F(LevelsTest, AChangeAskedForWhileOneIsRunningIsIgnoredUntilTheNewLevelIsInPlace) {
    engine::SubscriptionList subscriptions;
    Start();
    game().actions.LevelNeedChange();  // during the first creation
    ASSERT_TRUE(StepUntil([this] { return InPlace(); }));
    int changed = 0;
    subscriptions.Add(game().actions.OnLevelChanged.Subscribe([&] { ++changed; }));
    record().levelIndex = 1;
    game().actions.LevelNeedChange();
    // 0.06 s, so the next request arrives while the old level is still on its way out.
    Step(3);
    game().actions.LevelNeedChange();  // sliding out
    // Between the removal of the old level and the creation of the new one there may be none, so
    // the pointer is tested before its index is read.
    ASSERT_TRUE(StepUntil([this] { return level() && level()->LevelIndex() == 1; }));
    game().actions.LevelNeedChange();  // creating / restoring / sliding in
    // 0.12 s takes the change past the 100 ms wait before the restore, so the next request meets a
    // later stage than the one above.
    Step(6);
    game().actions.LevelNeedChange();
    ASSERT_TRUE(StepUntil([this] { return InPlace(); }));
    // 2 s more, so a request that had been queued instead of dropped would have time to run and
    // raise the count to two.
    Step(100);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(LevelCount(), 1);
    EXPECT_EQ(level()->LevelIndex(), 1);
    EXPECT_TRUE(game().canMove);
    game().actions.LevelNeedChange();  // in place: a new request is served
    // Checked without a step: an accepted request marks the system as changing before the call
    // returns.
    EXPECT_TRUE(system<LevelsSystem>().IsChanging());
}

TEST_F(LevelsTest, AChangeGivesTheCarriedRollsTheLookOfTheNewLevel) {
    Start();
    ASSERT_TRUE(StepUntil([this] { return InPlace(); }));
    // The factory starts full, so its pile has a roll to look at while the vehicle's stack is
    // still empty.
    StackItemComponent* roll = factoryStack().Peek();
    ASSERT_NE(roll, nullptr);
    EXPECT_TRUE(roll->models[0]->IsActiveSelf());
    record().levelIndex = 1;
    game().actions.LevelNeedChange();
    // No step runs after the request, so the rolls change their look with the request itself,
    // before the new level is in place. The model shown has the index of the level, here 1 instead
    // of 0.
    EXPECT_FALSE(roll->models[0]->IsActiveSelf());
    EXPECT_TRUE(roll->models[1]->IsActiveSelf());
}

}  // namespace
