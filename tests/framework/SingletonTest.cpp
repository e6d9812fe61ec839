/*
 * Checks how two singleton bases treat a second instance. With Singleton, the first to wake in a
 * loaded scene survives and the duplicate's object is removed with an error, while an instance
 * created afterwards replaces the existing one. With DontDestroySingleton the first instance moves
 * to the persistent scene and later ones remove themselves. SoleDirector adds its object's name to
 * a shared list in OnDestroy, which tells whether a removed instance had woken; the fixture
 * empties that list before each test.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "framework/DontDestroySingleton.h"

namespace framework_test {

// A function-local static outlives each test's engine, so OnDestroy can still add names while an
// engine is being torn down.
std::vector<std::string>& Removed() {
    static std::vector<std::string> removed;
    return removed;
}

class SoleDirector : public Singleton<SoleDirector> {
    VERDANT_OBJECT(SoleDirector, Singleton<SoleDirector>)
    // Only reached by an instance that woke.
    void OnDestroy() override { Removed().push_back(GetGameObject()->GetName()); }
};
VERDANT_DEFINE(SoleDirector) {}

class KeptService : public DontDestroySingleton<KeptService> {
    VERDANT_OBJECT(KeptService, DontDestroySingleton<KeptService>)
};
VERDANT_DEFINE(KeptService) {}

}  // namespace framework_test

using namespace framework_test;

namespace {

struct SingletonTest : testing::Test {
    SingletonTest() { Removed().clear(); }
    engine::Engine engine;
};

TEST_F(SingletonTest, FirstToWakeInALoadedSceneSurvivesAndNamesTheDuplicate) {
    engine.SetSceneList({{"two", [](engine::Scene& scene) -> engine::Result<void> {
                              scene.CreateGameObject("first")->AddComponent<SoleDirector>();
                              engine::GameObject* holder = scene.CreateGameObject("holder");
                              // Nested under holder so that removing the duplicate's object can be
                              // told apart from removing its whole branch.
                              scene.CreateGameObject("second", holder->GetTransform())->AddComponent<SoleDirector>();
                              return engine::Result<void>::Ok();
                          }}});
    engine::LogCapture log;
    ASSERT_TRUE(engine.LoadSceneNow(0));

    ASSERT_NE(SoleDirector::Instance(), nullptr);
    EXPECT_EQ(SoleDirector::Instance()->GetGameObject()->GetName(), "first");
    EXPECT_EQ(engine::FindObjectsOfType<SoleDirector>(true).size(), 1u);
    EXPECT_TRUE(Removed().empty()) << "the duplicate went before it woke";
    const std::string line = "Found duplicate Singleton in scene hierarchy. Type of: SoleDirector and GO name: second!";
    EXPECT_EQ(log.Lines(), (std::vector<engine::LogLine>{{engine::LogLevel::Error, line}}));
    // The holder stays; only the duplicate's own object went.
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 2u);
}

TEST_F(SingletonTest, LaterInstanceReplacesTheExistingOne) {
    auto* first = engine::CreateGameObject("first")->AddComponent<SoleDirector>();
    // Tested after the replacement in place of the raw pointer, which dangles once the first
    // instance is destroyed.
    engine::Ref<SoleDirector> firstRef(first);
    EXPECT_EQ(SoleDirector::Instance(), first);

    auto* later = engine::CreateGameObject("later")->AddComponent<SoleDirector>();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(Removed(), std::vector<std::string>{"first"});
    EXPECT_EQ(SoleDirector::Instance(), later);
}

TEST_F(SingletonTest, DuplicateOnTheSameObjectGoesAlone) {
    engine::GameObject* object = engine::CreateGameObject("both");
    object->AddComponent<SoleDirector>();
    auto* second = object->AddComponent<SoleDirector>();
    EXPECT_EQ(SoleDirector::Instance(), second);
    // The object outlives the older component because it also carries the new one.
    EXPECT_EQ(object->GetComponents<SoleDirector>().size(), 1u);
}

TEST_F(SingletonTest, InstanceIsClearedAtQuitAndWhenDestroyed) {
    auto* director = engine::CreateGameObject("d")->AddComponent<SoleDirector>();
    // Calling the callback directly leaves the component alive, which separates clearing at quit
    // from clearing by destruction, tested further down.
    director->OnApplicationQuit();
    EXPECT_EQ(SoleDirector::Instance(), nullptr);

    auto* again = engine::CreateGameObject("again")->AddComponent<SoleDirector>();
    EXPECT_EQ(SoleDirector::Instance(), again);
    engine::DestroyImmediate(again->GetGameObject());
    EXPECT_EQ(SoleDirector::Instance(), nullptr);
}

TEST_F(SingletonTest, FirstKeeperSurvivesReloadsAndLaterOnesRemoveThemselves) {
    engine.SetSceneList({{"level", [](engine::Scene& scene) -> engine::Result<void> {
                              engine::GameObject* parent = scene.CreateGameObject("services");
                              // The keeper starts as a child so that the null parent checked below
                              // shows it was detached on its way to the persistent scene.
                              scene.CreateGameObject("keeper", parent->GetTransform())->AddComponent<KeptService>();
                              scene.CreateGameObject("level");
                              return engine::Result<void>::Ok();
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    KeptService* first = KeptService::Instance();
    ASSERT_NE(first, nullptr);
    engine::Ref<KeptService> firstRef(first);
    EXPECT_EQ(first->GetGameObject()->GetScene(), &engine.PersistentScene());
    EXPECT_EQ(first->GetTransform()->GetParent(), nullptr);

    // The same builder runs again and adds a second keeper while the first is still alive in the
    // persistent scene.
    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(KeptService::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<KeptService>(true).size(), 1u);
    // The reloaded scene keeps its other objects; the second keeper's went.
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 2u);
}

}  // namespace
