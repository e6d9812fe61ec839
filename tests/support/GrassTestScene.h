#pragma once

// A small game scene for the grass tests, built from data: Bootstrap with a
// player record the test prepares, the Game state with the grass systems, a
// vehicle with its stack and roller, a factory and a level list. Each test
// steps it frame by frame (0.02 s: one physics step per frame).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "engine/tween/TweenManager.h"
#include "engine/core/Event.h"
#include "framework/Bootstrap.h"
#include "framework/GameSystem.h"
#include "framework/Installer.h"
#include "framework/PlayerData.h"

class PlayerComponent;
class StackComponent;
class FactoryComponent;
class LevelComponent;

namespace grass_test {

// Appends a fresh player record (Order 2), prepared by `Prepare` first, and
// counts the saves asked for.
class GrassTestPlayerInstaller : public Installer {
    VERDANT_OBJECT(GrassTestPlayerInstaller, Installer)

    int32_t Order() const override { return 2; }
    void Process() override;

    static std::function<void(PlayerData&)>& Prepare();
    static int& Saves();
    static std::shared_ptr<PlayerData>& Record();

private:
    engine::SubscriptionList subscriptions;
};

// First system of the Game state: fills the runtime record's references, as
// the loading system does in the game.
class GrassWiringSystem : public GameSystem {
    VERDANT_OBJECT(GrassWiringSystem, GameSystem)

    void OnInit() override;
};

// What the scene is made of; tests change the parts they need.
struct GrassSceneText {
    // Stack capacity curve: BaseValue + ValueMultiplier x level.
    float stackBase = 10.0f;
    float stackStep = 1.0f;
    std::string factorySystem = R"({"class": "FactoryGrassSystem", "factorySpeedConfig": "factorySpeed",
        "grassTemplate": "testRoll", "productionDelay": 2, "delayToPlayer": 0.03})";
    std::string grassSystem = R"({"class": "InteractGrassSystem", "complexityModifiers": [1, 0.8, 0.5, 0.3]})";
    std::string levelsSystem = R"({"class": "LevelsSystem", "levelsConfig": "testLevels", "spawnPos": [0, 5, 0],
        "deactivatePos": [0, -5, 0], "defaultLevelPos": [0, 0, 0], "durationMove": 0.2})";
    // Points of the test level: a row of `points` one unit apart.
    int points = 6;
    // GrassComplexityIncreaseIndex, DefaultComplexityLevel, ComplexityHighLevel.
    int increaseIndex = 2;
    int defaultComplexity = 1;
    int highComplexity = 4;
    std::string Assets() const;
    std::string Templates() const;
    std::string Scene() const;
};

struct GrassScene : testing::Test {
    GrassScene();
    ~GrassScene() override;

    // Builds and starts the scene (one frame runs the start-up).
    void Start(const GrassSceneText& text = {});
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(0.02f);
    }
    // Steps until `done` or `maxFrames`; true when done.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 500);

    Bootstrap* bootstrap() const { return Bootstrap::Instance(); }
    GameData& game() const { return *Bootstrap::Instance()->GetGameData(); }
    PlayerData& record() const { return *Bootstrap::Instance()->GetPlayerData(); }
    PlayerComponent& vehicle() const;
    StackComponent& vehicleStack() const;
    FactoryComponent& factory() const;
    StackComponent& factoryStack() const;
    LevelComponent* level() const;
    template <class S>
    S& system() const {
        return *Bootstrap::Instance()->GetSystem<S>();
    }

    engine::Engine engine;
    engine::TweenManager tweens{engine};
    engine::AssetDatabase assets;
    engine::DataLoader loader{assets};
    std::string sceneText;
};

}  // namespace grass_test
