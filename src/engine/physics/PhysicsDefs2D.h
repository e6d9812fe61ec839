#pragma once

// Plain definition records for the 2D physics world (metres, radians,
// kilograms per square metre, seconds).

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

enum class ShapeType2D : std::uint8_t { Box, Circle };

struct ColliderDef2D {
    ShapeType2D shape = ShapeType2D::Box;
    glm::vec2 halfExtents{0.5f};  // box
    float radius = 0.5f;          // circle
    glm::vec2 localPosition{0.0f};
    float localAngle = 0.0f;  // box
    bool isTrigger = false;   // a sensor: reports overlaps, no response
    int layer = 0;            // 0..31
    float density = 1.0f;
    float friction = 0.4f;
    float restitution = 0.0f;
    std::uint64_t user = 0;

    [[nodiscard]] static ColliderDef2D Box(glm::vec2 halfExtents) {
        ColliderDef2D def;
        def.shape = ShapeType2D::Box;
        def.halfExtents = halfExtents;
        return def;
    }
    [[nodiscard]] static ColliderDef2D Circle(float radius) {
        ColliderDef2D def;
        def.shape = ShapeType2D::Circle;
        def.radius = radius;
        return def;
    }
};

struct BodyDef2D {
    BodyType type = BodyType::Static;
    glm::vec2 position{0.0f};
    float angle = 0.0f;
    glm::vec2 linearVelocity{0.0f};
    float angularVelocity = 0.0f;
    float linearDrag = 0.0f;  // per step: v' = v / (1 + drag * dt)
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    float gravityScale = 1.0f;
    std::uint64_t user = 0;
};

}  // namespace engine::physics
