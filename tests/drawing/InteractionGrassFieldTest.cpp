/*
 * Checks the grass field's generated mesh: three flat vertices per blade, scattered over an area,
 * which share the ground's texture coordinate under the blade's root. On a frame the field takes
 * its size from the ground plane if there is one, builds the mesh into the MeshRenderer beside it
 * and passes the ground's mask on to its own material. The first tests use a small hand-made
 * ground on the null device, and the last one compares the coordinates with ray hits in the game
 * scene.
 */
#include "support/ResultCheck.h"
#include "drawing/InteractionGrassField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderModule.h"
#include "engine/physics/Physics.h"
#include "support/GameScene.h"

namespace {

// The blades hang under the ground object. The ground gets no primitive here, so unless a test
// sets one, the field's own size of 4 by 2 counts.
struct InteractionGrassFieldTest : testing::Test {
    void SetUp() override {
        auto made = engine::RenderModule::Create(std::make_unique<engine::render::NullDevice>());
        ASSERT_TRUE(made) << made.Error();
        module = std::move(made.Value());
        engine.AddModule(module.get());
        groundObject = engine::CreateGameObject("Ground");
        ground = groundObject->AddComponent<engine::MeshRenderer>();
        engine::GameObject* blades = engine::CreateGameObject("Blades", groundObject->GetTransform());
        renderer = blades->AddComponent<engine::MeshRenderer>();
        field = blades->AddComponent<InteractionGrassField>();
        field->ground = ground;
        field->size = {4.0f, 2.0f};
        field->density = 2.5f;
    }
    // gtest calls this even when SetUp failed, hence the null check. The engine holds a raw
    // pointer, so the module leaves it before the unique_ptr frees it.
    void TearDown() override {
        if (module) engine.RemoveModule(module.get());
    }

    // Declared before the module, so it is destroyed after it.
    engine::Engine engine;
    std::unique_ptr<engine::RenderModule> module;
    engine::GameObject* groundObject = nullptr;
    engine::MeshRenderer* ground = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    InteractionGrassField* field = nullptr;
};

// 4 * 2.5 gives 10 columns and 2 * 2.5 gives 5 rows: 50 blades, 150 vertices. The third vertex of
// each blade is its tip and, as the mesh is flat, stands for the root's place.
TEST_F(InteractionGrassFieldTest, CoversTheGroundWithBladesThatSampleTheMaskUnderTheirRoots) {
    engine.Frame(0.02f);
    EXPECT_EQ(field->BladeCount(), 10 * 5);
    const engine::render::MeshData& data = renderer->GetMesh()->Data();
    ASSERT_EQ(data.positions.size(), 150u);
    EXPECT_TRUE(verdant::test::IsOk(data.Validate()));
    for (size_t blade = 0; blade < 50; ++blade) {
        const engine::Vector3 tip = data.positions[blade * 3 + 2];
        EXPECT_GE(tip.x, -2.0f);
        EXPECT_LE(tip.x, 2.0f);
        EXPECT_GE(tip.z, -1.0f);
        EXPECT_LE(tip.z, 1.0f);
        EXPECT_EQ(tip.y, 0.0f) << "the shader raises the blades, the mesh lies flat";
        // The ground plane's own texture coordinate under the root.
        EXPECT_NEAR(data.uvs[blade * 3 + 2].x, tip.x / 4.0f + 0.5f, 1e-5f);
        EXPECT_NEAR(data.uvs[blade * 3 + 2].y, tip.z / 2.0f + 0.5f, 1e-5f);
        // Red is 0 at a base vertex and 1 at the tip, which lets the shader tell how far to raise
        // each vertex.
        EXPECT_EQ(data.colors[blade * 3].r, 0.0f);
        EXPECT_EQ(data.colors[blade * 3 + 2].r, 1.0f);
        EXPECT_EQ(data.uvs[blade * 3], data.uvs[blade * 3 + 2]) << "one blade samples one place";
    }
}

// An area of 0 along one axis means the full ground there: 2 * 2.5 gives 5 columns and the
// ground's depth of 2 gives 5 rows. The coordinates still divide by the ground's width of 4, so x
// from -1 to 1 maps to 0.25 to 0.75, not 0 to 1.
TEST_F(InteractionGrassFieldTest, GrowsBladesOnlyOverItsAreaYetSamplesTheWholeGround) {
    field->bladeArea = {2.0f, 0.0f};
    engine.Frame(0.02f);
    EXPECT_EQ(field->BladeCount(), 5 * 5);
    const engine::render::MeshData& data = renderer->GetMesh()->Data();
    for (size_t blade = 0; blade < 25; ++blade) {
        const engine::Vector3 tip = data.positions[blade * 3 + 2];
        EXPECT_LE(std::abs(tip.x), 1.0f);
        EXPECT_NEAR(data.uvs[blade * 3 + 2].x, tip.x / 4.0f + 0.5f, 1e-5f);
    }
}

// The plane's 6 by 3 replaces the 4 by 2 from SetUp, even in the field's public size. 6 * 2.5 is
// 15 columns, and 3 * 2.5 = 7.5 becomes 8 rows.
TEST_F(InteractionGrassFieldTest, TakesTheGroundPlanesSizeOverItsOwn) {
    ground->SetPrimitive(engine::PrimitiveShape::Plane, {6.0f, 1.0f, 3.0f});
    engine.Frame(0.02f);
    EXPECT_EQ(field->size, engine::Vector2(6.0f, 3.0f));
    EXPECT_EQ(field->BladeCount(), 15 * 8);
    const engine::render::MeshData& data = renderer->GetMesh()->Data();
    for (size_t blade = 0; blade < 120; ++blade) {
        const engine::Vector3 tip = data.positions[blade * 3 + 2];
        EXPECT_NEAR(data.uvs[blade * 3 + 2].x, tip.x / 6.0f + 0.5f, 1e-5f);
        EXPECT_NEAR(data.uvs[blade * 3 + 2].y, tip.z / 3.0f + 0.5f, 1e-5f);
    }
}

TEST_F(InteractionGrassFieldTest, TheSameSeedGivesTheSameField) {
    engine.Frame(0.02f);
    // A copy, because Build replaces the renderer's mesh data and a reference would not keep the
    // first result.
    const std::vector<engine::Vector3> first = renderer->GetMesh()->Data().positions;
    field->Build();
    EXPECT_EQ(renderer->GetMesh()->Data().positions, first);
    field->seed = 99;
    field->Build();
    EXPECT_NE(renderer->GetMesh()->Data().positions, first);
}

// The mask's id can change while the game runs, so the field must take it from the ground's
// material again on later frames, not just at start-up.
TEST_F(InteractionGrassFieldTest, FollowsTheGroundsMask) {
    const engine::render::TextureId mask{3, 7};
    ground->GetMaterial().SetTexture("_Indentmap", mask);
    engine.Frame(0.02f);
    EXPECT_EQ(renderer->GetMaterial().GetTexture(engine::render::PropertyId::Of("_Indentmap")), mask);
    const engine::render::TextureId remade{4, 8};
    ground->GetMaterial().SetTexture("_Indentmap", remade);
    engine.Frame(0.02f);
    EXPECT_EQ(renderer->GetMaterial().GetTexture(engine::render::PropertyId::Of("_Indentmap")), remade);
}

// In the shipped game scene every blade samples the mask at the ground's own
// texture coordinate under its root, so blades rise only where grass is laid.
TEST(InteractionGrassFieldInTheGame, EveryBladeSamplesTheGroundWhereItStands) {
    verdant::test::GameScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(error)) << error;
    scene.Frames(2);
    auto* field = engine::FindObjectOfType<InteractionGrassField>();
    ASSERT_NE(field, nullptr);
    ASSERT_GT(field->BladeCount(), 1000);
    const auto* renderer = field->GetGameObject()->GetComponent<engine::MeshRenderer>();
    const engine::render::MeshData& data = const_cast<engine::MeshRenderer*>(renderer)->GetMesh()->Data();
    const engine::Matrix4 toWorld = field->GetTransform()->LocalToWorldMatrix();
    // More than 20 checks at this step need at least 1941 blades, since the 21st blade checked has
    // index 1940.
    const size_t step = 97;  // a spread of blades over the whole field
    int checked = 0;
    for (size_t blade = 0; blade < static_cast<size_t>(field->BladeCount()); blade += step) {
        const engine::Vector3 root = engine::Vector3(toWorld * glm::vec4(data.positions[blade * 3 + 2], 1.0f));
        // The ray starts one unit above the root and reaches four below it. Only layer 8, the
        // ground's, can be hit, so nothing standing on the ground gets in the way. The hit's
        // coordinate is the kind that places the stamps in the mask.
        const auto hit = engine::Physics::RayCast(root + engine::Vector3(0, 1, 0), {0, -1, 0}, 5.0f, 1u << 8);
        ASSERT_TRUE(hit.has_value()) << "ground under " << root.x << ", " << root.z;
        EXPECT_NEAR(data.uvs[blade * 3 + 2].x, hit->textureCoord.x, 1e-3f) << root.x << ", " << root.z;
        EXPECT_NEAR(data.uvs[blade * 3 + 2].y, hit->textureCoord.y, 1e-3f) << root.x << ", " << root.z;
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

}  // namespace
