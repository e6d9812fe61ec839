/*
 * Checks the painting of vertex colours under a brush. Each frame the component casts a ray down
 * from the brush, measures every vertex in world space from the hit point and grades those inside
 * the radius. It paints on its own copy of the mesh, which it puts into the renderer, so the
 * shared mesh stays as it was. A vertex once reached turns fully bright when the brush moves on,
 * which is why the order of frames matters in these tests.
 */
#include "drawing/VertexDrawing.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Color;
using engine::Vector3;

// A layer index; the ray's mask needs it as a bit, 1u << 3.
constexpr int kGroundLayer = 3;

// Ground whose top face is y = 0, a painted mesh of loose vertices and a
// brush five units above the ground.
class VertexDrawingTest : public testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* ground = engine::CreateGameObject("Ground");
        ground->SetLayer(kGroundLayer);
        auto* box = ground->AddComponent<engine::BoxCollider>();
        // One unit high and centred at y = -0.5, the box has its top face at 0. It reaches 100
        // units to each side, which decides where the brush can miss.
        box->SetSize({200.0f, 1.0f, 200.0f});
        box->SetCenter({0.0f, -0.5f, 0.0f});

        painted = engine::CreateGameObject("Painted");
        renderer = painted->AddComponent<engine::MeshRenderer>();
        engine::render::MeshData data;
        // Local positions; the painted object is scaled by 2 below, so these
        // lie at world x = 0, 0.5 (half the radius), 1 (the radius), 3 and 20.
        data.positions = {{0, 0, 0}, {0.25f, 0, 0}, {0.5f, 0, 0}, {1.5f, 0, 0}, {10, 0, 0}};
        renderer->SetMesh(std::make_shared<engine::render::Mesh>(data));
        painted->GetTransform()->SetLocalScale(Vector3(2.0f));

        brush = engine::CreateGameObject("Brush");
        brush->GetTransform()->SetPosition({0.0f, 5.0f, 0.0f});
        drawing = brush->AddComponent<VertexDrawing>();
        drawing->meshWithVertexColor = renderer;
        drawing->layerMask = 1u << kGroundLayer;
    }

    void Frame() { engine.Frame(0.02f); }
    void BrushAt(float x) { brush->GetTransform()->SetPosition({x, 5.0f, 0.0f}); }
    // at() throws on a missing colour, so an unpainted mesh fails the test instead of reading past
    // the end.
    Color Vertex(size_t i) const { return drawing->PaintedMesh()->Data().colors.at(i); }

    engine::Engine engine;
    // Built on the engine, so it is declared after it and destroyed first.
    engine::PhysicsModule physics{engine};
    engine::GameObject* painted = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::GameObject* brush = nullptr;
    VertexDrawing* drawing = nullptr;
};

const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

TEST_F(VertexDrawingTest, StartsBlackOnItsOwnCopyOfTheMesh) {
    // Holding the first mesh keeps it alive after the renderer switches to the copy, so it can
    // still be inspected.
    const auto shared = renderer->GetMesh();
    drawing->Initialize();
    ASSERT_NE(drawing->PaintedMesh(), nullptr);
    EXPECT_NE(drawing->PaintedMesh(), shared);
    EXPECT_EQ(renderer->GetMesh(), drawing->PaintedMesh());
    EXPECT_TRUE(shared->Data().colors.empty());
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(Vertex(i), kBlack) << i;
}

// The grade is 1 - k with k = d² / r². At world distance 0.5 and radius 1 that is 1 - 0.25 = 0.75.
TEST_F(VertexDrawingTest, GradesTheVerticesUnderTheBrushAndLeavesTheRadiusOutside) {
    Frame();
    struct Case {
        size_t vertex;
        Color colour;
    };
    const Case cases[] = {
        {0, kWhite},        // at the hit point: k = 0
        {1, Color(0.75f)},  // half the radius: k = 0.25, alpha included
        {2, kBlack},        // d² = r² counts as outside
        {3, kBlack},       {4, kBlack},
    };
    for (const Case& c : cases) EXPECT_EQ(Vertex(c.vertex), c.colour) << c.vertex;
    // The field k keeps the value of the last vertex inside the radius; the three outside did not
    // overwrite it.
    EXPECT_FLOAT_EQ(drawing->k, 0.25f);
    // Vertices outside the radius get an entry too, so the list stays parallel to the mesh's
    // vertices.
    ASSERT_EQ(drawing->listOfDistances.size(), 5u);
    EXPECT_FLOAT_EQ(drawing->listOfDistances[2], 1.0f);
}

TEST_F(VertexDrawingTest, ReachedVerticesStayBrightAndTakeTheGradeAgainUnderTheBrush) {
    Frame();
    BrushAt(20.0f);
    Frame();
    EXPECT_EQ(Vertex(0), kWhite);
    EXPECT_EQ(Vertex(1), kWhite);  // was 0.75: reached once, bright for good
    EXPECT_EQ(Vertex(2), kBlack);  // never inside the radius
    EXPECT_EQ(Vertex(4), kWhite);  // under the brush now
    // From x = 0.5, vertices 0 and 2 are both half a radius away and drop or rise to 0.75. Vertex
    // 1 is right under the brush, and vertex 4, out of reach, keeps its brightness.
    BrushAt(0.5f);
    Frame();
    EXPECT_EQ(Vertex(0), Color(0.75f));
    EXPECT_EQ(Vertex(1), kWhite);
    EXPECT_EQ(Vertex(2), Color(0.75f));
    EXPECT_EQ(Vertex(4), kWhite);
}

// Vertex 3 lies at world x = 3, so its d² of 9 is still beyond r² = 4.
TEST_F(VertexDrawingTest, ALargerRadiusWidensTheBrush) {
    drawing->m_radius = 2.0f;
    Frame();
    EXPECT_EQ(Vertex(2), Color(0.75f));  // d² 1 of r² 4
    EXPECT_EQ(Vertex(3), kBlack);
}

// A hit elsewhere would raise vertex 1 from 0.75 to white, as in the test of reached vertices. Its
// unchanged colour shows that a miss skips the whole pass, not just the upload.
TEST_F(VertexDrawingTest, AMissedRayLeavesTheColoursAndUploadsNothing) {
    Frame();
    // Written behind the component's back: an upload would overwrite it.
    const Color marker{1, 0, 0, 1};
    drawing->PaintedMesh()->MutableData().colors[3] = marker;

    const struct {
        const char* what;
        float x;
        uint32_t mask;
    } misses[] = {{"off the ground", 500.0f, 1u << kGroundLayer}, {"ground layer masked out", 20.0f, 1u << 4}};
    for (const auto& miss : misses) {
        BrushAt(miss.x);
        drawing->layerMask = miss.mask;
        Frame();
        EXPECT_EQ(Vertex(3), marker) << miss.what;
        EXPECT_EQ(Vertex(0), kWhite) << miss.what;
        EXPECT_EQ(Vertex(1), Color(0.75f)) << miss.what;
        EXPECT_EQ(Vertex(4), kBlack) << miss.what;
    }
    // The brush position is remembered even on a frame whose ray missed.
    EXPECT_EQ(drawing->_prevDrawPos, Vector3(20.0f, 5.0f, 0.0f));
}

TEST_F(VertexDrawingTest, WithoutAMeshItPaintsNothing) {
    drawing->meshWithVertexColor = nullptr;
    // Two frames, so that both the start-up and a later update run without a renderer to paint.
    Frame();
    Frame();
    EXPECT_EQ(drawing->PaintedMesh(), nullptr);
    EXPECT_TRUE(drawing->Colors().empty());
}

}  // namespace
