/*
 * Builds basic shapes around the origin as indexed triangles with normals, uvs and white colours.
 * Push adds one vertex to all four streams and returns its index, which keeps the streams equally
 * long. Triangle takes corners in the order that makes cross(b - a, c - a) point outward. Round
 * shapes repeat their first column of vertices at the seam, where u has to be both 0 and 1.
 * Cylinder and Cone number their side vertices from 0, so the sides must be pushed before the
 * caps.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::render {
namespace {

constexpr float kPi = 3.14159265358979f;

std::uint32_t Push(MeshData& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    m.colors.emplace_back(1.0f);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

void Triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// A disc of the given normal (+Y or -Y) at height y.
void Cap(MeshData& m, float radius, float y, int segments, bool up) {
    // A cap has its own rim vertices instead of sharing the side's, because the normal differs
    // there and the edge should stay sharp.
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    const std::uint32_t centre = Push(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    // The mesh may already hold vertices. For the first cap of an 8-segment cylinder the sides
    // fill 0 to 17, the centre is 18 and the rim starts at 19.
    const std::uint32_t first = static_cast<std::uint32_t>(m.positions.size());
    for (int j = 0; j <= segments; ++j) {
        const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float c = std::cos(t), s = std::sin(t);
        Push(m, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int j = 0; j < segments; ++j) {
        const std::uint32_t r0 = first + static_cast<std::uint32_t>(j), r1 = r0 + 1;
        // The angle runs from +X towards +Z, and X cross Z is -Y, so centre, r0, r1 faces down.
        // The upper cap swaps the rim corners to face up.
        if (up) {
            Triangle(m, centre, r1, r0);
        } else {
            Triangle(m, centre, r0, r1);
        }
    }
}

}  // namespace

// Each face has its own four corners, so normals stay flat and uvs cover every side: 24 vertices
// and 36 indices.
MeshData MeshPrimitives::Box(const glm::vec3& size) {
    MeshData m;
    const glm::vec3 h = size * 0.5f;
    struct Face {
        glm::vec3 n, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        const glm::vec3 u = glm::cross(f.v, f.n);  // u x v = n
        // The products work per component, so each axis picks its own half size. For size (2, 4,
        // 6) the +X face has centre (1, 0, 0), du (0, 0, -3) and dv (0, 2, 0).
        const glm::vec3 c = f.n * h;
        const glm::vec3 du = u * h, dv = f.v * h;
        const std::uint32_t a = Push(m, c - du - dv, f.n, {0, 0});
        Push(m, c + du - dv, f.n, {1, 0});
        Push(m, c + du + dv, f.n, {1, 1});
        Push(m, c - du + dv, f.n, {0, 1});
        Triangle(m, a, a + 1, a + 2);
        Triangle(m, a, a + 2, a + 3);
    }
    return m;
}

// Rings of lon + 1 vertices run from the bottom pole to the top one. With 8 by 4 segments that is
// 5 rings of 9, or 45 vertices, and 48 triangles, since the two pole bands have one triangle per
// segment instead of two.
MeshData MeshPrimitives::Sphere(float radius, int longitudeSegments, int latitudeSegments) {
    // Fewer than 3 segments around or 2 from pole to pole would enclose no volume, so smaller
    // requests are raised.
    const int lon = std::max(3, longitudeSegments);
    const int lat = std::max(2, latitudeSegments);
    MeshData m;
    for (int i = 0; i <= lat; ++i) {
        // Latitude goes from -90 to 90 degrees; with 4 segments the rings lie at -90, -45, 0, 45
        // and 90.
        const float phi = kPi * static_cast<float>(i) / static_cast<float>(lat) - kPi * 0.5f;
        for (int j = 0; j <= lon; ++j) {
            const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(lon);
            const glm::vec3 n(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
            Push(m, n * radius, n,
                 {static_cast<float>(j) / static_cast<float>(lon), static_cast<float>(i) / static_cast<float>(lat)});
        }
    }
    const auto row = static_cast<std::uint32_t>(lon + 1);
    for (int i = 0; i < lat; ++i) {
        for (int j = 0; j < lon; ++j) {
            const std::uint32_t a = static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(j);
            // a and b are on the lower ring, d and c above them. At theta 0 up is +Y and the next
            // column lies towards +Z; Y cross Z is +X, which is outward, so the upper corner comes
            // before the sideways one.
            const std::uint32_t b = a + 1, d = a + row, c = d + 1;
            if (i != 0) Triangle(m, a, c, b);        // the bottom row's (a, c, b) has a == b at the pole
            if (i != lat - 1) Triangle(m, a, d, c);  // the top row's (a, d, c) has d == c at the pole
        }
    }
    return m;
}

MeshData MeshPrimitives::Cylinder(float radius, float height, int segments) {
    const int seg = std::max(3, segments);
    MeshData m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // k = 0 is the bottom ring and k = 1 the top one, and k also serves as v.
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j <= seg; ++j) {
            const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(seg);
            const glm::vec3 n(std::cos(t), 0.0f, std::sin(t));
            Push(m, {radius * n.x, k == 0 ? y0 : y1, radius * n.z}, n,
                 {static_cast<float>(j) / static_cast<float>(seg), static_cast<float>(k)});
        }
    }
    const auto row = static_cast<std::uint32_t>(seg + 1);
    for (int j = 0; j < seg; ++j) {
        // With 8 segments a ring has 9 vertices, so the first side joins a = 0, b = 1, d = 9 and c
        // = 10.
        const std::uint32_t a = static_cast<std::uint32_t>(j), b = a + 1, d = a + row, c = d + 1;
        Triangle(m, a, d, c);
        Triangle(m, a, c, b);
    }
    Cap(m, radius, y1, seg, true);
    Cap(m, radius, y0, seg, false);
    return m;
}

MeshData MeshPrimitives::Cone(float radius, float height, int segments) {
    const int seg = std::max(3, segments);
    MeshData m;
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    auto sideNormal = [&](float t) {
        // The side rises by height while moving inward by radius, so (height, radius) is
        // perpendicular to it. For radius 3 and height 4 the normal at t = 0 is (0.8, 0.6, 0).
        return glm::normalize(glm::vec3(height * std::cos(t), radius, height * std::sin(t)));
    };
    for (int j = 0; j <= seg; ++j) {
        const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(seg);
        Push(m, {radius * std::cos(t), y0, radius * std::sin(t)}, sideNormal(t),
             {static_cast<float>(j) / static_cast<float>(seg), 0.0f});
    }
    // One apex per segment, so each side keeps a smooth normal at the tip.
    for (int j = 0; j < seg; ++j) {
        // The half step aims each apex at the middle of its segment: with 4 segments the first
        // faces 45 degrees and has u = 0.125.
        const float t = 2.0f * kPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(seg);
        const std::uint32_t apex =
            Push(m, {0.0f, y1, 0.0f}, sideNormal(t), {(static_cast<float>(j) + 0.5f) / static_cast<float>(seg), 1.0f});
        Triangle(m, static_cast<std::uint32_t>(j), apex, static_cast<std::uint32_t>(j + 1));
    }
    Cap(m, radius, y0, seg, false);
    return m;
}

// Lays out a grid in the XZ plane facing +Y, with uvs running from 0 to 1 along +X and +Z.
// Subdivisions of 2 by 1 give 6 vertices and 4 triangles.
MeshData MeshPrimitives::Plane(float width, float depth, int subdivisionsX, int subdivisionsZ) {
    const int nx = std::max(1, subdivisionsX);
    const int nz = std::max(1, subdivisionsZ);
    MeshData m;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (int k = 0; k <= nz; ++k) {
        for (int i = 0; i <= nx; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(nx);
            const float v = static_cast<float>(k) / static_cast<float>(nz);
            // Subtracting 0.5 centres the grid: a width of 10 runs from -5 to 5.
            Push(m, {(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, up, {u, v});
        }
    }
    const auto row = static_cast<std::uint32_t>(nx + 1);
    for (int k = 0; k < nz; ++k) {
        for (int i = 0; i < nx; ++i) {
            const std::uint32_t a = static_cast<std::uint32_t>(k) * row + static_cast<std::uint32_t>(i);
            const std::uint32_t b = a + 1, d = a + row, c = d + 1;
            // c comes before b because Z cross X is +Y; the other order would face down.
            Triangle(m, a, c, b);
            Triangle(m, a, d, c);
        }
    }
    return m;
}

}  // namespace engine::render
