/*
 * Checks when a Mesh keeps or replaces its copy on the device. Prepare uploads what is needed and
 * returns the device id, so comparing ids between calls shows whether buffers were reused. Changes
 * to values keep the id, a changed set of streams gives a new one, and destroying the mesh frees
 * its slot.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/NullDevice.h"

namespace engine::render {
namespace {

TEST(Mesh, RewritesKeepTheGpuCopyUnlessTheLayoutChanges) {
    NullDevice device;
    Mesh mesh(MeshPrimitives::Plane(2, 2, 1, 1), true);
    const MeshId first = mesh.Prepare(device);
    ASSERT_TRUE(first.IsValid());

    std::vector<glm::vec3> positions = mesh.Data().positions;
    for (glm::vec3& p : positions) p.y = 3.0f;
    mesh.SetPositions(positions);
    EXPECT_FLOAT_EQ(mesh.LocalBounds().max.y, 3.0f) << "bounds follow the positions";
    // A plane of one cell has 2 * 2 = 4 vertices, so there is one colour for each.
    mesh.SetColors(std::vector<glm::vec4>(4, glm::vec4(0.5f)));
    EXPECT_EQ(mesh.Prepare(device), first);

    mesh.MutableData().uvs.clear();  // a stream disappears: new buffers
    // Edits through MutableData go straight into the mesh data, so MarkChanged has to say which
    // stream was touched before the next Prepare.
    mesh.MarkChanged(kMeshUvs);
    const MeshId second = mesh.Prepare(device);
    EXPECT_NE(second, first);
    EXPECT_EQ(mesh.Prepare(device), second);
}

TEST(Mesh, TheNullDeviceKeepsTheCpuCopyItDrawsFrom) {
    NullDevice device;
    Mesh mesh(MeshPrimitives::Box());
    mesh.DropCpuCopyOnUpload();
    ASSERT_TRUE(mesh.Prepare(device).IsValid());
    EXPECT_EQ(mesh.Data().VertexCount(), MeshPrimitives::Box().VertexCount());
}

TEST(Mesh, CloneIsIndependentAndSerialsDiffer) {
    Mesh mesh(MeshPrimitives::Box());
    auto copy = mesh.Clone();
    copy->SetColors(std::vector<glm::vec4>(copy->Data().VertexCount(), glm::vec4(0, 0, 0, 1)));
    EXPECT_EQ(mesh.Data().colors[0], glm::vec4(1.0f));
    EXPECT_NE(mesh.Serial(), copy->Serial());
}

TEST(Mesh, GpuCopyIsReleasedWithTheMesh) {
    NullDevice device;
    MeshId id;
    {
        Mesh mesh(MeshPrimitives::Box());
        // The mesh dies at the end of this block while the device lives on, so its slot is free
        // before `next` is prepared.
        id = mesh.Prepare(device);
    }
    // The slot is free again: the next mesh reuses it with a new generation.
    Mesh next(MeshPrimitives::Box());
    const MeshId reused = next.Prepare(device);
    EXPECT_EQ(reused.index, id.index);
    EXPECT_NE(reused.generation, id.generation);
}

}  // namespace
}  // namespace engine::render
