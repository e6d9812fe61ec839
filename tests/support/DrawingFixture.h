#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "drawing/GrassController.h"
#include "drawing/IndentActor.h"
#include "drawing/IndentDraw.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderModule.h"

namespace verdant::test {

// A ground surface (10 x 10 plane at y = 0, mask 64 x 64 unless the test
// says otherwise) with the mask on the given device, a grass controller, and
// a "Player" with an actor one unit above the ground.
class DrawingScene {
public:
    explicit DrawingScene(std::unique_ptr<engine::render::GraphicsDevice> device, int maskSize = 64,
                          bool withPhysics = true) {
        engine::RenderModuleSettings settings;
        settings.fontOptional = true;
        auto made = engine::RenderModule::Create(std::move(device), settings);
        if (!made) {
            ADD_FAILURE() << made.Error();
            return;
        }
        module = std::move(made.Value());
        engine.AddModule(module.get());
        if (withPhysics) physics = std::make_unique<engine::PhysicsModule>(engine);

        controllerObject = engine::CreateGameObject("GrassController");
        controller = controllerObject->AddComponent<GrassController>();
        controller->brushWidth = 8;

        ground = engine::CreateGameObject("Ground");
        auto* renderer = ground->AddComponent<engine::MeshRenderer>();
        renderer->SetPrimitive(engine::PrimitiveShape::Plane, {10.0f, 1.0f, 10.0f});
        ground->AddComponent<engine::MeshCollider>()->SetPlane({10.0f, 10.0f}, 1);
        surface = ground->AddComponent<IndentDraw>();
        surface->rtWidth = maskSize;
        surface->rtHeight = maskSize;

        player = engine::CreateGameObject("Player");
        player->SetTag("Player");
        engine::GameObject* roller = engine::CreateGameObject("Roller", player->GetTransform());
        roller->GetTransform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        actor = roller->AddComponent<IndentActor>();
        // Start-up: the surface makes its mask, the controller finds the actor.
        Step();
    }
    ~DrawingScene() {
        physics.reset();
        if (module) engine.RemoveModule(module.get());
        engine.Shutdown();
    }

    [[nodiscard]] bool Ok() const { return module != nullptr; }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) engine.Frame(engine.GetTime().fixedDeltaTime);
    }
    engine::render::GraphicsDevice& Device() { return module->Device(); }
    // The mask as the device holds it (rows from the bottom).
    engine::render::Image Mask() {
        engine::render::Image image;
        EXPECT_TRUE(Device().ReadPixels(surface->targetTexture, image));
        return image;
    }
    engine::render::Image Read(engine::render::TextureId target) {
        engine::render::Image image;
        EXPECT_TRUE(Device().ReadPixels(target, image));
        return image;
    }

    engine::Engine engine;
    std::unique_ptr<engine::RenderModule> module;
    std::unique_ptr<engine::PhysicsModule> physics;
    engine::GameObject* controllerObject = nullptr;
    GrassController* controller = nullptr;
    engine::GameObject* ground = nullptr;
    IndentDraw* surface = nullptr;
    engine::GameObject* player = nullptr;
    IndentActor* actor = nullptr;
};

// Marked pixels (above half grey) of a one-channel image.
inline int CountMarked(const engine::render::Image& image) {
    int marked = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) marked += image.Texel(x, y)[0] > 127 ? 1 : 0;
    }
    return marked;
}

}  // namespace verdant::test
