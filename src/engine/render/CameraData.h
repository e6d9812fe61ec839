#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/RenderTypes.h"

namespace engine::render {

enum class Projection : std::uint8_t { Perspective, Orthographic };
enum class CameraClear : std::uint8_t { Color, DepthOnly, Nothing };

// Where something is and which way it faces: it looks along its local +Z with
// +Y up (left-handed: +X right, +Y up, +Z forward).
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// A camera as plain data. Screen points are in pixels with the origin at the
// bottom-left of the screen (or render target).
struct CameraData {
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view height, world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Pose pose;
    CameraClear clear = CameraClear::Color;
    glm::vec4 background{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t cullingMask = ~0u;         // layers drawn (bit n = layer n)
    RectF viewport{0.0f, 0.0f, 1.0f, 1.0f};  // normalized part of the target

    // World to view space (GL's: looking down -Z).
    [[nodiscard]] glm::mat4 ViewMatrix() const;
    [[nodiscard]] glm::mat4 ProjectionMatrix(float aspect) const;
    [[nodiscard]] glm::vec3 Forward() const;

    // x, y in pixels from the bottom-left of a screen of the given size (the
    // camera's viewport inside it); z the distance in front of the camera along
    // its forward axis in world units (negative behind it, where x and y are
    // mirrored).
    [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const;
    // The ray from the camera through a screen pixel (x, y from the bottom-left).
    [[nodiscard]] Ray ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const;
    // The point at distance z in front of the camera under a screen pixel.
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint, glm::vec2 screenSize) const;
};

}  // namespace engine::render
