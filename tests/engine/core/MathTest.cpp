#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math.h"

using namespace engine;

// The polynomial sine against the library's: quarter-turn edges (where the
// reduction changes quadrant), both signs, many turns (a spinning wheel's
// angle after hours) and beyond the exact reduction.
TEST(Math, SinCosDegreesMatchesTheLibrary) {
    const float angles[] = {0.0f,    1e-6f,   0.5f,     44.999f,  45.0f,    45.001f,   89.9f,   90.0f,
                            90.1f,   135.0f,  179.99f,  180.0f,   225.0f,   270.0f,    315.0f,  359.99f,
                            360.0f,  -0.5f,   -45.0f,   -90.0f,   -135.0f,  -180.0f,   -270.0f, -359.0f,
                            720.25f, 3600.5f, 1.234e5f, -9.87e5f, 2.999e7f, -2.999e7f, 4.0e7f,  -1.0e12f};
    for (const float degrees : angles) {
        SCOPED_TRACE(degrees);
        float s = 2.0f, c = 2.0f;
        SinCosDegrees(degrees, s, c);
        // In double after taking whole turns off, so the reference is not
        // itself off by a float step.
        const double r = std::fmod(static_cast<double>(degrees), 360.0) * 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(s, std::sin(r), 3e-7);
        EXPECT_NEAR(c, std::cos(r), 3e-7);
    }
    float s = 0.0f, c = 0.0f;
    SinCosDegrees(NAN, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

TEST(Math, EulerToRotationFastIsEulerToRotation) {
    const Vector3 cases[] = {{0, 0, 0},     {90, 0, 0},         {0, 90, 0},     {0, 0, 90},
                             {30, 45, 60},  {-10, 200, 370},    {359, 1, 181},  {720.5f, -45, 0},
                             {12345, 0, 0}, {-89.9f, 89.9f, 0}, {180, 180, 180}};
    for (const Vector3& euler : cases) {
        SCOPED_TRACE(testing::Message() << euler.x << "," << euler.y << "," << euler.z);
        const Quaternion a = EulerToRotation(euler);
        const Quaternion b = EulerToRotationFast(euler);
        // The same rotation (q and -q are one), to float precision.
        EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::length(b), 1.0f, 1e-6f);
        EXPECT_NEAR(a.w, b.w, 2e-6f);
        EXPECT_NEAR(a.x, b.x, 2e-6f);
        EXPECT_NEAR(a.y, b.y, 2e-6f);
        EXPECT_NEAR(a.z, b.z, 2e-6f);
    }
}
