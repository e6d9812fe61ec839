/*
 * Checks, measures and computes normals for a CPU triangle mesh. Validate and ComputeBounds only
 * read; RecalculateNormals replaces the normals and uses the indices unchecked, so they must be in
 * the range that Validate tests.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace engine::render {

Result<void> MeshData::Validate() const {
    const std::size_t n = positions.size();
    const std::pair<const char*, std::size_t> streams[] = {
        {"normals", normals.size()}, {"uvs", uvs.size()}, {"colors", colors.size()}};
    for (const auto& [name, size] : streams) {
        if (size != 0 && size != n)
            return Result<void>::Fail(fmt::format("{} has {} entries for {} vertices", name, size, n));
    }
    if (indices.size() % 3 != 0)
        return Result<void>::Fail(fmt::format("{} indices is not a whole number of triangles", indices.size()));
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // With 4 vertices, index 3 is the last valid one and 4 fails.
        if (indices[i] >= n)
            return Result<void>::Fail(fmt::format("index {} is {}, past the {} vertices", i, indices[i], n));
    }
    return Result<void>::Ok();
}

Bounds MeshData::ComputeBounds() const {
    if (positions.empty()) return {};
    // Starting from a vertex rather than zero keeps the origin out of the box of a mesh that lies
    // away from it.
    Bounds b{positions[0], positions[0]};
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void MeshData::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    // An incomplete last triple is ignored: 7 indices give t = 0 and t = 3.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Left unnormalised, as its length is twice the triangle's area and so supplies the
        // weight.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex in no triangle, or whose sums cancel, has length 0 and gets +Y instead of a
        // division by zero.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

}  // namespace engine::render
