#pragma once

#include <glm/vec2.hpp>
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
    // The texture coordinate at `point` (mesh space, on or near the plane of
    // triangle `triangle`), interpolated over the triangle's corners; (0, 0)
    // without coordinates or for a triangle the mesh does not have.
    [[nodiscard]] static glm::vec2 TextureCoordAt(const TriangleMeshData& mesh, int triangle, glm::vec3 point);
};

}  // namespace engine::physics
