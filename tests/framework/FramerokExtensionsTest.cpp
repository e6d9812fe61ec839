/*
 * Checks the scene lookups, the enumerator names and the random draw of FramerokExtensions. The
 * lookup test builds its objects in a fixed order, because what is active at each point decides
 * the expected answer; the draw test seeds the generator first so its 500 samples repeat from run
 * to run.
 */
#include "framework/FramerokExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/GameStateID.h"

namespace framework_test {

class FindableMarker : public engine::Component {
    VERDANT_OBJECT(FindableMarker, engine::Component)
};
VERDANT_DEFINE(FindableMarker) {}

}  // namespace framework_test

using framework_test::FindableMarker;

namespace {

TEST(FramerokExtensions, FindOnSceneSkipsInactiveObjectsAndFindOrUsePrefersTheField) {
    engine::Engine engine;
    engine::GameObject* hidden = engine::CreateGameObject("hidden");
    hidden->AddComponent<FindableMarker>();
    hidden->SetActive(false);
    // The one marker in the scene sits on an inactive object, so the lookup has to answer null.
    EXPECT_EQ(FramerokExtensions::FindOnScene<FindableMarker>(), nullptr);
    auto* shown = engine::CreateGameObject("shown")->AddComponent<FindableMarker>();
    auto* other = engine::CreateGameObject("other")->AddComponent<FindableMarker>();

    // `other` is passed in, yet `shown` comes back: it is the earlier created of the two active
    // markers.
    EXPECT_EQ(FramerokExtensions::FindOnScene<FindableMarker>(engine::Ref<FindableMarker>(other)), shown)
        << "the argument is unused";
    EXPECT_EQ(FramerokExtensions::FindOrUse<FindableMarker>(engine::Ref<FindableMarker>(other)), other);
    EXPECT_EQ(FramerokExtensions::FindOrUse<FindableMarker>(engine::Ref<FindableMarker>()), shown);
}

TEST(FramerokExtensions, EnumerationNames) {
    EXPECT_EQ(FramerokExtensions::GetName(GameStateID::Result), "Result");
    EXPECT_EQ(FramerokExtensions::GetNames(std::vector<GameStateID>{GameStateID::Shop, GameStateID::Loading}),
              (std::vector<std::string>{"Shop", "Loading"}));
}

TEST(FramerokExtensions, FromMinMaxStaysBetweenTheComponents) {
    engine::Random::Seed(3);
    // Both start beyond the opposite end of 1.7 to 2.0, so the first draw replaces both.
    float low = 10, high = -10;
    for (int i = 0; i < 500; ++i) {
        const float a = FramerokExtensions::FromMinMax({1.7f, 2.0f});
        // The larger component comes first here, and the result must still lie between the two.
        const float b = FramerokExtensions::FromMinMax({2.0f, 1.7f});
        ASSERT_GE(a, 1.7f);
        ASSERT_LE(a, 2.0f);
        ASSERT_GE(b, 1.7f);
        ASSERT_LE(b, 2.0f);
        low = std::min(low, a);
        high = std::max(high, a);
    }
    // Draws must come within 0.05 of both ends; a helper that kept answering the middle, 1.85,
    // would fail here.
    EXPECT_LT(low, 1.75f);
    EXPECT_GT(high, 1.95f);
    EXPECT_EQ(FramerokExtensions::FromMinMax({4.0f, 4.0f}), 4.0f);
}

}  // namespace
