/*
 * Converts render meshes into collider triangle data and maps a point on a triangle back to a
 * texture coordinate. The lookup relies on FromMeshData's rule that coordinates are either absent
 * or one per position, since it indexes both arrays with the same vertex index.
 */
#include "engine/physics/TriangleMeshes.h"

#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>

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

glm::vec2 TriangleMeshes::TextureCoordAt(const TriangleMeshData& mesh, int triangle, glm::vec3 point) {
    // Triangle 1 uses indices 3 to 5, so at least 6 must exist.
    if (mesh.textureCoords.empty() || triangle < 0 ||
        static_cast<std::size_t>(triangle) * 3 + 2 >= mesh.indices.size()) {
        return glm::vec2(0.0f);
    }
    const std::size_t base = static_cast<std::size_t>(triangle) * 3;
    const std::uint32_t i0 = mesh.indices[base];
    const std::uint32_t i1 = mesh.indices[base + 1];
    const std::uint32_t i2 = mesh.indices[base + 2];
    const glm::vec3 e0 = mesh.positions[i1] - mesh.positions[i0];
    const glm::vec3 e1 = mesh.positions[i2] - mesh.positions[i0];
    const glm::vec3 d = point - mesh.positions[i0];
    const float d00 = glm::dot(e0, e0);
    const float d01 = glm::dot(e0, e1);
    const float d11 = glm::dot(e1, e1);
    const float d20 = glm::dot(d, e0);
    const float d21 = glm::dot(d, e1);
    const float denom = d00 * d11 - d01 * d01;
    // Edges that are parallel or of zero length make the divisor vanish, so the first corner's
    // coordinate stands in.
    if (std::abs(denom) < 1e-20f) return mesh.textureCoords[i0];
    // Solves d = w1 * e0 + w2 * e1 by dot products, which ignore any offset along the normal. With
    // unit perpendicular edges and d = 0.25 * e0 + 0.5 * e1, the weights are w1 0.25, w2 0.5 and
    // w0 0.25. Nothing is clamped, so points outside extrapolate.
    const float w1 = (d11 * d20 - d01 * d21) / denom;
    const float w2 = (d00 * d21 - d01 * d20) / denom;
    const float w0 = 1.0f - w1 - w2;
    return w0 * mesh.textureCoords[i0] + w1 * mesh.textureCoords[i1] + w2 * mesh.textureCoords[i2];
}

}  // namespace engine::physics
