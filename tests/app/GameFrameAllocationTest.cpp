// The shipped game scene laying grass, frame after frame, once its pools,
// lists and buffers have grown: no frame touches the heap, the save per laid
// point and the store's commit included.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Event.h"
#include "support/GameScene.h"
#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "support/CountingAllocator.h"
#include "ui/GameUIScreen.h"

namespace verdant::test {
namespace {

constexpr int kFinger = 1;

TEST(GameFrameAllocation, LayingGrassAllocatesNothingOnceWarm) {
    engine::SubscriptionList subscriptions;
    GameScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    for (int i = 0; i < 600 && !(scene.Game() && scene.Game()->canMove); ++i) scene.Frames(1);
    ASSERT_TRUE(scene.Game()->canMove);
    LevelComponent* level = scene.Game()->levelComponent.Get();
    ASSERT_NE(level, nullptr);
    StackComponent* carried = scene.Vehicle()->StackComponent();
    engine::Joystick* stick = scene.Hud()->Joystick.Get();
    ASSERT_NE(stick, nullptr);
    const engine::Vector2 origin =
        stick->GetGameObject()->GetComponent<engine::RectTransform>()->GetScreenRect().Center();
    // Onto the middle of the field, which the rings below then cross.
    engine::Vector3 middle(0.0f);
    for (const auto& [key, point] : level->Points()) middle += point->GetTransform()->GetPosition();
    middle /= static_cast<float>(level->TotalPoints());
    engine::Transform* vehicle = scene.Vehicle()->GetTransform();
    vehicle->SetPosition(engine::Vector3(middle.x, vehicle->GetPosition().y, middle.z));
    scene.Frames(1, [&] { scene.Input().TouchDown(kFinger, origin); });

    // The finger circles: the vehicle drives rings over the field.
    // Rolls come from the stack's test helper instead of trips to the
    // factory, and the field is made bare again now and then, so that every
    // stretch of frames lays grass.
    int64_t laid = 0;
    subscriptions.Add(scene.Game()->actions.OnGrassInteract.Subscribe([&laid] { ++laid; }));
    float angle = 0.0f;
    int frame = 0;
    engine::Vector2 finger = origin;
    // Made once: a feed made per frame would be the test's own allocation.
    const std::function<void()> move = [&] { scene.Input().TouchMove(kFinger, finger); };
    const auto drive = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            angle += 0.02f;
            ++frame;
            if (carried->ItemsCount() < 3)
                for (int r = 0; r < 3; ++r) carried->PushTestCube();
            if (frame % 600 == 0)
                for (const auto& [key, point] : level->Points()) point->SetFilled(false);
            finger = origin + 60.0f * engine::Vector2(std::cos(angle), std::sin(angle));
            scene.Frames(1, move);
        }
    };
    drive(1200);  // pools, stamps, contacts, buffers and the store's blocks grow to their size
    const int64_t laidBefore = laid;
    const uint64_t commitsBefore = scene.Store().CommitCount();

    uint64_t allocations = 0;
    {
        CountingScope counting;
        drive(300);
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // The frames did what they are counted for: grass laid (each point saved)
    // and the store committed.
    EXPECT_GT(laid - laidBefore, 10);
    EXPECT_GT(scene.Store().CommitCount(), commitsBefore);
}

}  // namespace
}  // namespace verdant::test
