#pragma once

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/GLDevice.h"
#include "engine/render/Window.h"

namespace verdant::test {

// An offscreen window and GL device on Mesa (WebGL 2 in the browser build).
// CI has Mesa, so failing to get a context is a failure, not a reason to skip.
struct GlTestContext {
    std::unique_ptr<engine::render::Window> window;
    std::unique_ptr<engine::render::GLDevice> device;

    explicit GlTestContext(engine::render::GlApi api = engine::render::DefaultGlApi(), int width = 64,
                           int height = 64) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::render::WindowSettings settings;
        settings.offscreen = true;
        settings.width = width;
        settings.height = height;
        settings.api = api;
        auto w = engine::render::Window::Open(settings);
        if (!w) {
            ADD_FAILURE() << "no GL context: " << w.Error();
            return;
        }
        window = std::move(w.Value());
        auto d = engine::render::GLDevice::Create(*window);
        if (!d) {
            ADD_FAILURE() << "no GL device: " << d.Error();
            return;
        }
        device = std::move(d.Value());
    }

    ~GlTestContext() {
        device.reset();
        window.reset();
    }

    [[nodiscard]] bool Ok() const { return device != nullptr; }
};

}  // namespace verdant::test
