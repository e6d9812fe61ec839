#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "support/GlTestContext.h"
#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiSystem.h"

namespace verdant::test {

// An offscreen GL window of the given size with a render module and the UI
// system on an engine, and pixel reads of what a frame drew.
struct SceneGl {
    GlTestContext gl;
    engine::Engine engine;
    engine::UiSystem ui;
    std::unique_ptr<engine::RenderModule> module;
    engine::render::Image pixels;

    SceneGl(int width, int height) : gl(engine::render::DefaultGlApi(), width, height) {
        if (!gl.Ok()) return;
        auto made = engine::RenderModule::Create(std::move(gl.device));
        if (!made) {
            ADD_FAILURE() << made.Error();
            return;
        }
        module = std::move(made.Value());
        engine.AddModule(&ui);
        engine.AddModule(module.get());
        module->SetUi(&ui);
        ui.SetScreenSize(width, height);
    }
    ~SceneGl() {
        if (module) {
            engine.RemoveModule(module.get());
            module->SetUi(nullptr);
        }
        engine.RemoveModule(&ui);
        engine.Shutdown();
        module.reset();
    }

    [[nodiscard]] bool Ok() const { return module != nullptr; }

    // One frame, then the window's pixels.
    void Frame() {
        engine.Frame(1.0f / 60.0f);
        ASSERT_TRUE(module->Device().ReadPixels({}, pixels));
        EXPECT_EQ(module->Device().CheckErrors("frame"), 0);
    }

    glm::ivec4 Pixel(int x, int y) const {
        const std::uint8_t* p = pixels.Texel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    glm::ivec3 Rgb(int x, int y) const { return glm::ivec3(Pixel(x, y)); }
};

}  // namespace verdant::test
