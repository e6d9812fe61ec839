#pragma once

// Plain definition records for the 3D physics world. Lengths are metres,
// angles radians, masses kilograms, times seconds.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

enum class ShapeType3D : std::uint8_t { Box, Sphere, Capsule, TriangleMesh };

// Triangles of a mesh collider in the collider's local space. `indices` holds
// three vertex indices per triangle. `textureCoords` is empty or has one entry
// per position; a ray hit reports the coordinate interpolated over the
// triangle it hit. Shared so that one asset can back several colliders.
struct TriangleMeshData {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec2> textureCoords;
};

struct ColliderDef3D {
    ShapeType3D shape = ShapeType3D::Box;
    glm::vec3 halfExtents{0.5f};                   // box
    float radius = 0.5f;                           // sphere, capsule
    float height = 2.0f;                           // capsule: total length along local Y, both caps included
    std::shared_ptr<const TriangleMeshData> mesh;  // triangle mesh (static or kinematic bodies only)

    glm::vec3 localPosition{0.0f};  // relative to the body
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};

    bool isTrigger = false;  // reports overlaps, never pushes or is pushed
    int layer = 0;           // 0..31
    // A dynamic body with several solid colliders uses its first solid's
    // friction and restitution for all of them.
    float friction = 0.6f;
    float restitution = 0.0f;
    std::uint64_t user = 0;  // handed back in reports and ray hits

    [[nodiscard]] static ColliderDef3D Box(glm::vec3 halfExtents) {
        ColliderDef3D def;
        def.shape = ShapeType3D::Box;
        def.halfExtents = halfExtents;
        return def;
    }
    [[nodiscard]] static ColliderDef3D Sphere(float radius) {
        ColliderDef3D def;
        def.shape = ShapeType3D::Sphere;
        def.radius = radius;
        return def;
    }
    [[nodiscard]] static ColliderDef3D Capsule(float radius, float height) {
        ColliderDef3D def;
        def.shape = ShapeType3D::Capsule;
        def.radius = radius;
        def.height = height;
        return def;
    }
    [[nodiscard]] static ColliderDef3D Mesh(std::shared_ptr<const TriangleMeshData> mesh) {
        ColliderDef3D def;
        def.shape = ShapeType3D::TriangleMesh;
        def.mesh = std::move(mesh);
        return def;
    }
};

// A dynamic body turns about its origin: the centre of mass is the body's
// position whatever its colliders' offsets.
struct BodyDef3D {
    BodyType type = BodyType::Static;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 linearVelocity{0.0f};                           // kinematic and dynamic
    glm::vec3 angularVelocity{0.0f};                          // radians per second, world axes
    float mass = 1.0f;                                        // dynamic only; must be > 0
    float linearDrag = 0.0f;                                  // per step: v' = v / (1 + drag * dt)
    float angularDrag = 0.05f;                                // same law for the angular velocity
    std::array<bool, 3> freezeRotation{false, false, false};  // world X, Y, Z
    bool useGravity = true;
    std::uint64_t user = 0;
};

// One entry of AddStaticBatch: a static body with a single collider.
struct StaticColliderDef3D {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    ColliderDef3D collider;
    std::uint64_t bodyUser = 0;
};

struct StaticColliderIds {
    BodyId body;
    ColliderId collider;
};

struct RayHit3D {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit length, facing the ray's origin
    float distance = 0.0f;   // from the origin along the ray
    BodyId body;
    ColliderId collider;
    std::uint64_t bodyUser = 0;
    std::uint64_t colliderUser = 0;
    glm::vec2 textureCoord{0.0f};  // mesh hits only; (0, 0) otherwise or without coordinates
    int triangleIndex = -1;        // mesh hits only
};

}  // namespace engine::physics
