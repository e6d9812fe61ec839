/*
 * Builds a small grass-cutting game from JSON text generated in memory, so tests can vary its
 * numbers and systems without asset files. GrassSceneText writes three documents, assets,
 * templates and scene, which refer to each other by id; GrassScene::Start loads them in that order
 * and runs the first frame. During start-up the installer supplies a player record and the wiring
 * system stores the scene's main components in the game data, where the accessors at the end find
 * them. The installer's state is static and shared between tests, so GrassScene resets it.
 */
#include "support/ResultCheck.h"
#include "engine/core/Event.h"
#include "support/GrassTestScene.h"

#include "components/FactoryComponent.h"
#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "drawing/GrassController.h"
#include "engine/tween/Tweens.h"

namespace grass_test {

// The scene creates the installer from its class name, so a test has no instance to configure
// beforehand. This static hook can be set before Start and is handed out by reference for
// assignment.
std::function<void(PlayerData&)>& GrassTestPlayerInstaller::Prepare() {
    static std::function<void(PlayerData&)> prepare;
    return prepare;
}

int& GrassTestPlayerInstaller::Saves() {
    static int saves = 0;
    return saves;
}

std::shared_ptr<PlayerData>& GrassTestPlayerInstaller::Record() {
    static std::shared_ptr<PlayerData> record;
    return record;
}

// Record() owns the player data and Bootstrap is given only a raw pointer, so the record must stay
// alive as long as the scene uses it. A second run replaces the record with a fresh one.
void GrassTestPlayerInstaller::Process() {
    Record() = std::make_shared<PlayerData>();
    // Runs before the record is offered for injection, so receivers see the prepared values. An
    // empty std::function would throw if called, hence the test.
    if (Prepare()) Prepare()(*Record());
    Bootstrap::Instance()->itemsToInject.emplace_back(Record().get());
    // Counts how often SaveEvent is raised, not whether anything was written.
    subscriptions.Add(Bootstrap::Instance()->SaveEvent.Subscribe([] { ++Saves(); }));
}

VERDANT_DEFINE(GrassTestPlayerInstaller) {}

// The level is not looked up here, so game->levelComponent stays as it is until other code sets
// it.
void GrassWiringSystem::OnInit() {
    game->playerComponent = engine::FindObjectOfType<PlayerComponent>();
    game->factoryComponent = engine::FindObjectOfType<FactoryComponent>();
    game->grassController = engine::FindObjectOfType<GrassController>();
}

VERDANT_DEFINE(GrassWiringSystem) { GameSystem::DescribeCallbacks(type); }

// Both levels get the same complexity numbers and differ only in their id, which matches a
// template id in Templates(). Renaming one means changing both places.
std::string GrassSceneText::Assets() const {
    auto level = [this](const char* id) {
        return std::string(R"({"Level": ")") + id +
               R"(", "ColorTopGrass": "#7CD957", "ColorBottomGrass": "#2F7A2A", "MoneyFlyReward": 1,
                "MoneyRewardFirst": 10, "MoneyRewardSecond": 20, "GrassComplexityIncreaseIndex": )" +
               std::to_string(increaseIndex) + R"(, "DefaultComplexityLevel": )" + std::to_string(defaultComplexity) +
               R"(, "ComplexityHighLevel": )" + std::to_string(highComplexity) + "}";
    };
    return R"({"assets": [
  {"id": "gameConfig", "class": "GameConfig"},
  {"id": "stackCurve", "class": "UpgradeConfig", "Type": "PlayerStack", "BaseValue": )" +
           std::to_string(stackBase) + R"(, "ValueMultiplier": )" + std::to_string(stackStep) + R"(, "MaxLevel": 10},
  {"id": "factorySpeed", "class": "UpgradeConfig", "Type": "FactorySpeed", "BaseValue": 1, "ValueMultiplier": 0.25, "MaxLevel": 10},
  {"id": "rollerSize", "class": "UpgradeConfig", "Type": "CylinderSize", "BaseValue": 1, "ValueMultiplier": 0.5, "MaxLevel": 10},
  {"id": "rollerPower", "class": "UpgradeConfig", "Type": "CylinderPower", "BaseValue": 1, "ValueMultiplier": 1, "MaxLevel": 10},
  {"id": "rollerMat", "class": "MaterialAsset", "color": "#E5553B"},
  {"id": "testLevels", "class": "LevelsConfig", "Configs": [)" +
           level("testLevel") + ", " + level("testLevel2") + R"(]}
]})";
}

std::string GrassSceneText::Templates() const {
    auto levelTemplate = [this](const char* id, int index) {
        std::string pts;
        // With points at 3 this writes P0, P1 and P2 at x 0, 1 and 2. The comma goes before every
        // entry but the first, and zero points give an empty but valid array.
        for (int i = 0; i < points; ++i) {
            if (i) pts += ",";
            pts += R"({"template": "testPoint", "name": "P)" + std::to_string(i) + R"(", "position": [)" +
                   std::to_string(i) + ", 0, 0]}";
        }
        return std::string(R"({"id": ")") + id + R"(", "components": [{"class": "LevelComponent", "index": )" +
               std::to_string(index) + R"(, "parentPoints": "pts"}],
         "children": [{"id": "pts", "name": "Points", "children": [)" +
               pts + "]}]}";
    };
    return R"({"templates": [
  {"id": "testRoll", "components": [{"class": "StackItemComponent", "models": ["m0", "m1", "m2"]}],
   "children": [{"id": "m0", "name": "Look0"}, {"id": "m1", "name": "Look1"}, {"id": "m2", "name": "Look2"}]},
  {"id": "testPoint", "components": [{"class": "GrassPointComponent"}]},
  )" + levelTemplate("testLevel", 0) +
           ",\n" + levelTemplate("testLevel2", 1) + R"(
]})";
}

std::string GrassSceneText::Scene() const {
    return R"({"objects": [
  {"name": "Bootstrap", "components": [{"class": "Bootstrap", "config": "gameConfig"}]},
  {"name": "Installers", "components": [
    {"class": "GameStateInstaller", "useArray": true, "gameStatesOrder": ["Game"]},
    {"class": "GrassTestPlayerInstaller"},
    {"class": "InjectionsInstaller"}]},
  {"name": "GameState", "components": [{"class": "GameStateComponent", "ID": "Game"}], "children": [
    {"name": "Wiring", "components": [{"class": "GrassWiringSystem"}]},
    {"name": "Stack", "components": [{"class": "StackSystem"}]},
    {"name": "Cylinder", "components": [{"class": "CylinderSystem", "sizeConfig": "rollerSize", "powerConfig": "rollerPower"}]},
    {"name": "Grass", "components": [)" +
           grassSystem + R"(]},
    {"name": "Factory", "components": [)" +
           factorySystem + R"(]},
    {"name": "Levels", "components": [)" +
           levelsSystem + R"(]}]},
  {"name": "Grass Controller", "components": [{"class": "GrassController", "brushWidth": 24}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -10],
   "components": [{"class": "PlayerComponent", "stackComponent": "vehicleStack", "cylinderComponent": "roller",
                   "cylinderListener": "rollerListener", "interactListener": "bodyListener"},
                  {"class": "CollisionListener", "id": "bodyListener"}],
   "children": [
     {"name": "Stack", "position": [0, 1, 0],
      "components": [{"class": "StackComponent", "id": "vehicleStack", "stackUpgradeConfig": "stackCurve"}]},
     {"name": "Roller", "position": [0, 0.4, 1.5],
      "components": [{"class": "CylinderComponent", "id": "roller", "objectToRotate": "spin", "RollerRenderer": "drum",
                      "Effects": ["dust"]},
                     {"class": "CollisionListener", "id": "rollerListener"}],
      "children": [{"id": "spin", "name": "Spin", "children": [
                     {"name": "Drum", "components": [{"class": "MeshRenderer", "id": "drum", "mesh": "cylinder", "material": "rollerMat"}]}]},
                   {"id": "dust", "name": "Dust", "active": false}]}]},
  {"name": "Factory", "position": [0, 0, -20],
   "components": [{"class": "FactoryComponent", "StackComponent": "factoryStack", "SpawnPos": "spawn"}],
   "children": [
     {"name": "Pile", "position": [2, 0, 0],
      "components": [{"class": "StackComponent", "id": "factoryStack", "stackUpgradeConfig": "stackCurve"}]},
     {"id": "spawn", "name": "Door", "position": [0, 1, 1]}]}
]})";
}

// Only the save count is reset here. Prepare is left alone, so a hook set before the scene was
// constructed still takes effect.
GrassScene::GrassScene() {
    engine.SetAssets(&assets);
    GrassTestPlayerInstaller::Saves() = 0;
}

// The engine shuts down first because the scene may still point at the record. Clearing the hook
// keeps one test's preparation out of the next.
GrassScene::~GrassScene() {
    engine.Shutdown();
    GrassTestPlayerInstaller::Prepare() = {};
    GrassTestPlayerInstaller::Record().reset();
}

// A failed ASSERT only returns from this function, so the calling test carries on unless it checks
// for a fatal failure itself.
void GrassScene::Start(const GrassSceneText& text) {
    ASSERT_TRUE(loader.AddAssetFile("config/test.json", text.Assets()));
    const auto templates = loader.AddTemplateFile("templates/test.json", text.Templates());
    ASSERT_TRUE(templates) << templates.Message();
    const auto content = loader.BuildContent(engine);
    ASSERT_TRUE(content) << content.Message();
    // Kept as a member because the scene builder captures only this and reads the text when the
    // engine calls it.
    sceneText = text.Scene();
    engine.SetSceneList({{"grass", [this](engine::Scene& into) -> engine::Result<void> {
                              auto built = loader.BuildScene("scenes/grass.json", sceneText, into);
                              return built;
                          }}});
    ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(0)));
    // One frame runs before the checks below, so a start-up failure that Bootstrap records during
    // it is reported as well.
    Step();
    ASSERT_NE(Bootstrap::Instance(), nullptr);
    ASSERT_FALSE(Bootstrap::Instance()->HasFailed()) << Bootstrap::Instance()->FailureMessage();
}

// The condition is tested before each frame and once more after the last. If it already holds no
// frame runs, and with maxFrames 3 there are at most three frames and four tests.
bool GrassScene::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

// These references are valid only after a successful Start, since they dereference what
// GrassWiringSystem::OnInit found without a null test.
PlayerComponent& GrassScene::vehicle() const { return *game().playerComponent.Get(); }
StackComponent& GrassScene::vehicleStack() const { return *vehicle().StackComponent(); }
FactoryComponent& GrassScene::factory() const { return *game().factoryComponent.Get(); }
StackComponent& GrassScene::factoryStack() const { return *factory().StackComponent(); }
// Returned as a pointer because there may be no current level.
LevelComponent* GrassScene::level() const { return game().levelComponent.Get(); }

}  // namespace grass_test
