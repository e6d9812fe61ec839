// A run that continues: the laid points saved by an earlier launch are
// painted again on the ground, green where they were laid and soil where
// not, in the CPU mask of the null device and in the frame GL draws.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "components/FlowerComponent.h"
#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "drawing/GrassController.h"
#include "drawing/IndentDraw.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "framework/Bootstrap.h"
#include "framework/PlayerData.h"
#include "support/GameScene.h"
#include "model/LevelsData.h"
#include "systems/LevelsSystem.h"

namespace verdant::test {
namespace {

constexpr uint32_t kGroundLayer = 1u << 8;

struct Split {
    std::vector<engine::Vector3> laid;
    // Bare points 3 units or more from every laid one, beyond the reach of
    // the restore's stamps (under 1 unit across).
    std::vector<engine::Vector3> bare;
};

bool InPlace(GameScene& scene) {
    GameData* game = scene.Game();
    const LevelsSystem* levels = engine::FindObjectOfType<LevelsSystem>();
    return game && levels && game->canMove && !levels->IsChanging() && game->levelComponent.Get();
}

// Frames until the current level has been painted and slid into place.
void WaitForTheLevel(GameScene& scene) {
    for (int frame = 0; frame < 240 && !InPlace(scene); ++frame) scene.Frames(1);
    ASSERT_TRUE(InPlace(scene)) << "the level came into place";
}

// Launches, lays the left part of level 0 in the record (x 1.5 units or
// more below the level's middle) and saves it, then launches again over the same store.
// The points as they lie in the second launch, split into laid and bare.
Split LaunchTwiceWithTheLeftPartLaid(GameScene& scene, const GameScene::Edit& edit = {}) {
    Split split;
    std::string error;
    EXPECT_TRUE(scene.Load(error, edit)) << error;
    WaitForTheLevel(scene);
    if (!InPlace(scene)) return split;
    LevelComponent* level = scene.Game()->levelComponent.Get();
    EXPECT_EQ(level->LevelIndex(), 0);
    float low = 1e9f, high = -1e9f;
    for (const auto& [key, point] : level->Points()) {
        low = std::min(low, point->GetTransform()->GetPosition().x);
        high = std::max(high, point->GetTransform()->GetPosition().x);
    }
    const float middle = std::floor((low + high) * 0.5f) + 0.5f;
    std::set<int32_t> laid;
    for (const auto& [key, point] : level->Points())
        if (point->GetTransform()->GetPosition().x < middle - 1.5f) laid.insert(key);
    for (int32_t key : laid) scene.Player()->levelsData->SetPointStatus(0, key, true);
    scene.GetBootstrap()->SaveGame();

    EXPECT_TRUE(scene.Relaunch(error, edit)) << error;
    WaitForTheLevel(scene);
    if (!InPlace(scene)) return split;
    level = scene.Game()->levelComponent.Get();
    EXPECT_EQ(level->FilledPoints(), static_cast<int32_t>(laid.size())) << "the saved points were restored";
    for (const auto& [key, point] : level->Points()) {
        const engine::Vector3 at = point->GetTransform()->GetPosition();
        if (laid.count(key))
            split.laid.push_back(at);
        else if (at.x > middle + 1.5f)
            split.bare.push_back(at);
    }
    EXPECT_GE(split.laid.size(), 30u);
    EXPECT_GE(split.bare.size(), 30u) << "of " << level->TotalPoints();
    return split;
}

TEST(RestoredGrassRender, TheMaskHoldsGrassAtTheSavedPointsAndSoilAtTheBareOnes) {
    GameScene scene;
    const Split split = LaunchTwiceWithTheLeftPartLaid(scene);
    if (HasFailure()) return;
    IndentDraw* surface = scene.Game()->grassController->GetIndentDraw();
    ASSERT_NE(surface, nullptr);
    const auto* device = dynamic_cast<const engine::render::NullDevice*>(&scene.Render().Device());
    ASSERT_NE(device, nullptr);
    const engine::render::Image* mask = device->Pixels(surface->targetTexture);
    ASSERT_NE(mask, nullptr);
    // The mask texel under a point, found as the vehicle's own stamps find it.
    const auto MaskAt = [&](const engine::Vector3& at) {
        const auto hit = engine::Physics::RayCast(at + engine::Vector3(0, 2, 0), {0, -1, 0}, 10.0f, kGroundLayer);
        EXPECT_TRUE(hit.has_value());
        if (!hit) return -1;
        const int x = static_cast<int>(hit->textureCoord.x * static_cast<float>(mask->Width()));
        const int y = static_cast<int>(hit->textureCoord.y * static_cast<float>(mask->Height()));
        return static_cast<int>(mask->Texel(x, y)[0]);
    };
    for (const engine::Vector3& at : split.laid) EXPECT_GE(MaskAt(at), 200) << "laid at " << at.x << ", " << at.z;
    for (const engine::Vector3& at : split.bare) EXPECT_EQ(MaskAt(at), 0) << "bare at " << at.x << ", " << at.z;
}

bool Green(const glm::ivec3& c) { return c.g > c.r + 15 && c.g > c.b + 15; }
bool Soil(const glm::ivec3& c) { return c.r > c.g + 10 && c.g > c.b && c.r > c.b + 35; }

TEST(RestoredGrassRender, TheFrameShowsGrassAtTheSavedPointsAndSoilAtTheBareOnes) {
    GameScene scene;
    scene.UseGl();
    // The vehicle starts just short of the level, so that the camera behind
    // it has the level in the middle of the screen, clear of the HUD.
    const Split split = LaunchTwiceWithTheLeftPartLaid(scene, [](nlohmann::json& data) {
        for (auto& object : data["objects"])
            if (object.value("id", "") == "player") object["position"] = {0, 0, -4};
    });
    if (HasFailure()) return;
    scene.Frames(1);
    engine::render::Image frame;
    ASSERT_TRUE(scene.Render().Device().ReadPixels({}, frame));
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 vehicle = scene.Vehicle()->GetTransform()->GetPosition();
    std::vector<engine::Vector3> flowers;
    for (FlowerComponent* flower : engine::FindObjectsOfType<FlowerComponent>())
        flowers.push_back(flower->GetTransform()->GetPosition());

    // Counts the points that show on the ground (between the HUD's top
    // panels and its bottom bar, off the vehicle and the flowers) and how
    // many of them pass `looks`. Each is looked at half a unit off in x and
    // z, between the bare points' dimples, where only the ground shows.
    const auto Look = [&](const std::vector<engine::Vector3>& points, bool (*looks)(const glm::ivec3&), int& shown) {
        int passed = 0;
        shown = 0;
        for (const engine::Vector3& point : points) {
            const engine::Vector3 at = point + engine::Vector3(0.5f, 0.0f, 0.5f);
            if (glm::length(at - vehicle) < 3.5f) continue;
            bool underAFlower = false;
            for (const engine::Vector3& flower : flowers)
                underAFlower = underAFlower || glm::length(flower - at) < 0.5f;
            if (underAFlower) continue;
            const engine::Vector3 screen = camera->WorldToScreenPoint(at);
            const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
            if (screen.z <= 0 || x < 4 || x >= frame.Width() - 4 || y < frame.Height() * 12 / 100 ||
                y > frame.Height() * 72 / 100)
                continue;
            const std::uint8_t* p = frame.Texel(x, y);
            ++shown;
            if (looks({p[0], p[1], p[2]})) ++passed;
        }
        return passed;
    };
    int laidShown = 0, bareShown = 0;
    const int green = Look(split.laid, Green, laidShown);
    const int soil = Look(split.bare, Soil, bareShown);
    ASSERT_GE(laidShown, 20) << "enough laid points on the picture";
    ASSERT_GE(bareShown, 10) << "enough bare points on the picture";
    // A blade or a roll's shadow may fall on a point; nearly all show true.
    EXPECT_GE(green * 10, laidShown * 9) << green << " of " << laidShown << " laid points show grass";
    EXPECT_GE(soil * 10, bareShown * 9) << soil << " of " << bareShown << " bare points show soil";
}

}  // namespace
}  // namespace verdant::test
