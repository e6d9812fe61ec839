#pragma once

#include <memory>

#include <SDL2/SDL_events.h>

#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/render/RenderTypes.h"
#include "framework/DebugPanelContent.h"

struct ImGuiContext;

namespace engine::render {
class Window;
}

// The debug inspector over the game: a Dear ImGui window listing the live
// records of the scene's data drawers and the scene trees, read-only. F1
// shows and hides it; hidden (the start) it costs nothing per frame.
//
// An engine module: register it after the render module so that its Render
// hook draws over the finished frame, before the app presents it. It draws
// into whatever framebuffer is bound (the window's), with the window's GL
// context current; the window must outlive it. Desktop GL only: ImGui's
// OpenGL 3 backend is built for it.
class DebugOverlay final : public engine::EngineModule {
public:
    static constexpr engine::Key kToggleKey = engine::Key::F1;

    [[nodiscard]] static engine::render::Result<std::unique_ptr<DebugOverlay>> Create(engine::render::Window& window,
                                                                                      engine::Engine& engine);
    ~DebugOverlay() override;
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool IsVisible() const { return visible; }
    void SetVisible(bool value) { visible = value; }
    // Whether the live inspector is shown: the scene's development keys
    // (they would clash with play keys) act only then.
    static bool IsOpen();

    // Hands a window event to ImGui while shown (pointer and wheel, for
    // scrolling and folding the tree). Returns true for a pointer event that
    // belongs to the overlay (the pointer is over it, or a press began on
    // it), which the caller keeps from the game; keys always reach the game.
    bool HandleEvent(const SDL_Event& event);

    // The toggle key.
    void Frame(float deltaTime, float unscaledDeltaTime) override;
    // Rebuilds the content and draws it, when shown.
    void Render() override;

    // What was drawn last.
    const DebugPanelContent& Content() const { return content; }

private:
    explicit DebugOverlay(engine::Engine& engine);

    engine::Engine& engine;
    ImGuiContext* context = nullptr;
    DebugPanelContent content;
    bool visible = false;
    bool sdlBackend = false;
    bool glBackend = false;
};
