#pragma once

// The game scene as it ships (assets/), or a variant of its scene file, run
// headless in the test process: the engine with physics, tweens, the UI and
// the null render device, a settings store in a scratch folder, and the
// input state a test (or the autoplay driver) feeds.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "support/ScratchDir.h"
#include "engine/storage/SettingsCommitModule.h"
#include "engine/storage/SettingsStore.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"

class Bootstrap;
class GameData;
class GameUIScreen;
class PlayerComponent;
class PlayerData;

namespace verdant::test {

struct GlTestContext;

class GameScene {
public:
    // Edits the scene file's JSON before it is built.
    using Edit = std::function<void(nlohmann::json& scene)>;

    // An edit that empties the scene's tutorial, for tests of what the tutorial would drive.
    static Edit WithoutTutorial();

    // `size`: the null screen in pixels.
    explicit GameScene(glm::ivec2 size = {540, 960});
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Draws with GL on an offscreen window of the screen's size instead of
    // the null device, from the next Load (or Relaunch) on.
    void UseGl() { gl = true; }

    // Loads assets/ and builds the main scene (edited by `edit`); false with
    // `error` set when a file is refused.
    [[nodiscard]] bool Load(std::string& error, const Edit& edit = {});
    // Ends the run (the store commits) and loads the scene again, as a
    // second launch over the same data folder does.
    [[nodiscard]] bool Relaunch(std::string& error, const Edit& edit = {});

    // The window takes another size, as a resize by the player does: the
    // null screen, the UI and the screen size the game reads.
    void Resize(glm::ivec2 size);

    // One frame of 1/60 s: input frame, UI routing, engine frame.
    // `feed` runs between the input's new frame and the UI routing.
    void Frames(int count, const std::function<void()>& feed = {});

    Bootstrap* GetBootstrap() const;
    GameData* Game() const;
    PlayerData* Player() const;
    GameUIScreen* Hud() const;
    PlayerComponent* Vehicle() const;

    engine::Engine& Engine() { return *engine; }
    engine::InputState& Input() { return input; }
    engine::SettingsStore& Store() { return *store; }
    engine::RenderModule& Render() { return *render; }
    const ScratchDir& DataFolder() const { return folder; }

    static constexpr float kFrameSeconds = 1.0f / 60.0f;

private:
    void Close();

    glm::ivec2 size;
    bool gl = false;
    ScratchDir folder;
    std::optional<engine::SettingsStore> store;
    std::unique_ptr<engine::SettingsCommitModule> commit;
    engine::InputState input;
    engine::UiSystem ui;
    std::unique_ptr<engine::AssetDatabase> assets;
    std::unique_ptr<engine::DataLoader> loader;
    // The window outlives the GL device in the render module.
    std::unique_ptr<GlTestContext> window;
    std::unique_ptr<engine::RenderModule> render;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::PhysicsModule> physics;
    std::unique_ptr<engine::TweenManager> tweens;
};

}  // namespace verdant::test
