#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LogCapture.h"
#include "framework/DontDestroySingleton.h"

namespace framework_test {

std::vector<std::string>& Removed() {
    static std::vector<std::string> removed;
    return removed;
}

class Director : public Singleton<Director> {
    VERDANT_OBJECT(Director, Singleton<Director>)
    // Only reached by an instance that woke.
    void OnDestroy() override { Removed().push_back(GetGameObject()->GetName()); }
};
VERDANT_DEFINE(Director) {}

class Keeper : public DontDestroySingleton<Keeper> {
    VERDANT_OBJECT(Keeper, DontDestroySingleton<Keeper>)
};
VERDANT_DEFINE(Keeper) {}

}  // namespace framework_test

using namespace framework_test;

namespace {

struct SingletonTest : testing::Test {
    SingletonTest() { Removed().clear(); }
    engine::Engine engine;
};

TEST_F(SingletonTest, FirstToWakeInALoadedSceneSurvivesAndNamesTheDuplicate) {
    engine.SetSceneList({{"two", [](engine::Scene& scene, std::string&) {
                              scene.CreateGameObject("first")->AddComponent<Director>();
                              engine::GameObject* holder = scene.CreateGameObject("holder");
                              scene.CreateGameObject("second", holder->GetTransform())->AddComponent<Director>();
                              return true;
                          }}});
    engine::LogCapture log;
    ASSERT_TRUE(engine.LoadSceneNow(0));

    ASSERT_NE(Director::Instance(), nullptr);
    EXPECT_EQ(Director::Instance()->GetGameObject()->GetName(), "first");
    EXPECT_EQ(engine::FindObjectsOfType<Director>(true).size(), 1u);
    EXPECT_TRUE(Removed().empty()) << "the duplicate went before it woke";
    EXPECT_EQ(log.Lines(), (std::vector<engine::LogLine>{
                               {engine::LogLevel::Error,
                                "Found duplicate Singleton in scene hierarchy. Type of: Director and GO name: second!"}}));
    // The holder stays; only the duplicate's own object went.
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 2u);
}

TEST_F(SingletonTest, LaterInstanceReplacesTheExistingOne) {
    auto* first = engine::CreateGameObject("first")->AddComponent<Director>();
    engine::Ref<Director> firstRef(first);
    EXPECT_EQ(Director::Instance(), first);

    auto* later = engine::CreateGameObject("later")->AddComponent<Director>();
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(Removed(), std::vector<std::string>{"first"});
    EXPECT_EQ(Director::Instance(), later);
}

TEST_F(SingletonTest, DuplicateOnTheSameObjectGoesAlone) {
    engine::GameObject* object = engine::CreateGameObject("both");
    object->AddComponent<Director>();
    auto* second = object->AddComponent<Director>();
    EXPECT_EQ(Director::Instance(), second);
    EXPECT_EQ(object->GetComponents<Director>().size(), 1u);
}

TEST_F(SingletonTest, InstanceIsClearedAtQuitAndWhenDestroyed) {
    auto* director = engine::CreateGameObject("d")->AddComponent<Director>();
    director->OnApplicationQuit();
    EXPECT_EQ(Director::Instance(), nullptr);

    auto* again = engine::CreateGameObject("again")->AddComponent<Director>();
    EXPECT_EQ(Director::Instance(), again);
    engine::DestroyImmediate(again->GetGameObject());
    EXPECT_EQ(Director::Instance(), nullptr);
}

TEST_F(SingletonTest, FirstKeeperSurvivesReloadsAndLaterOnesRemoveThemselves) {
    engine.SetSceneList({{"level", [](engine::Scene& scene, std::string&) {
                              engine::GameObject* parent = scene.CreateGameObject("services");
                              scene.CreateGameObject("keeper", parent->GetTransform())->AddComponent<Keeper>();
                              scene.CreateGameObject("level");
                              return true;
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    Keeper* first = Keeper::Instance();
    ASSERT_NE(first, nullptr);
    engine::Ref<Keeper> firstRef(first);
    EXPECT_EQ(first->GetGameObject()->GetScene(), &engine.PersistentScene());
    EXPECT_EQ(first->GetTransform()->GetParent(), nullptr);

    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<Keeper>(true).size(), 1u);
    // The reloaded scene keeps its other objects; the second keeper's went.
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 2u);
}

}  // namespace
