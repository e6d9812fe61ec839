#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

// Which vertex streams changed; combine with |.
enum MeshAttributes : std::uint32_t {
    kMeshPositions = 1u << 0,
    kMeshNormals = 1u << 1,
    kMeshUvs = 1u << 2,
    kMeshColors = 1u << 3,
    kMeshIndices = 1u << 4,
    kMeshAll = 0x1fu,
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    [[nodiscard]] glm::vec3 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] glm::vec3 Extents() const { return (max - min) * 0.5f; }
};

// A triangle mesh on the CPU, usable without any GPU (colliders, vertex
// painting). Streams other than positions are either empty or one entry per
// vertex. Triangles are index triples; a front face runs clockwise seen from
// outside with +X right, +Y up, +Z forward, which is to say
// cross(b - a, c - a) points along its outward normal.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;

    [[nodiscard]] std::size_t VertexCount() const { return positions.size(); }
    [[nodiscard]] std::size_t TriangleCount() const { return indices.size() / 3; }

    // Fails with what is wrong (stream sizes, index range).
    Result<void> Validate() const;
    [[nodiscard]] Bounds ComputeBounds() const;
    // Smooth normals from the triangles, weighted by area.
    void RecalculateNormals();
};

}  // namespace engine::render
