/*
 * Checks how a camera held as plain data converts between world space, screen pixels and rays,
 * without an engine or a device. Small builders set up cameras, and a table pairs each one with a
 * world point and the screen point worked out by hand. The mapping is then run backwards through a
 * turned and moved camera, and the view matrix is checked on its own.
 */
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/CameraData.h"

namespace engine::render {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Case {
    const char* what;
    CameraData camera;
    glm::vec2 screen;
    glm::vec3 world;
    glm::vec3 expected;  // pixels from the bottom-left, distance in front
};

CameraData Perspective(float fov) {
    CameraData c;
    c.fieldOfView = fov;
    return c;
}

CameraData Ortho(float size, glm::vec3 position) {
    CameraData c;
    c.projection = Projection::Orthographic;
    c.orthographicSize = size;
    c.pose.position = position;
    return c;
}

// At 90 degrees the half height equals the distance. A point 10 ahead and 10 to the left therefore
// lands exactly on the left edge of a square screen.
CameraData Turned(float yawDegrees) {
    CameraData c;
    c.fieldOfView = 90.0f;
    c.pose.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return c;
}

// On a 200 pixel wide screen this viewport starts at 100 and is 100 wide, so its middle is at 100
// + 50 = 150.
CameraData HalfViewport() {
    CameraData c = Perspective(90.0f);
    c.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    return c;
}

TEST(CameraData, WorldToScreenPointOfKnownPoints) {
    // In the orthographic row the half height is 5 world units or 50 pixels, so x = 50 + 2.5 / 5 *
    // 50 = 75, and the depth is 3 - (-3) = 6.
    const Case cases[] = {
        {"straight ahead lands in the middle", Perspective(90), {200, 100}, {0, 0, 10}, {100, 50, 10}},
        // tan(45) = 1: at distance 10 the half height is 10 and the half width 20.
        {"right of centre", Perspective(90), {200, 100}, {10, 0, 10}, {150, 50, 10}},
        {"top edge", Perspective(90), {200, 100}, {0, 10, 10}, {100, 100, 10}},
        {"+X is right and +Y up", Perspective(90), {200, 100}, {-20, -10, 10}, {0, 0, 10}},
        {"orthographic ignores depth", Ortho(5, {0, 0, -3}), {100, 100}, {2.5f, -5, 3}, {75, 0, 6}},
        {"turned right, +X is ahead", Turned(90), {100, 100}, {10, 0, 0}, {50, 50, 10}},
        {"turned right, +Z is on the left", Turned(90), {100, 100}, {10, 0, 10}, {0, 50, 10}},
        {"viewport on the right half", HalfViewport(), {200, 100}, {0, 0, 10}, {150, 50, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(c.camera.WorldToScreenPoint(c.world, c.screen), c.expected);
    }
}

TEST(CameraData, PointsBehindTheCameraHaveNegativeDepth) {
    const CameraData c = Perspective(60);
    EXPECT_LT(c.WorldToScreenPoint({0, 0, -4}, {100, 100}).z, 0.0f);
}

TEST(CameraData, ScreenToWorldUndoesWorldToScreen) {
    CameraData c = Perspective(50);
    c.pose.position = {3, 4, -7};
    c.pose.rotation = glm::quat(glm::radians(glm::vec3(20, 35, 0)));
    const glm::vec2 screen(540, 960);
    for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(5, -2, 9), glm::vec3(-3, 8, 1)}) {
        const glm::vec3 s = c.WorldToScreenPoint(p, screen);
        // The way back needs the depth in z, and a point behind the camera would not be a fair
        // round trip.
        ASSERT_GT(s.z, 0.0f);
        ExpectNear(c.ScreenToWorldPoint(s, screen), p, 2e-3f);
    }
    const Ray centre = c.ScreenPointToRay(screen * 0.5f, screen);
    ExpectNear(centre.direction, c.Forward(), 1e-4f);
}

TEST(CameraData, ViewMatrixLooksDownMinusZInViewSpace) {
    CameraData c;
    c.pose.position = {1, 2, 3};
    // The point lies 10 along +Z from the camera, so view space must show it at z = -10.
    const glm::vec4 ahead = c.ViewMatrix() * glm::vec4(1, 2, 13, 1);
    ExpectNear(glm::vec3(ahead), {0, 0, -10});
}

}  // namespace
}  // namespace engine::render
