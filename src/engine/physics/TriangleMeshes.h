#pragma once

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsDefs3D.h"
#include "engine/render/MeshData.h"

namespace engine::physics {

// Triangle data for mesh colliders from what meshes are made of.
class TriangleMeshes {
public:
    // Positions, indices and texture coordinates of a render mesh (the
    // coordinates only when it has one per vertex).
    [[nodiscard]] static TriangleMeshData FromMeshData(const render::MeshData& mesh);
    // A flat grid facing +Y centred on the origin: `width` along X, `depth`
    // along Z, texture coordinates 0..1 with u along +X and v along +Z.
    [[nodiscard]] static TriangleMeshData Plane(float width, float depth, int subdivisionsX = 1, int subdivisionsZ = 1);
    // Every position multiplied by `scale`.
    [[nodiscard]] static TriangleMeshData Scaled(const TriangleMeshData& mesh, glm::vec3 scale);
};

}  // namespace engine::physics
