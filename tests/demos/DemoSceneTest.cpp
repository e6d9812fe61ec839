// The demo scene as the game ships it, run headless: the joystick (here
// the keyboard driving it) moves the cube, the button recolours it and the
// slider sets the speed the label shows.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/ResultCheck.h"
#include "demos/DemoHud.h"
#include "demos/DemoMover.h"
#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiSystem.h"

namespace verdant::test {
namespace {

// Runs the demo scene with a real UI system and render module on a device that draws nothing. Each
// test gets a freshly loaded scene and reaches the cube, mover, slider, button and label through
// the hud.
class DemoSceneTest : public ::testing::Test {
protected:
    // The modules are registered and the screen size is set before the scene loads. A failed
    // ASSERT leaves this function early, so TearDown has to cope with a module that was never
    // made.
    void SetUp() override {
        auto made = engine::RenderModule::Create(std::make_unique<engine::render::NullDevice>());
        ASSERT_TRUE(made) << made.Error();
        module = std::move(made.Value());
        engine.AddModule(&ui);
        engine.AddModule(module.get());
        module->SetUi(&ui);
        ui.SetScreenSize(540, 960);

        const engine::AssetFolder folder(VERDANT_TEST_ASSET_DIR);
        auto content = folder.LoadContent(loader, engine);
        ASSERT_TRUE(content) << content.Message();
        std::vector<engine::SceneSource> scenes;
        auto list = folder.LoadSceneList(loader, scenes);
        ASSERT_TRUE(list) << list.Message();
        // Stays -1 if no scene has the name, so the one check below rejects both a missing demo
        // and one listed first. The search has to come before the list is moved into the engine.
        int demo = -1;
        for (size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i].name == "demo") demo = static_cast<int>(i);
        ASSERT_GT(demo, 0) << "the demo comes after the first scene";
        engine.SetSceneList(std::move(scenes));
        ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(demo)));
        hud = engine::FindObjectOfType<DemoHud>();
        ASSERT_NE(hud, nullptr);
    }
    // The engine shuts down while its modules are still registered; then the render module lets go
    // of the UI and both are removed. The engine was given plain pointers to members that are
    // destroyed before it, so they must not stay registered.
    void TearDown() override {
        engine.Shutdown();
        if (module) {
            module->SetUi(nullptr);
            engine.RemoveModule(module.get());
        }
        engine.RemoveModule(&ui);
    }

    // Keeps the order of a real frame: input begins its frame, the UI turns it into stick and
    // button state, then the engine steps by a sixtieth of a second. Sixty frames make one second.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            input.BeginFrame();
            ui.ProcessInput(input);
            engine.Frame(1.0f / 60.0f);
        }
    }

    engine::Engine engine;
    engine::InputState input;
    engine::UiSystem ui;
    std::unique_ptr<engine::RenderModule> module;
    engine::AssetDatabase assets;
    engine::DataLoader loader{assets};
    DemoHud* hud = nullptr;
};

TEST_F(DemoSceneTest, TheStickMovesTheCubeAtTheSlidersSpeed) {
    Frames(1);
    engine::Transform* cube = hud->cube->GetTransform();
    const engine::Vector3 start = cube->GetPosition();
    ASSERT_EQ(hud->mover->speed, 3.0f) << "the slider's value";
    input.PressKey(engine::Key::D);
    Frames(60);
    // The tolerance of 0.06 leaves room for a single frame of travel, 3 / 60 = 0.05.
    EXPECT_NEAR(cube->GetPosition().x - start.x, 3.0f, 0.06f) << "one second to the right at 3 units a second";
    EXPECT_NEAR(cube->GetPosition().z, start.z, 1e-4f);
    // An x above 0.99 means the cube faces within about 8 degrees of the +X axis.
    EXPECT_GT((cube->GetRotation() * engine::kForward).x, 0.99f) << "it turned to face its way";
    input.ReleaseKey(engine::Key::D);

    hud->slider->SetValue(6.0f);
    // No frame runs between moving the slider and these checks, so speed and label must be updated
    // within SetValue itself.
    EXPECT_EQ(hud->mover->speed, 6.0f);
    EXPECT_EQ(hud->label->GetText(), "Speed 6.0   Colour 1/4");
    input.PressKey(engine::Key::W);
    const engine::Vector3 before = cube->GetPosition();
    Frames(30);
    EXPECT_NEAR(cube->GetPosition().z - before.z, 3.0f, 0.06f) << "half a second forward at 6";
    EXPECT_GT(module->LastFrameStats().meshesVisible, 5);
    EXPECT_GT(module->LastFrameStats().uiQuads, 10);
}

TEST_F(DemoSceneTest, TheButtonRecoloursOnlyTheCube) {
    Frames(1);
    const engine::render::PropertyId color = engine::render::PropertyId::Of("_Color");
    // Held from before the press, so that a recolouring which wrote to the shared material instead
    // of the cube's own instance would show up below.
    const engine::render::Material* shared = hud->cube->GetSharedMaterial().get();
    const engine::Vector4 first = hud->cube->DrawMaterial()->GetVector(color);
    EXPECT_TRUE(hud->cube->HasMaterialInstance());
    ASSERT_TRUE(hud->button->Press());
    EXPECT_EQ(hud->ColorIndex(), 1);
    EXPECT_EQ(hud->cube->DrawMaterial()->GetVector(color), hud->colors[1]);
    EXPECT_EQ(shared->GetVector(color), first) << "the shared material keeps its colour";
    EXPECT_EQ(hud->label->GetText(), "Speed 3.0   Colour 2/4");
    // With four colours, three more presses go from index 1 through 2 and 3 back to 0.
    for (int i = 0; i < 3; ++i) hud->button->Press();
    EXPECT_EQ(hud->ColorIndex(), 0) << "round the list";
}

}  // namespace
}  // namespace verdant::test
