#include "engine/physics/TriangleMeshes.h"

#include "engine/render/MeshPrimitives.h"

namespace engine::physics {

TriangleMeshData TriangleMeshes::FromMeshData(const render::MeshData& mesh) {
    TriangleMeshData out;
    out.positions = mesh.positions;
    out.indices = mesh.indices;
    if (mesh.uvs.size() == mesh.positions.size()) out.textureCoords = mesh.uvs;
    return out;
}

TriangleMeshData TriangleMeshes::Plane(float width, float depth, int subdivisionsX, int subdivisionsZ) {
    return FromMeshData(render::MeshPrimitives::Plane(width, depth, subdivisionsX, subdivisionsZ));
}

TriangleMeshData TriangleMeshes::Scaled(const TriangleMeshData& mesh, glm::vec3 scale) {
    TriangleMeshData out = mesh;
    for (glm::vec3& p : out.positions) p *= scale;
    return out;
}

}  // namespace engine::physics
