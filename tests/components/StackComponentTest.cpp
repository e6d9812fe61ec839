// The carried stack: slots, capacity, push / pop order and events, looks.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"
#include "support/GrassTestScene.h"
#include "components/StackComponent.h"
#include "components/StackItemComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "model/UpgradeConfig.h"

using namespace grass_test;

namespace {

// Builds on the grass scene: a test calls Start first, with its own curve numbers if it needs
// them, and then makes stacks and rolls.
struct StackTest : GrassScene {
    // A stack of its own on the stack curve, set up at the owned level.
    StackComponent& NewStack() {
        auto* stack = engine::CreateGameObject("Test Stack")->AddComponent<StackComponent>();
        stack->stackUpgradeConfig = assets.Find<UpgradeConfig>("stackCurve");
        // Subscribed before InitStack, so an event raised during set-up would be counted too; the
        // tests that expect exact totals rely on there being none.
        subscriptions.Add(stack->OnStackChanged.Subscribe([this] { ++events; }));
        stack->InitStack();
        return *stack;
    }
    // Spawns a roll with no parent at (5, 0, 5), away from the stack, so a roll that was never
    // taken can be recognised by its place.
    StackItemComponent* NewRoll() {
        engine::GameObject* made = engine::ObjectPool::Spawn(*loader.FindTemplate("testRoll"), engine::Vector3(5, 0, 5),
                                                             engine::IdentityRotation());
        return made->GetComponent<StackItemComponent>();
    }
    int events = 0;
    // Declared after `events`, so it is destroyed before the counter its handler increments.
    engine::SubscriptionList subscriptions;
};

void ExpectNear(const engine::Vector3& got, const engine::Vector3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST_F(StackTest, SlotsFillRowsOfFourThenFourRowsThenTheNextLayer) {
    GrassSceneText text;
    text.stackBase = 20;
    Start(text);
    StackComponent& stack = NewStack();
    ASSERT_EQ(stack.Capacity(), 20);
    ASSERT_EQ(stack.Slots().size(), 20u);
    struct Case {
        int slot;
        engine::Vector3 at;
    };
    // A slot's place follows from its number: x is 0.5 times slot % 4, z is 0.5 times (slot / 4) %
    // 4, y is 0.2 times slot / 16. Slot 19 is column 3, row 0, layer 1, hence (1.5, 0.2, 0).
    for (const Case& c : {Case{0, {0, 0, 0}}, Case{1, {0.5f, 0, 0}}, Case{3, {1.5f, 0, 0}}, Case{4, {0, 0, 0.5f}},
                          Case{15, {1.5f, 0, 1.5f}}, Case{16, {0, 0.2f, 0}}, Case{19, {1.5f, 0.2f, 0}}}) {
        SCOPED_TRACE(c.slot);
        ExpectNear(stack.Slots()[static_cast<size_t>(c.slot)].Position, c.at);
    }
}

TEST_F(StackTest, CapacityTruncatesAndGrowthLaysOutAFractionalExcessAsOneMoreSlot) {
    GrassSceneText text;
    text.stackBase = 7.9f;
    text.stackStep = 2.6f;
    Start(text);
    StackComponent& stack = NewStack();
    // 7.9 truncates to 7, and the first layout has exactly as many slots.
    EXPECT_EQ(stack.Capacity(), 7);
    EXPECT_EQ(stack.Slots().size(), 7u);
    record().upgradesData->AddLevel(EUpgrade::PlayerStack);  // curve 10.5
    // The level has to be raised first, since the stack grows to the value of the owned level. The
    // curve gives 7.9 + 2.6 = 10.5, so capacity truncates to 10, while 10.5 - 7 = 3.5 is rounded
    // up to 4 new slots. The slot list can thus be longer than the capacity; use Capacity() as the
    // limit.
    stack.IncreaseStack();
    EXPECT_EQ(stack.Capacity(), 10);
    ASSERT_EQ(stack.Slots().size(), 11u) << "3.5 more slots round up to 4";
    ExpectNear(stack.Slots()[7].Position, {1.5f, 0, 0.5f});
    ExpectNear(stack.Slots()[10].Position, {1.0f, 0, 1.0f});
}

TEST_F(StackTest, PushAndPopAreLastInFirstOutWithOneEventEach) {
    Start();
    StackComponent& stack = NewStack();
    StackItemComponent* a = NewRoll();
    StackItemComponent* b = NewRoll();
    stack.PushToStack(a);
    stack.PushToStackWithJump(b);
    // No frame has run, so an item pushed with a jump counts at once, and can be popped, while it
    // is still in flight.
    EXPECT_EQ(events, 2);
    EXPECT_EQ(stack.ItemsCount(), 2);
    EXPECT_EQ(stack.PopFromStack(), b);
    EXPECT_EQ(stack.PopFromStack(), a);
    EXPECT_EQ(events, 4);
    EXPECT_EQ(stack.ItemsCount(), 0);
}

TEST_F(StackTest, AFullStackRefusesAnItemUntouchedAndRaisesNothing) {
    GrassSceneText text;
    text.stackBase = 2;
    Start(text);
    StackComponent& stack = NewStack();
    stack.PushToStack(NewRoll());
    stack.PushToStack(NewRoll());
    // Clears the two events of the pushes that filled the stack.
    events = 0;
    StackItemComponent* extra = NewRoll();
    stack.PushToStack(extra);
    // Gives a wrongly started flight time to show itself; checked at once, the roll would not have
    // moved yet.
    Step(20);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(stack.ItemsCount(), 2);
    EXPECT_EQ(extra->GetTransform()->GetParent(), nullptr);
    ExpectNear(extra->GetTransform()->GetPosition(), {5, 0, 5});
}

TEST_F(StackTest, PoppingAnEmptyStackGivesNothingAndRaisesNothing) {
    Start();
    StackComponent& stack = NewStack();
    EXPECT_EQ(stack.PopFromStack(), nullptr);
    EXPECT_EQ(events, 0);
}

TEST_F(StackTest, APushedItemFliesIntoItsSlotAtAFifthOfItsSize) {
    Start();
    StackComponent& stack = NewStack();
    // Off the world origin, so that slot positions only match if they are applied in the stack's
    // local space.
    stack.GetTransform()->SetPosition(engine::Vector3(-3, 1, 2));
    stack.PushToStack(NewRoll());
    StackItemComponent* second = NewRoll();
    // Shows that the final scale is absolute: a fifth of this roll's own scale would be 0.6, not
    // 0.2.
    second->GetTransform()->SetLocalScale(engine::Vector3(3.0f));
    stack.PushToStackWithJump(second);
    Step(2);
    EXPECT_NE(second->GetTransform()->GetLocalPosition(), stack.Slots()[1].Position) << "still flying";
    Step(15);
    EXPECT_EQ(second->GetTransform()->GetParent(), stack.GetTransform());
    ExpectNear(second->GetTransform()->GetLocalPosition(), stack.Slots()[1].Position);
    ExpectNear(second->GetTransform()->GetLocalScale(), engine::Vector3(0.2f));
}

TEST_F(StackTest, ChangeModelShowsOnlyTheLookOfTheLevel) {
    Start();
    StackComponent& stack = NewStack();
    StackItemComponent* roll = NewRoll();
    stack.PushToStack(roll);
    // Reads the active flag of each look in list order, afresh on every call.
    auto shown = [roll] {
        std::vector<bool> out;
        for (const auto& m : roll->models) out.push_back(m->IsActiveSelf());
        return out;
    };
    // The roll is already carried, so the change must reach items on the stack and not just those
    // pushed later.
    stack.ChangeModel(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    stack.ChangeModel(5);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false})) << "past the list: no look";
}

TEST_F(StackTest, GetItemsFromStackHandsOverTopFirstWithoutAnEvent) {
    Start();
    StackComponent& stack = NewStack();
    StackItemComponent* a = NewRoll();
    StackItemComponent* b = NewRoll();
    stack.PushToStack(a);
    stack.PushToStack(b);
    events = 0;
    EXPECT_EQ(stack.GetItemsFromStack(), (std::vector<StackItemComponent*>{b, a}));
    EXPECT_EQ(stack.ItemsCount(), 0);
    // Unlike PopFromStack, which raises one event per item, emptying the stack this way is silent,
    // so listeners do not learn of it from OnStackChanged.
    EXPECT_EQ(events, 0);
}

}  // namespace
