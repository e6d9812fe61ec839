/*
 * Checks fractions of a range and directions between two nodes, mainly at their edge cases: values
 * outside the range, a reversed or empty range, and nodes with no distance between them, for which
 * a zero vector is expected.
 */
#include "framework/MathExtentions.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace {

TEST(MathExtentions, PercentOfValueInRangeIsAnUnclampedFraction) {
    // The reversed range gives (3 - 4) / (2 - 4) = 0.5, and the empty range 7..7 gives 0 where the
    // plain formula would divide by zero.
    struct Case {
        float value, min, max, expected;
    } cases[] = {{5, 0, 10, 0.5f},  {15, 0, 10, 1.5f}, {-5, 0, 10, -0.5f}, {0, 0, 10, 0.0f},
                 {10, 0, 10, 1.0f}, {3, 4, 2, 0.5f},   {7, 7, 7, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathExtentions::GetPercentOfValueInRange(c.value, c.min, c.max), c.expected)
            << c.value << " in " << c.min << ".." << c.max;
}

TEST(MathExtentions, DirectionsUseWorldPositions) {
    engine::Engine engine;
    engine::GameObject* from = engine::CreateGameObject("from");
    engine::GameObject* parent = engine::CreateGameObject("parent");
    parent->GetTransform()->SetPosition({1, 2, 1});
    engine::GameObject* to = engine::CreateGameObject("to", parent->GetTransform());
    to->GetTransform()->SetLocalPosition({2, 3, 3});  // world (3, 5, 4)
    const engine::Transform& a = *from->GetTransform();
    const engine::Transform& b = *to->GetTransform();

    auto near = [](engine::Vector3 actual, engine::Vector3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    };
    near(MathExtentions::GetDirection(a, b), {3, 5, 4});
    near(MathExtentions::GetDirectionIgnoreY(a, b), {3, 0, 4});
    // Dropping Y leaves (3, 0, 4) of length 5, hence 0.6 and 0.8; Y is dropped before normalising,
    // not after.
    near(MathExtentions::GetDirectionNormalizedIgnoreY(a, b), {0.6f, 0, 0.8f});
    near(MathExtentions::GetDirectionNormalized(a, b), engine::Vector3(3, 5, 4) / glm::sqrt(50.0f));
    // Coinciding nodes, or a purely vertical offset when Y is ignored: zero.
    near(MathExtentions::GetDirectionNormalized(a, a), {0, 0, 0});
    // Puts the child at world (0, 3, 0), straight above the other node.
    parent->GetTransform()->SetPosition({-2, 0, -3});
    near(MathExtentions::GetDirectionNormalizedIgnoreY(a, b), {0, 0, 0});
}

}  // namespace
