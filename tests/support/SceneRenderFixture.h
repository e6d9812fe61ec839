#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderModule.h"

namespace verdant::test {

// An engine with a render module on the null device (540 x 960), and helpers
// to put cameras and primitives in the scene. The module goes before the
// engine: that order is part of what is tested (renderers let go of it).
class SceneRenderFixture : public ::testing::Test {
protected:
    SceneRenderFixture() {
        auto device = std::make_unique<engine::render::NullDevice>(glm::ivec2(540, 960));
        nullDevice = device.get();
        auto made = engine::RenderModule::Create(std::move(device));
        if (!made) {
            ADD_FAILURE() << made.Error();
            return;
        }
        module = std::move(made.Value());
        engine.AddModule(module.get());
    }
    ~SceneRenderFixture() override {
        if (module) engine.RemoveModule(module.get());
    }

    engine::GameObject* MakeCamera(const char* tag = "MainCamera", engine::Vector3 position = {0, 0, -10}) {
        engine::GameObject* go = engine::CreateGameObject("Camera");
        go->SetTag(tag);
        go->GetTransform()->SetPosition(position);
        go->AddComponent<engine::Camera>();
        return go;
    }

    engine::MeshRenderer* MakeBox(const char* name, engine::Vector3 position = {0, 0, 0},
                                  engine::Transform* parent = nullptr, engine::MaterialAsset* material = nullptr) {
        engine::GameObject* go = engine::CreateGameObject(name, parent);
        go->GetTransform()->SetLocalPosition(position);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        if (material) r->SetMaterialAsset(material);
        r->SetPrimitive(engine::PrimitiveShape::Box);
        return r;
    }

    // One frame; the stats of what it drew.
    const engine::render::RenderStats& Frame() {
        engine.Frame(1.0f / 60.0f);
        return module->LastFrameStats();
    }

    engine::Engine engine;
    engine::render::NullDevice* nullDevice = nullptr;
    std::unique_ptr<engine::RenderModule> module;
};

}  // namespace verdant::test
