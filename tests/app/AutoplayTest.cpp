// The --autoplay driver: in process over the shipped game scene (it steers
// only through a finger on the joystick), and through the binary.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Event.h"
#include "app/Autoplay.h"
#include "app/AutoplayUpgrades.h"
#include "components/PlayerComponent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/GameScene.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "ui/GameUIScreen.h"

namespace verdant::test {
namespace {

// Counts the touches the driver makes; asks for a press once.
class TapOnceGoal final : public AutoplayGoal {
public:
    explicit TapOnceGoal(engine::Button* target) : button(target) {}
    const char* Name() const override { return "tap a button"; }
    bool IsActive(const AutoplayView&) override { return !done; }
    AutoplayAction Step(const AutoplayView&) override {
        // The flag is set before the action is returned, so IsActive answers false from then on
        // and the button is asked for by a single action.
        done = true;
        AutoplayAction action;
        action.press = button;
        return action;
    }
    engine::Button* button;
    bool done = false;
};

// Steers straight at a place on the ground, as the game's goals do.
class DriveToGoal final : public AutoplayGoal {
public:
    explicit DriveToGoal(engine::Vector2 place) : target(place) {}
    const char* Name() const override { return "drive to a place"; }
    // The goal stays active even after arrival; the test's own loop decides when to stop.
    bool IsActive(const AutoplayView& view) override { return view.vehicle != nullptr; }
    AutoplayAction Step(const AutoplayView& view) override {
        AutoplayAction action;
        // The ground plane is x and z, so the y of this two-part vector holds the world z. Height
        // is left out.
        const engine::Vector2 to = target - engine::Vector2(view.position.x, view.position.z);
        // Normalizing asks for a full push whatever the distance. Within half a unit the stick
        // keeps its default, which also keeps a zero-length vector away from normalize, where it
        // would divide by zero.
        if (glm::length(to) > 0.5f) action.stick = glm::normalize(to);
        return action;
    }
    engine::Vector2 target;
};

TEST(Autoplay, LoopsAreCornersInsideTheGroundThenTheStart) {
    // With a reach of 20 the corners are expected 4 further in, at 16, and at the start's height
    // of 0.5 instead of the middle's 0. Four corners and the start make five points.
    const auto points = DriveLoopGoal::LoopAround({0, 0, 0}, {20, 20}, {0, 0.5f, -12});
    ASSERT_EQ(points.size(), 5u);
    // The bound leaves out the last point, which is the start and is checked after the loop.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        EXPECT_EQ(std::abs(points[i].x), 16.0f);
        EXPECT_EQ(std::abs(points[i].z), 16.0f);
        EXPECT_EQ(points[i].y, 0.5f);
    }
    EXPECT_EQ(points.back(), engine::Vector3(0, 0.5f, -12));
    // A reach of 2 is too small for that inset, so the first corner is expected one unit from the
    // middle on both axes: (5 + 1, 5 - 1).
    const auto tiny = DriveLoopGoal::LoopAround({5, 0, 5}, {2, 2}, {5, 0, 5});
    EXPECT_EQ(tiny[0], engine::Vector3(6, 0, 4)) << "a small area keeps a loop of at least a unit";
}

TEST(Autoplay, DrivesTheVehicleRoundTheLevelThroughTheJoystickAlone) {
    GameScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    Autoplay driver;
    // The loop passes the upgrade pad, which parks the vehicle and opens
    // the window; the shopping goal closes it again.
    driver.AddGoal(std::make_unique<BuyUpgradesGoal>());
    const engine::Vector3 start{0.0f, 0.0f, -12.0f};
    float farthest = 0.0f;
    bool stickSeen = false;
    for (int i = 0; i < 60 * 40; ++i) {
        // The driver gets the scene's input and nothing else of the scene, once per frame.
        scene.Frames(1, [&] { driver.Feed(scene.Input(), GameScene::kFrameSeconds); });
        // Frames without a vehicle are skipped. Once there is one, the fence is checked frame by
        // frame, so even a brief excursion fails.
        if (PlayerComponent* vehicle = scene.Vehicle()) {
            const engine::Vector3 p = vehicle->GetTransform()->GetPosition();
            // This is the straight distance from the start over the ground, not the length of the
            // path. Inside the fence, a place with z below 0 is at most about 23.3 away, the root
            // of 20² + 12², so the 25 asked for below is met only on the far side of the level.
            farthest = std::max(farthest, glm::length(engine::Vector2(p.x - start.x, p.z - start.z)));
            EXPECT_LT(std::abs(p.x), 20.0f) << "inside the fence";
            EXPECT_LT(std::abs(p.z), 20.0f);
        }
        // The push is read from the HUD's own joystick, so the check sees what the game sees and
        // not what the driver meant to do.
        if (scene.Hud() && glm::length(scene.Hud()->Joystick->PointerDirection()) > 0.9f) stickSeen = true;
    }
    EXPECT_TRUE(stickSeen) << "it drives with a finger on the stick";
    EXPECT_GT(farthest, 25.0f) << "it went round the level";
    EXPECT_GT(driver.DistanceDriven(), 150.0f);
}

// A wall across the straight line, wider than the vehicle: pushed against
// it, the driver steers round it, as a player does, instead of standing.
TEST(Autoplay, AWallInTheWayIsDrivenRound) {
    GameScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    // The vehicle has to exist before its position can be read; the assertion after these frames
    // guards the pointer.
    scene.Frames(3);
    ASSERT_NE(scene.Vehicle(), nullptr);
    const engine::Vector3 start = scene.Vehicle()->GetTransform()->GetPosition();
    // The second part is the world z again. The place is 10 ahead and the wall stands at 5,
    // halfway along the straight line.
    const engine::Vector2 target(start.x, start.z + 10.0f);
    engine::GameObject* wall = engine::CreateGameObject("Test Wall");
    wall->GetTransform()->SetPosition({start.x, 1.0f, start.z + 5.0f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({8.0f, 2.0f, 1.0f});
    Autoplay driver;
    driver.AddGoal(std::make_unique<DriveToGoal>(target));
    // A huge first value lets the first measured distance replace it.
    float nearest = 1e9f;
    // The loop ends as soon as the vehicle is within 1, or after 1800 frames. The goal goes on
    // steering until 0.5, so it does not let go of the stick before this limit is met.
    for (int i = 0; i < 60 * 30 && nearest > 1.0f; ++i) {
        scene.Frames(1, [&] { driver.Feed(scene.Input(), GameScene::kFrameSeconds); });
        const engine::Vector3 p = scene.Vehicle()->GetTransform()->GetPosition();
        nearest = std::min(nearest, glm::length(engine::Vector2(p.x, p.z) - target));
    }
    EXPECT_LE(nearest, 1.0f) << "it reached the place behind the wall";
}

TEST(Autoplay, ATapGoesThroughThePointerToTheButton) {
    engine::SubscriptionList subscriptions;
    GameScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    scene.Frames(3);
    // A button of the test's own on the HUD canvas.
    engine::GameObject* object =
        engine::CreateGameObject("Test Button", scene.Hud()->Joystick->GetTransform()->GetParent());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({200.0f, 200.0f});
    object->AddComponent<engine::Image>();
    auto* button = object->AddComponent<engine::Button>();
    int clicks = 0;
    subscriptions.Add(button->OnClick.Subscribe([&] { ++clicks; }));
    scene.Frames(1);
    Autoplay driver;
    driver.AddGoal(std::make_unique<TapOnceGoal>(button));
    // Several frames give the finger time to come down and lift again. As the goal asks once, the
    // count must be exactly 1, which also rules out a repeated press.
    for (int i = 0; i < 3; ++i) scene.Frames(1, [&] { driver.Feed(scene.Input(), GameScene::kFrameSeconds); });
    EXPECT_EQ(clicks, 1);
}

TEST(Autoplay, HeadlessRunOfTheBinaryMovesTheVehicle) {
    ScratchDir dir;
    auto run = ChildProcess::Run(VERDANT_BINARY, {"--headless", "--autoplay", "--frames", "1800", "--seed", "3",
                                                  "--data-dir", (dir / "data").string()});
    ASSERT_FALSE(run.timedOut);
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Both streams are joined, so the checks hold whichever one the summary is written to.
    const std::string log = run.out + run.err;
    // "autoplay: drove D m in 1800 frames; ..., F m from its start"
    const std::string lead = "autoplay: drove ";
    const size_t at = log.find(lead);
    ASSERT_NE(at, std::string::npos) << log;
    // If no line break follows, the length becomes very large and substr stops at the end of the
    // log.
    const std::string summary = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(summary.find(" m in 1800 frames;"), std::string::npos) << summary;
    // stof reads the number right after the lead and stops at the first character that is not part
    // of it: "42.5 m in" gives 42.5.
    EXPECT_GT(std::stof(summary.substr(lead.size())), 30.0f) << "thirty seconds of driving: " << summary;
    EXPECT_NE(log.find(" to the factory"), std::string::npos) << "it fetches rolls";
}

}  // namespace
}  // namespace verdant::test
