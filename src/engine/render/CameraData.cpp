/*
 * Carries points between world space and screen pixels for a camera held as plain values. World
 * points go through the view and projection matrices into a -1 to 1 range, then into the
 * viewport's pixel rectangle; rays take the inverse path, and ScreenToWorldPoint builds on them.
 * The viewport needs a nonzero size, as its width and height are used as divisors.
 */
#include "engine/render/CameraData.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

glm::mat4 CameraData::ViewMatrix() const {
    // The camera's world matrix without scale, inverted, then Z flipped so that
    // forward (+Z) becomes GL's -Z.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), pose.position) * glm::mat4_cast(pose.rotation);
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 CameraData::ProjectionMatrix(float aspect) const {
    if (projection == Projection::Orthographic) {
        // Size 5 with aspect 2 shows 20 by 10 world units.
        const float h = orthographicSize, w = orthographicSize * aspect;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::vec3 CameraData::Forward() const { return pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f); }

glm::vec3 CameraData::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    const glm::vec2 origin(viewport.x * screenSize.x, viewport.y * screenSize.y);
    const glm::vec2 size(viewport.width * screenSize.x, viewport.height * screenSize.y);
    const glm::vec4 clip = ProjectionMatrix(size.x / size.y) * ViewMatrix() * glm::vec4(world, 1.0f);
    // Measured in world units along the view axis, because the projected depth is not linear under
    // perspective.
    const float depth = glm::dot(world - pose.position, Forward());
    // Behind a perspective camera w is negative and x, y come out mirrored, as
    // a projection gives them; callers tell by z < 0.
    const float w = projection == Projection::Perspective ? (clip.w != 0.0f ? clip.w : 1e-6f) : 1.0f;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    // On an 800 pixel wide screen, a viewport with x 0.5 and width 0.5 puts ndc 0 at 400 + 0.5 *
    // 400 = 600.
    return {origin.x + (ndc.x * 0.5f + 0.5f) * size.x, origin.y + (ndc.y * 0.5f + 0.5f) * size.y, depth};
}

Ray CameraData::ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 screenSize) const {
    const glm::vec2 origin(viewport.x * screenSize.x, viewport.y * screenSize.y);
    const glm::vec2 size(viewport.width * screenSize.x, viewport.height * screenSize.y);
    const glm::vec2 ndc = (screenPoint - origin) / size * 2.0f - 1.0f;
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix(size.x / size.y) * ViewMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // Dividing by w undoes the perspective and leaves both w at 1. The ray thus starts on the near
    // plane, not at the camera's position.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::vec3 CameraData::ScreenToWorldPoint(const glm::vec3& screenPoint, glm::vec2 screenSize) const {
    const Ray ray = ScreenPointToRay(glm::vec2(screenPoint), screenSize);
    const glm::vec3 forward = Forward();
    // Walk the ray until the distance along forward is z.
    const float along = glm::dot(ray.direction, forward);
    const float start = glm::dot(ray.origin - pose.position, forward);
    // The ray's origin is already start units ahead: with near 0.3 and z 10 at the view's centre,
    // t is 9.7. A ray perpendicular to forward stays at its origin.
    const float t = along != 0.0f ? (screenPoint.z - start) / along : 0.0f;
    return ray.origin + ray.direction * t;
}

}  // namespace engine::render
