/*
 * Checks the generated primitive meshes and the MeshData functions behind them. A table of shapes
 * goes through common checks of counts, unit normals, UV range and winding; separate tests cover
 * sizes, the plane's UV mapping and raised segment counts. The last two damage or recompute a
 * generated mesh to check Validate and RecalculateNormals.
 */
#include <functional>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "support/ResultCheck.h"
#include "engine/render/MeshPrimitives.h"

namespace engine::render {
namespace {

struct Shape {
    const char* name;
    MeshData mesh;
    std::size_t vertices;
    std::size_t indices;
    bool closed;  // every normal points away from the centre
};

TEST(MeshPrimitives, CountsNormalsWindingAndUvsAreConsistent) {
    // The counts are written as formulas of the segment numbers. The sphere has 12 segments plus a
    // repeated seam column and 8 + 1 rings, so 13 * 9 = 117 vertices. Each segment gives 2 * 8 - 2
    // = 14 triangles, since the two pole rows have one triangle instead of two, which makes 12 *
    // 14 * 3 = 504 indices. The box needs 24 vertices because each face has four of its own with
    // its own normal.
    const Shape shapes[] = {
        {"box", MeshPrimitives::Box({2, 1, 3}), 24, 36, true},
        {"sphere", MeshPrimitives::Sphere(0.5f, 12, 8), 13 * 9, 12 * (2 * 8 - 2) * 3, true},
        {"cylinder", MeshPrimitives::Cylinder(0.5f, 2.0f, 10), 2 * 11 + 2 * 12, (2 * 10 + 2 * 10) * 3, true},
        {"cone", MeshPrimitives::Cone(0.5f, 1.0f, 10), 11 + 10 + 12, (10 + 10) * 3, true},
        {"plane", MeshPrimitives::Plane(4, 2, 3, 5), 4 * 6, 6 * 3 * 5, false},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const MeshData& m = s.mesh;
        EXPECT_TRUE(verdant::test::IsOk(m.Validate()));
        EXPECT_EQ(m.VertexCount(), s.vertices);
        EXPECT_EQ(m.indices.size(), s.indices);
        // These three sizes are asserted because the loops below index the streams by vertex
        // number.
        ASSERT_EQ(m.normals.size(), m.VertexCount());
        ASSERT_EQ(m.uvs.size(), m.VertexCount());
        ASSERT_EQ(m.colors.size(), m.VertexCount());
        for (std::size_t v = 0; v < m.VertexCount(); ++v) {
            EXPECT_NEAR(glm::length(m.normals[v]), 1.0f, 1e-5f);
            EXPECT_GE(m.uvs[v].x, 0.0f);
            EXPECT_LE(m.uvs[v].x, 1.0f);
            EXPECT_GE(m.uvs[v].y, 0.0f);
            EXPECT_LE(m.uvs[v].y, 1.0f);
            // The closed shapes are centred on the origin, so a vertex position is itself an
            // outward direction. The plane passes through the origin, where this dot product would
            // be 0.
            if (s.closed) {
                EXPECT_GT(glm::dot(m.normals[v], m.positions[v]), 0.0f) << "normal " << v << " points inwards";
            }
        }
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                            c = m.positions[m.indices[t + 2]];
            // The cross product's length is twice the triangle's area, so one vector serves for
            // both the degenerate check and the winding check.
            const glm::vec3 face = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t / 3 << " is degenerate";
            // The sum points along the average of the three corner normals; its length doesn't
            // matter because only the sign of the dot product is tested.
            const glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            EXPECT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3 << " winds against its normals";
        }
    }
}

TEST(MeshPrimitives, SizesAndExtents) {
    const Bounds box = MeshPrimitives::Box({2, 1, 3}).ComputeBounds();
    // Sizes are full lengths around the origin, so a width of 2 runs from -1 to 1 and a depth of 3
    // from -1.5 to 1.5.
    EXPECT_EQ(box.min, glm::vec3(-1, -0.5f, -1.5f));
    EXPECT_EQ(box.max, glm::vec3(1, 0.5f, 1.5f));
    const Bounds plane = MeshPrimitives::Plane(4, 2, 1, 1).ComputeBounds();
    EXPECT_EQ(plane.min, glm::vec3(-2, 0, -1));
    EXPECT_EQ(plane.max, glm::vec3(2, 0, 1));
    const Bounds cone = MeshPrimitives::Cone(0.5f, 3.0f).ComputeBounds();
    EXPECT_FLOAT_EQ(cone.min.y, -1.5f);
    EXPECT_FLOAT_EQ(cone.max.y, 1.5f);
}

TEST(MeshPrimitives, PlaneUvsRunWithXAndZ) {
    const MeshData plane = MeshPrimitives::Plane(10, 10, 2, 2);
    for (std::size_t v = 0; v < plane.VertexCount(); ++v) {
        // With a size of 10, x = -5 gives 0, x = 0 gives 0.5 and x = 5 gives 1.
        EXPECT_FLOAT_EQ(plane.uvs[v].x, plane.positions[v].x / 10.0f + 0.5f);
        EXPECT_FLOAT_EQ(plane.uvs[v].y, plane.positions[v].z / 10.0f + 0.5f);
    }
}

TEST(MeshPrimitives, SegmentCountsBelowTheMinimumAreRaised) {
    EXPECT_TRUE(verdant::test::IsOk(MeshPrimitives::Sphere(1, 0, 0).Validate()));
    // A cylinder asked for 1 segment is built with 3.
    EXPECT_EQ(MeshPrimitives::Cylinder(1, 1, 1).VertexCount(), MeshPrimitives::Cylinder(1, 1, 3).VertexCount());
    // Zero and negative counts both become 1, which leaves a single cell of two triangles, so 6
    // indices.
    EXPECT_EQ(MeshPrimitives::Plane(1, 1, 0, -4).indices.size(), 6u);
}

TEST(MeshData, ValidateNamesTheProblem) {
    // Each check starts from a fresh box, so the message can only be about the one thing just
    // broken.
    MeshData m = MeshPrimitives::Box();
    m.uvs.pop_back();
    EXPECT_NE(m.Validate().Message().find("uvs"), std::string::npos);
    m = MeshPrimitives::Box();
    // The box has 24 vertices, so 99 is out of range; the message must give the position in the
    // index list, not the bad value.
    m.indices[5] = 99;
    EXPECT_NE(m.Validate().Message().find("index 5"), std::string::npos);
    m = MeshPrimitives::Box();
    m.indices.pop_back();
    EXPECT_NE(m.Validate().Message().find("triangles"), std::string::npos);
}

TEST(MeshData, RecalculatedNormalsMatchTheGeneratedOnes) {
    MeshData sphere = MeshPrimitives::Sphere(1.0f, 16, 12);
    // Copied first, because RecalculateNormals overwrites the stream in place.
    const std::vector<glm::vec3> generated = sphere.normals;
    sphere.RecalculateNormals();
    std::vector<bool> used(generated.size(), false);
    // A vertex outside every triangle has no face to take a normal from, so the comparison below
    // leaves it out.
    for (std::uint32_t i : sphere.indices) used[i] = true;
    for (std::size_t v = 0; v < generated.size(); ++v) {
        if (!used[v]) continue;  // the last seam copy of each pole
        // The seam and poles are split vertices: their smoothed normals lean but stay outward.
        EXPECT_GT(glm::dot(generated[v], sphere.normals[v]), 0.7f) << v;
    }
}

}  // namespace
}  // namespace engine::render
