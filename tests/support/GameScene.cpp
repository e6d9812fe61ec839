/*
 * Runs the whole game inside a test process. Load opens the settings store, builds the engine and
 * its modules, reads the asset folder and builds the main scene from JSON that a test may edit;
 * Frames then passes input through the UI into the engine. Close takes everything down in
 * dependency order for both the destructor and Relaunch, while the scratch folder lives on between
 * runs. Frames needs a Load that succeeded.
 */
#include "support/GameScene.h"

#include <fstream>
#include <sstream>

#include "engine/render/Screen.h"
#include "engine/data/AssetFolder.h"
#include "engine/render/NullDevice.h"
#include "framework/Bootstrap.h"
#include "services/Analytics.h"
#include "support/GlTestContext.h"
#include "ui/GameUIScreen.h"

namespace verdant::test {

GameScene::GameScene(glm::ivec2 screenSize) : size(screenSize) {}

GameScene::~GameScene() { Close(); }

// Also cleans up after a Load that stopped halfway, so parts may be null. The render module is
// only ever set after the engine, so testing render covers both.
void GameScene::Close() {
    if (engine) engine->Shutdown();
    if (render) {
        render->SetUi(nullptr);
        engine->RemoveModule(render.get());
    }
    if (engine) engine->RemoveModule(&ui);
    if (engine && commit) engine->RemoveModule(commit.get());
    // Tweens and physics were built on a reference to the engine, so they go before it. In the
    // same way commit goes before the store, the loader before the assets, and the render module
    // with its GL device before the window.
    tweens.reset();
    physics.reset();
    engine.reset();
    commit.reset();
    render.reset();
    window.reset();
    loader.reset();
    assets.reset();
    store.reset();
    Analytics::SetEventsFile({});
}

void GameScene::Resize(glm::ivec2 newSize) {
    size = newSize;
    // gl can be switched on but never off, so while it is false a loaded device must be the
    // NullDevice this cast needs. Before a Load only the stored size, the UI and Screen change.
    if (!gl && render) static_cast<engine::render::NullDevice&>(render->Device()).SetScreenSize(size);
    ui.SetScreenSize(size.x, size.y);
    engine::Screen::SetSize(size.x, size.y);
}

bool GameScene::Load(std::string& error, const Edit& edit) {
    auto opened = engine::SettingsStore::Open(folder / std::string(engine::SettingsStore::FileName));
    if (!opened) {
        error = opened.Message();
        return false;
    }
    store.emplace(std::move(opened.Value()));
    Analytics::SetEventsFile(folder / std::string(Analytics::kEventsFileName));

    engine = std::make_unique<engine::Engine>();
    engine->SetSettings(&*store);
    commit = std::make_unique<engine::SettingsCommitModule>(*store);
    engine->AddModule(commit.get());
    assets = std::make_unique<engine::AssetDatabase>();
    loader = std::make_unique<engine::DataLoader>(*assets);
    engine->SetAssets(assets.get());
    physics = std::make_unique<engine::PhysicsModule>(*engine);
    tweens = std::make_unique<engine::TweenManager>(*engine);
    std::unique_ptr<engine::render::GraphicsDevice> device;
    if (gl) {
        window = std::make_unique<GlTestContext>(engine::render::DefaultGlApi(), size.x, size.y);
        if (!window->Ok()) {
            error = "no GL context for the game scene";
            return false;
        }
        // Only the device moves on to the render module; the window it draws in stays here.
        device = std::move(window->device);
    } else {
        device = std::make_unique<engine::render::NullDevice>(size);
    }
    auto made = engine::RenderModule::Create(std::move(device));
    if (!made) {
        error = made.Error();
        return false;
    }
    render = std::move(made.Value());
    ui.SetScreenSize(size.x, size.y);
    engine::Screen::SetSize(size.x, size.y);
    render->SetUi(&ui);
    engine->AddModule(&ui);
    engine->AddModule(render.get());

    const engine::AssetFolder assetFolder(VERDANT_TEST_ASSET_DIR);
    if (auto content = assetFolder.LoadContent(*loader, *engine); !content) {
        error = content.Message();
        return false;
    }
    const std::string file = std::string(VERDANT_TEST_ASSET_DIR) + "/scenes/main.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json scene = nlohmann::json::parse(text.str());
    if (edit) edit(scene);
    const std::string edited = scene.dump();
    // The engine keeps this builder, so the file name and edited text are captured by value to
    // outlive Load's locals.
    engine->SetSceneList({{"main", [this, file, edited](engine::Scene& into) -> engine::Result<void> {
                               return loader->BuildScene(file, edited, into);
                           }}});
    const auto loaded = engine->LoadSceneNow(0);
    error = loaded.Message();
    return static_cast<bool>(loaded);
}

GameScene::Edit GameScene::WithoutTutorial() {
    return [](nlohmann::json& scene) {
        for (auto& object : scene["objects"]) {
            // Indexing a mutable JSON object with an absent key would insert a null, so the key is
            // tested first. Only top-level objects are searched, not their children.
            if (!object.contains("components")) continue;
            for (auto& component : object["components"])
                if (component["class"] == "TutorialSystem") component["nodes"] = nlohmann::json::array();
        }
    };
}

bool GameScene::Relaunch(std::string& error, const Edit& edit) {
    // The store file stays in the scratch folder; only the process goes.
    Close();
    // The edit of the earlier Load is not remembered; a test that still wants it must pass it
    // again.
    return Load(error, edit);
}

void GameScene::Frames(int count, const std::function<void()>& feed) {
    for (int i = 0; i < count; ++i) {
        input.BeginFrame();
        if (feed) feed();
        ui.ProcessInput(input);
        engine->Frame(kFrameSeconds);
    }
}

Bootstrap* GameScene::GetBootstrap() const { return Bootstrap::Instance(); }
GameData* GameScene::Game() const { return GetBootstrap() ? GetBootstrap()->GetGameData() : nullptr; }
PlayerData* GameScene::Player() const { return GetBootstrap() ? GetBootstrap()->GetPlayerData() : nullptr; }
GameUIScreen* GameScene::Hud() const { return engine::FindObjectOfType<GameUIScreen>(); }
PlayerComponent* GameScene::Vehicle() const {
    GameData* game = Game();
    return game ? game->playerComponent.Get() : nullptr;
}

}  // namespace verdant::test
