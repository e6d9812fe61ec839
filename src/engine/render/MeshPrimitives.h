#pragma once

#include <glm/vec3.hpp>

#include "engine/render/MeshData.h"

namespace engine::render {

// Generated shapes centred on the origin with normals, texture coordinates in
// 0..1 and white vertex colours. Segment counts below the minimum are raised
// to it.
class MeshPrimitives {
public:
    // 4 vertices per face so each face has its own normal; each face maps 0..1.
    [[nodiscard]] static MeshData Box(const glm::vec3& size = glm::vec3(1.0f));
    // Latitude/longitude sphere; u runs around, v from the bottom pole to the top.
    [[nodiscard]] static MeshData Sphere(float radius = 0.5f, int longitudeSegments = 24, int latitudeSegments = 16);
    // Upright along Y from -height/2 to height/2, with both caps.
    [[nodiscard]] static MeshData Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // Base at -height/2 (capped), apex at +height/2.
    [[nodiscard]] static MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    // Flat in XZ facing +Y; u grows along +X and v along +Z, both 0..1.
    [[nodiscard]] static MeshData Plane(float width = 10.0f, float depth = 10.0f, int subdivisionsX = 10,
                                        int subdivisionsZ = 10);
};

}  // namespace engine::render
