// The shipped game scene as a player meets it: scenery that stops the
// vehicle and steps out of the camera's way, a roller that stays a roller,
// and a level that arrives where the player can see it whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/GameScene.h"
#include "components/CylinderComponent.h"
#include "components/FactoryComponent.h"
#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "components/ProgressPanelComponent.h"
#include "components/StackComponent.h"
#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyId.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/GameData.h"
#include "ui/GameUIScreen.h"

namespace verdant::test {
namespace {

// An axis-aligned box in world space.
struct Box {
    engine::Vector3 min{0.0f}, max{0.0f};
    engine::Vector3 Size() const { return max - min; }
};

// Transforms all eight corners, because under a rotation the local min and max need not land on
// the world min and max. The bits of `corner` pick the sides: 5 is binary 101, so max x, min y,
// max z. Corner 0 seeds the box; otherwise the world origin would be included in it. The renderer
// must have a mesh.
Box WorldBounds(engine::MeshRenderer& renderer) {
    const auto& local = renderer.GetMesh()->LocalBounds();
    Box box;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 p((corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                                (corner & 4) ? local.max.z : local.min.z);
        const engine::Vector3 w = renderer.GetTransform()->TransformPoint(p);
        box.min = corner ? glm::min(box.min, w) : w;
        box.max = corner ? glm::max(box.max, w) : w;
    }
    return box;
}

// Searches depth first and returns the first match, so a match deep under an early child wins over
// a later direct child. The root's own name is not compared, and a null root or no match gives
// null.
engine::GameObject* ChildNamed(engine::Transform* root, const std::string& name) {
    if (!root) return nullptr;
    for (int i = 0; i < root->ChildCount(); ++i) {
        engine::Transform* child = root->GetChild(i);
        if (child->GetGameObject()->GetName() == name) return child->GetGameObject();
        if (engine::GameObject* found = ChildNamed(child, name)) return found;
    }
    return nullptr;
}

class SolidWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(scene.Load(error)) << error;
        // Waits up to 600 frames for the player to gain control, since driving tests mean nothing
        // before that. Game() is tested too because it may not exist in the first frames.
        for (int i = 0; i < 600 && !(scene.Game() && scene.Game()->canMove); ++i) scene.Frames(1);
        ASSERT_TRUE(scene.Game()->canMove);
    }

    engine::Transform* Vehicle() { return scene.Vehicle()->GetTransform(); }

    // Teleports the vehicle, lets one frame take up the new position and then snaps the camera, so
    // that tests do not have to wait for the camera to travel.
    void PlaceVehicle(engine::Vector3 at) {
        Vehicle()->SetPosition(at);
        scene.Frames(1);
        if (auto* rig = engine::FindObjectOfType<engine::CameraRig>()) rig->SnapToTarget();
    }

    // Holds a key for `frames` frames, calling `each` after every frame.
    template <class F>
    void Drive(engine::Key key, int frames, F each) {
        scene.Input().PressKey(key);
        for (int i = 0; i < frames; ++i) {
            scene.Frames(1);
            each();
        }
        scene.Input().ReleaseKey(key);
        // One more frame lets the game see the key released before the next step. `each` is not
        // called for it.
        scene.Frames(1);
    }

    GameScene scene;
};

TEST_F(SolidWorldTest, TheFactoryBuildingStopsTheVehicle) {
    FactoryComponent* factory = engine::FindObjectOfType<FactoryComponent>();
    ASSERT_NE(factory, nullptr);
    engine::GameObject* walls = ChildNamed(factory->GetTransform(), "Walls");
    ASSERT_NE(walls, nullptr);
    const Box building = WorldBounds(*walls->GetComponent<engine::MeshRenderer>());
    // In front of its door, driving at it (the door faces +x).
    const engine::Vector3 centre = (building.min + building.max) * 0.5f;
    PlaceVehicle({building.max.x + 4.0f, 0.0f, centre.z});
    float nearest = 1e9f;
    // A drives towards -x. The smallest x over the whole run is kept, so a vehicle that enters the
    // wall and is pushed back out is still caught.
    Drive(engine::Key::A, 240, [&] { nearest = std::min(nearest, Vehicle()->GetPosition().x); });
    EXPECT_GT(nearest, building.max.x) << "the vehicle drove into the building";
    // The vehicle starts 4 units from the wall, so this proves it moved at least one unit; a
    // vehicle that never drove would pass the check above. With the wall at x -10, it starts at -6
    // and must get to between -10 and -7.
    EXPECT_LT(nearest, building.max.x + 3.0f) << "it did get to the wall";
}

// Behind the factory, between its back wall and the west fence, was a lane
// the vehicle could squeeze into; wedged there it could be lifted over the
// fence and fall out of the world. The factory now reaches the fence, and
// nothing a player drives into takes the vehicle out of the yard.
TEST_F(SolidWorldTest, TheVehicleStaysInTheYardAndCannotSlipBehindTheFactory) {
    FactoryComponent* factory = engine::FindObjectOfType<FactoryComponent>();
    ASSERT_NE(factory, nullptr);
    engine::GameObject* walls = ChildNamed(factory->GetTransform(), "Walls");
    ASSERT_NE(walls, nullptr);
    const Box building = WorldBounds(*walls->GetComponent<engine::MeshRenderer>());
    constexpr float kYard = 20.0f;
    // The height band matters as much as the sides: above 1.5 the vehicle has been lifted, below
    // -0.5 it has fallen through.
    const auto inYard = [&] {
        const engine::Vector3 p = Vehicle()->GetPosition();
        return std::fabs(p.x) < kYard && std::fabs(p.z) < kYard && p.y > -0.5f && p.y < 1.5f;
    };
    // North of the building, between it and the fence, driving south along the fence.
    PlaceVehicle({(building.min.x - 20.0f) * 0.5f, 0.0f, building.max.z + 5.0f});
    Vehicle()->SetEulerAngles({0.0f, 180.0f, 0.0f});  // facing south, down the fence
    scene.Frames(1);
    float southmost = 1e9f;
    bool stayed = true;
    Drive(engine::Key::S, 420, [&] {
        southmost = std::min(southmost, Vehicle()->GetPosition().z);
        // Once false it stays false, so leaving the yard for a single frame fails the test even if
        // the vehicle comes back.
        stayed = stayed && inYard();
    });
    EXPECT_GT(southmost, building.max.z) << "the vehicle got into the lane behind the factory, to z " << southmost;
    EXPECT_TRUE(stayed);
    // Into every corner of the yard, pushing on both fences at once.
    const std::pair<engine::Key, engine::Key> corners[] = {{engine::Key::W, engine::Key::A},
                                                           {engine::Key::W, engine::Key::D},
                                                           {engine::Key::S, engine::Key::A},
                                                           {engine::Key::S, engine::Key::D}};
    for (const auto& [ahead, aside] : corners) {
        // A and D pick the west or east side, W and S the north or south, so {S, A} starts at
        // (-14, 0, -16), already close to its corner.
        PlaceVehicle({aside == engine::Key::A ? -14.0f : 14.0f, 0.0f, ahead == engine::Key::W ? 14.0f : -16.0f});
        // Drive holds one key, so the second is pressed and released around it.
        scene.Input().PressKey(aside);
        Drive(ahead, 300, [&] { stayed = stayed && inYard(); });
        scene.Input().ReleaseKey(aside);
        scene.Frames(1);
        // `stayed` is not reset between corners: after one escape the later corners report as
        // well, so the first message names the corner to look at. The position printed is where
        // the run ended.
        EXPECT_TRUE(stayed) << "out of the yard at " << Vehicle()->GetPosition().x << ", "
                            << Vehicle()->GetPosition().z;
    }
}

TEST_F(SolidWorldTest, TheRollerStopsAtTheFenceWithTheVehicle) {
    CylinderComponent* roller = scene.Vehicle()->CylinderComponent();
    ASSERT_NE(roller, nullptr);
    // The north fence's rails stand at z 20.3, 0.12 thick.
    constexpr float kFenceInside = 20.24f;
    PlaceVehicle({4.0f, 0.0f, 14.0f});
    float furthest = -1e9f;
    Drive(engine::Key::W, 240, [&] {
        engine::MeshRenderer* drum = roller->RollerRenderer();
        // Measures the drum's front edge, falling back to the roller's own position when there is
        // no drum mesh. The position plus 0.3 is always counted as well, so a missing or very thin
        // drum cannot make the roller seem to stop short.
        const float reach =
            drum && drum->GetMesh() ? WorldBounds(*drum).max.z : roller->GetTransform()->GetPosition().z;
        furthest = std::max({furthest, reach, roller->GetTransform()->GetPosition().z + 0.3f});
    });
    EXPECT_LT(furthest, kFenceInside) << "the roller went through the fence";
    // The run starts at z 14 and has to get past 19.24, so a vehicle that stands still does not
    // pass.
    EXPECT_GT(furthest, kFenceInside - 1.0f) << "it did get to the fence";
}

TEST_F(SolidWorldTest, TheFactoryFadesWhileItStandsBetweenTheCameraAndTheVehicle) {
    FactoryComponent* factory = engine::FindObjectOfType<FactoryComponent>();
    ASSERT_NE(factory, nullptr);
    engine::GameObject* walls = ChildNamed(factory->GetTransform(), "Walls");
    ASSERT_NE(walls, nullptr);
    auto* renderer = walls->GetComponent<engine::MeshRenderer>();
    const Box building = WorldBounds(*renderer);
    // Fetches the drawn material anew on every call, because fading may change which one is drawn.
    // No material counts as opaque.
    const auto alpha = [&] {
        const engine::render::Material* drawn = renderer->DrawMaterial();
        return drawn ? drawn->GetVector(engine::render::PropertyId::Of("_Color"), engine::Vector4(1.0f)).a : 1.0f;
    };
    ASSERT_NEAR(alpha(), 1.0f, 1e-3f);

    // Just behind the building as the camera looks (it looks along +z).
    PlaceVehicle({(building.min.x + building.max.x) * 0.5f, 0.0f, building.max.z + 1.6f});
    // Half a second for the fade to finish; the camera needs none of it, as PlaceVehicle has
    // already snapped it.
    scene.Frames(30);
    EXPECT_NEAR(alpha(), 0.3f, 0.05f);
    EXPECT_TRUE(renderer->DrawMaterial()->IsTransparent()) << "drawn see-through";

    PlaceVehicle({6.0f, 0.0f, -10.0f});
    scene.Frames(30);
    EXPECT_NEAR(alpha(), 1.0f, 1e-3f);
    EXPECT_FALSE(renderer->DrawMaterial()->IsTransparent()) << "solid again once out of the way";
}

TEST_F(SolidWorldTest, TheEmptyVehicleKeepsARollerDrumAcrossItsFront) {
    StackComponent* stack = scene.Vehicle()->StackComponent();
    ASSERT_EQ(stack->ItemsCount(), 0);
    scene.Frames(30);  // the roller's resize tween ends
    const engine::Vector3 axis = scene.Vehicle()->CylinderComponent()->GetTransform()->GetPosition();
    bool drum = false;
    // Looks for the drum by shape among all the vehicle's meshes instead of asking the roller for
    // its renderer, so what counts is what is there to be seen.
    for (engine::MeshRenderer* r : scene.Vehicle()->GetGameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!r->GetMesh()) continue;
        const Box b = WorldBounds(*r);
        // The roller's position must lie inside the mesh's box on all three axes, with 0.01 of
        // slack for rounding.
        const bool onAxis =
            glm::all(glm::greaterThanEqual(axis, b.min - 0.01f)) && glm::all(glm::lessThanEqual(axis, b.max + 0.01f));
        // Across the vehicle (it faces +z) and round enough to read as a drum.
        if (onAxis && b.Size().x >= 1.5f && b.Size().y >= 0.3f && b.Size().z >= 0.3f) drum = true;
    }
    EXPECT_TRUE(drum) << "with no rolls carried the roller has no drum left";
}

// Gives a default rectangle for a null transform or one without a RectTransform.
engine::UiRect RectOf(const engine::Transform* t) {
    const auto* rect = t ? t->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->GetScreenRect() : engine::UiRect{};
}

// Loads its own scene instead of using the fixture, whose SetUp runs on until the vehicle can
// move; the arrival has to be watched from the first frame.
TEST(LevelArrival, PointsComeUpOutOfTheSoilAndTheCameraShowsTheWholeLevel) {
    GameScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    const engine::Vector2 screen(540.0f, 960.0f);
    bool seenWhole = false;
    float highest = -1e9f;
    for (int frame = 0; frame < 400; ++frame) {
        scene.Frames(1);
        LevelComponent* level = scene.Game() ? scene.Game()->levelComponent.Get() : nullptr;
        GameUIScreen* hud = scene.Hud();
        // Skips frames until the level has its points. `whole` starts true, so a level with none
        // would otherwise count as fully seen.
        if (!level || !hud || level->TotalPoints() == 0) continue;
        const engine::Camera* camera = engine::Camera::Main();
        ProgressPanelComponent* panel = hud->ProgressPanelComponent.Get();
        // Read again every frame, so HUD parts that move are tested where they are at that moment.
        const engine::UiRect covers[] = {RectOf(hud->MoneyText->GetTransform()->GetParent()),
                                         RectOf(panel->GetTransform()), RectOf(panel->flagPos->GetParent()),
                                         RectOf(hud->CapacitySlider->GetTransform())};
        bool whole = true;
        for (const auto& [key, point] : level->Points()) {
            const engine::Vector3 at = point->GetTransform()->GetPosition();
            // Never up in the air, where it would be drawn over the scenery.
            highest = std::max(highest, at.y);
            const engine::Vector3 seen = camera->WorldToScreenPoint(at);
            const engine::Vector2 p(seen);
            // A positive depth is required because a point behind the camera can still project to
            // coordinates within the screen.
            bool visible = seen.z > 0.0f && p.x > 0.0f && p.y > 0.0f && p.x < screen.x && p.y < screen.y;
            for (const engine::UiRect& r : covers) visible = visible && !r.Contains(p);
            whole = whole && visible;
        }
        // One frame is enough, but all the points must be visible in that same frame: `whole`
        // starts afresh each time, while this stays true.
        seenWhole = seenWhole || whole;
    }
    EXPECT_LE(highest, 0.1f) << "the level's points rose above the ground";
    EXPECT_TRUE(seenWhole) << "at no moment were all the level's points on screen, clear of the HUD";

    // Then the camera is back behind the vehicle.
    for (int i = 0; i < 600; ++i) scene.Frames(1);
    const engine::CameraRig* rig = engine::FindObjectOfType<engine::CameraRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_FALSE(rig->IsShowingArea());
    // The distance must be back at its normal value too, since a finished showing with the camera
    // still pulled away would pass the flag check alone.
    EXPECT_NEAR(rig->ShownDistance(), rig->cameraDistance, 0.05f);
    const engine::Vector3 vehicle =
        engine::Camera::Main()->WorldToScreenPoint(scene.Vehicle()->GetTransform()->GetPosition());
    // On the 540 by 960 screen this means y under 480 and x between 162 and 378.
    EXPECT_LT(vehicle.y, screen.y * 0.5f);
    EXPECT_GT(vehicle.x, screen.x * 0.3f);
    EXPECT_LT(vehicle.x, screen.x * 0.7f);
}

}  // namespace
}  // namespace verdant::test
