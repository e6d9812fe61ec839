/*
 * Checks the shipped level data against the shipped main scene, so that a level edited by hand
 * cannot end up outside the walls or in pieces. The scene is read as plain JSON and never loaded
 * into the engine, which yields the walls, trigger boxes and level position as ground rectangles.
 * The level list comes through the asset loader in the fixture's constructor, and two of the tests
 * place copies of its level templates and inspect their points. The remaining test compares the
 * configurations with one another for distinct colours and templates.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "components/StackItemComponent.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "model/LevelsConfig.h"

namespace {

// An axis-aligned rectangle on the ground (x, z).
struct Area {
    float minX, minZ, maxX, maxZ;
    // Edges count as inside. A positive margin shrinks the rectangle and a negative one grows it:
    // for 0 to 10, a margin of 0.9 accepts 0.9 to 9.1 and a margin of -0.5 accepts -0.5 to 10.5.
    bool Contains(float x, float z, float margin = 0.0f) const {
        return x >= minX + margin && x <= maxX - margin && z >= minZ + margin && z <= maxZ - margin;
    }
};

// Anything but a three-element array gives the fallback, including the null that callers pass when
// a key is absent. An array of three values that are not numbers throws instead.
engine::Vector3 ReadVector(const nlohmann::json& value, engine::Vector3 fallback = engine::Vector3(0.0f)) {
    if (!value.is_array() || value.size() != 3) return fallback;
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

// What the shipped main scene says about where levels lie and where the
// vehicle can go: the levels system's resting place, the walls around the
// yard and the trigger zones (factory, upgrade, map) a level must leave free.
struct Yard {
    engine::Vector3 levelPlace{0.0f};
    bool foundLevelsSystem = false;
    // Starts practically unbounded, so that every wall found can only tighten it. A side without a
    // wall keeps its 1e9, which is how the test notices that nothing bounds maxX.
    Area inside{-1e9f, -1e9f, 1e9f, 1e9f};
    std::vector<std::pair<std::string, Area>> zones;

    // Works in two passes: a recursive walk collects solid walls and trigger zones in scene
    // coordinates, then the walls are narrowed down to the free space between them.
    static Yard FromScene(const std::string& path) {
        std::ifstream in(path);
        const nlohmann::json scene = nlohmann::json::parse(in);
        Yard yard;
        std::vector<Area> walls;
        // The walk needs a named std::function because a lambda cannot call itself by name. It
        // captures the locals by reference, so it must not outlive this call.
        std::function<void(const nlohmann::json&, engine::Vector3)> visit = [&](const nlohmann::json& object,
                                                                                engine::Vector3 parent) {
            // Only positions are added up, so the result holds for parents that are neither
            // rotated nor scaled. A child at (1, 0, 2) under a parent at (5, 0, 0) lands at (6, 0,
            // 2).
            const engine::Vector3 at = parent + ReadVector(object.value("position", nlohmann::json()));
            // Boxes stay axis-aligned here, so a quarter turn is modelled by swapping the x and z
            // extents: a 10 by 1 wall turned by 90 degrees counts as 1 by 10. Only the object's
            // own turn is looked at.
            const bool turned = object.contains("rotation") && std::abs(ReadVector(object["rotation"]).y) > 45.0f;
            for (const nlohmann::json& c : object.value("components", nlohmann::json::array())) {
                const std::string cls = c.value("class", "");
                if (cls == "LevelsSystem") {
                    yard.levelPlace = ReadVector(c.value("defaultLevelPos", nlohmann::json()));
                    yard.foundLevelsSystem = true;
                }
                if (cls == "BoxCollider") {
                    // A collider without a size counts as a unit cube, and one without a centre
                    // sits on its object's position.
                    engine::Vector3 size = ReadVector(c.value("size", nlohmann::json()), engine::Vector3(1.0f));
                    const engine::Vector3 centre = at + ReadVector(c.value("center", nlohmann::json()));
                    if (turned) std::swap(size.x, size.z);
                    const Area box{centre.x - size.x / 2, centre.z - size.z / 2, centre.x + size.x / 2,
                                   centre.z + size.z / 2};
                    // Triggers become zones whatever their shape. Solid boxes count as walls only
                    // if they are lower than 5 and thinner than 2 along x or z, so a 20 by 1 by 20
                    // floor slab is ignored and cannot shrink the yard.
                    if (c.value("isTrigger", false)) {
                        yard.zones.emplace_back(object.value("name", std::string("zone")), box);
                    } else if (size.y < 5.0f && (size.x < 2.0f || size.z < 2.0f)) {
                        walls.push_back(box);  // thin, upright: a wall of the yard
                    }
                }
            }
            for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) visit(child, at);
        };
        for (const nlohmann::json& object : scene["objects"]) visit(object, engine::Vector3(0.0f));
        // The yard is what the walls enclose: the inner faces on each side.
        for (const Area& w : walls) {
            const float cx = (w.minX + w.maxX) / 2, cz = (w.minZ + w.maxZ) / 2;
            // A wall limits the axis across its length, and the sign of its centre picks the side,
            // so the yard has to surround the origin. A wall spanning x 9.5 to 10.5 and long in z
            // pulls maxX down to 9.5; with several on one side the innermost wins.
            if (w.maxX - w.minX < w.maxZ - w.minZ) {
                if (cx > 0)
                    yard.inside.maxX = std::min(yard.inside.maxX, w.minX);
                else
                    yard.inside.minX = std::max(yard.inside.minX, w.maxX);
            } else {
                if (cz > 0)
                    yard.inside.maxZ = std::min(yard.inside.maxZ, w.minZ);
                else
                    yard.inside.minZ = std::max(yard.inside.minZ, w.maxZ);
            }
        }
        return yard;
    }
};

struct LevelContentTest : testing::Test {
    // Uses EXPECT because the ASSERT macros return from the function and cannot be used in a
    // constructor. A failed load therefore does not stop the test by itself, which is why each
    // test first asserts that levels is not null.
    LevelContentTest() {
        auto loaded = engine::AssetFolder(VERDANT_TEST_ASSET_DIR).LoadContent(loader, engine);
        EXPECT_TRUE(loaded) << loaded.Message();
        levels = assets.Find<LevelsConfig>("levelsConfig");
    }
    engine::Engine engine;
    // Has to be declared before the loader, which is constructed from it. Members are destroyed in
    // reverse order, so the loader also goes first.
    engine::AssetDatabase assets;
    engine::DataLoader loader{assets};
    const LevelsConfig* levels = nullptr;
};

TEST_F(LevelContentTest, EveryLevelIsAConnectedShapeOfPointsOneUnitApartInsideTheYard) {
    ASSERT_NE(levels, nullptr);
    ASSERT_GE(levels->Configs().size(), 8u);
    const Yard yard = Yard::FromScene(std::string(VERDANT_TEST_ASSET_DIR) + "/scenes/main.json");
    ASSERT_TRUE(yard.foundLevelsSystem) << "the main scene has no levels system";
    ASSERT_LT(yard.inside.maxX, 1e8f) << "the main scene has no walls around the yard";

    std::set<int32_t> sizes;
    int32_t previousPoints = 0;
    for (size_t i = 0; i < levels->Configs().size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const SingleLevelConfig& config = levels->Configs()[i];
        engine::GameObject* source = config.Level().Get();
        ASSERT_NE(source, nullptr) << "the level list names no template";
        auto* templateLevel = source->GetComponent<LevelComponent>();
        ASSERT_NE(templateLevel, nullptr);
        EXPECT_EQ(templateLevel->index, static_cast<int32_t>(i)) << source->GetName();

        // The copy is placed where the scene puts levels, so world positions can be compared with
        // the yard directly and subtracting levelPlace gives back the level's own grid.
        engine::GameObject* copy = engine::Instantiate(*source, yard.levelPlace, engine::IdentityRotation());
        auto* level = copy->GetComponent<LevelComponent>();
        level->InitLevel();
        const int32_t total = level->TotalPoints();
        ASSERT_GT(total, 0);
        // Strict growth from one level to the next also means that no two totals are equal, which
        // the count of distinct sizes at the end relies on.
        EXPECT_GT(total, previousPoints) << "levels grow level by level";
        previousPoints = total;

        std::set<int32_t> indices;
        std::set<std::pair<int, int>> cells;
        for (const auto& [key, ref] : level->Points()) {
            GrassPointComponent* point = ref.Get();
            ASSERT_NE(point, nullptr);
            EXPECT_EQ(point->Index(), key);
            EXPECT_TRUE(indices.insert(point->Index()).second) << "index " << point->Index() << " twice";
            const engine::Vector3 p = point->GetTransform()->GetPosition();
            const float gx = p.x - yard.levelPlace.x, gz = p.z - yard.levelPlace.z;
            // On the unit grid of the level.
            EXPECT_FLOAT_EQ(gx, std::round(gx)) << point->GetGameObject()->GetName();
            EXPECT_FLOAT_EQ(gz, std::round(gz)) << point->GetGameObject()->GetName();
            // Rounds rather than casts, since a cast would cut 2.9999998 down to 2 and report a
            // neighbour's cell as taken twice.
            EXPECT_TRUE(cells.emplace(static_cast<int>(std::lround(gx)), static_cast<int>(std::lround(gz))).second)
                << "two points on one spot at " << gx << ", " << gz;
            // Where the vehicle can drive: inside the walls with room for its
            // body, and off the zones.
            EXPECT_TRUE(yard.inside.Contains(p.x, p.z, 0.9f)) << "point " << key << " at " << p.x << ", " << p.z;
            // The negative margin widens each zone by half a unit on every side, so for a zone
            // from x 4 to 8 a point at 3.6 is already too close if its z lies within the zone too.
            for (const auto& [name, zone] : yard.zones)
                EXPECT_FALSE(zone.Contains(p.x, p.z, -0.5f)) << "point " << key << " lies in the " << name;
        }
        // The set is sorted, so its ends are the smallest and largest index. With duplicates ruled
        // out above, a level of 30 points has to start at 0 and end at 29.
        EXPECT_EQ(*indices.begin(), 0);
        EXPECT_EQ(*indices.rbegin(), total - 1);

        // One piece: every point reached from the first through neighbours
        // one unit away.
        std::set<std::pair<int, int>> reached{*cells.begin()};
        std::vector<std::pair<int, int>> open{*cells.begin()};
        while (!open.empty()) {
            const auto [x, z] = open.back();
            open.pop_back();
            for (const auto& n : {std::pair{x + 1, z}, std::pair{x - 1, z}, std::pair{x, z + 1}, std::pair{x, z - 1}})
                if (cells.count(n) && reached.insert(n).second) open.push_back(n);
        }
        EXPECT_EQ(reached.size(), cells.size()) << "the points fall apart into pieces";

        // The configuration of the level is there and makes sense.
        EXPECT_GT(config.MoneyFlyReward(), 0);
        EXPECT_GT(config.MoneyRewardFirst(), 0);
        EXPECT_GT(config.MoneyRewardSecond(), config.MoneyRewardFirst());
        EXPECT_GT(config.ColorTopGrass().a, 0.0f);
        EXPECT_GT(config.ColorBottomGrass().a, 0.0f);
        EXPECT_GE(config.ComplexityHighLevel(), config.DefaultComplexityLevel());
        for (int32_t percent : config.StarPercents()) {
            EXPECT_GT(percent, 0);
            EXPECT_LE(percent, 100);
        }
        sizes.insert(total);
        // Removes the copy at once, so that the next level does not share the place with this one.
        engine::DestroyImmediate(copy);
    }
    EXPECT_EQ(sizes.size(), levels->Configs().size()) << "every level is a shape of its own";
}

TEST_F(LevelContentTest, APointsMarkerShowsWhileItIsBareAndHidesOnceLaidWhileThePointStays) {
    ASSERT_NE(levels, nullptr);
    ASSERT_FALSE(levels->Configs().empty());
    engine::GameObject* copy = engine::Instantiate(*levels->Configs()[0].Level().Get());
    auto* level = copy->GetComponent<LevelComponent>();
    ASSERT_NE(level, nullptr);
    level->InitLevel();
    ASSERT_GT(level->TotalPoints(), 0);
    GrassPointComponent* point = level->Point(0);
    ASSERT_NE(point, nullptr);
    engine::MeshRenderer* marker = point->marker.Get();
    ASSERT_NE(marker, nullptr) << "a shipped point shows a marker";
    EXPECT_TRUE(marker->IsActiveAndEnabled());
    ASSERT_NE(marker->GetMesh(), nullptr);
    // Adds the mesh's local top to the marker's world height, which is right as long as the marker
    // is neither scaled nor tilted.
    const float top = marker->GetTransform()->GetPosition().y + marker->GetMesh()->LocalBounds().max.y;
    EXPECT_NEAR(top - point->GetTransform()->GetPosition().y, 0.022f, 1e-4f) << "its top just over the soil";
    // Filling must switch off the marker alone. The point and its collider are checked separately
    // because deactivating the whole object would hide the marker just as well, and clearing the
    // point has to bring the marker back.
    point->SetFilled(true);
    EXPECT_FALSE(marker->IsActiveAndEnabled());
    EXPECT_TRUE(point->IsActiveAndEnabled()) << "a laid point still meets the roller";
    EXPECT_TRUE(point->GetGameObject()->GetComponent<engine::Collider>()->IsActiveAndEnabled());
    point->SetFilled(false);
    EXPECT_TRUE(marker->IsActiveAndEnabled());
}

TEST_F(LevelContentTest, EveryLevelHasItsOwnLook) {
    ASSERT_NE(levels, nullptr);
    std::set<std::pair<std::string, std::string>> looks;
    std::set<std::string> templates;
    for (const SingleLevelConfig& config : levels->Configs()) {
        const engine::Color top = config.ColorTopGrass(), bottom = config.ColorBottomGrass();
        // Colours are compared as text with three decimals, so differences too small to see do not
        // pass as a new look: 0.5001 and 0.5004 both read 0.500. Alpha is left out.
        looks.emplace(fmt::format("{:.3f} {:.3f} {:.3f}", top.r, top.g, top.b),
                      fmt::format("{:.3f} {:.3f} {:.3f}", bottom.r, bottom.g, bottom.b));
        // A configuration without a level adds no name, so the template count below falls short
        // and the test fails instead of dereferencing null.
        if (config.Level()) templates.insert(config.Level()->GetName());
    }
    EXPECT_EQ(looks.size(), levels->Configs().size()) << "two levels share their grass colours";
    EXPECT_EQ(templates.size(), levels->Configs().size()) << "two levels share a template";
    // Every level rolls out rolls of its own look.
    engine::GameObject* roll = loader.FindTemplate("grassRoll");
    ASSERT_NE(roll, nullptr);
    auto* item = roll->GetComponent<StackItemComponent>();
    ASSERT_NE(item, nullptr);
    // There may be more models than levels, but not fewer.
    EXPECT_GE(item->models.size(), levels->Configs().size());
}

}  // namespace
