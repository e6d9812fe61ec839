/*
 * Runs a private ImGui context over the game's window: HandleEvent feeds it input, Frame reads the
 * toggle key, and Render collects the panel content, lays it out and submits it to OpenGL. Each of
 * these ImGui stages first swaps in the overlay's own context and puts the former one back at
 * scope end. Create acquires the context, the SDL backend and the GL backend in that order and
 * notes each success, so the destructor can also take down a partial start. A file-level pointer
 * lets the static IsOpen answer without an instance.
 */
#include "framework/DebugOverlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <SDL2/SDL_video.h>

#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "framework/DebugPanel.h"
#include "framework/DebugPanelView.h"

using engine::render::Result;

namespace {

// Makes `context` ImGui's current one for the scope and restores the one
// before, so that the overlay never disturbs another ImGui user.
class ScopedContext {
public:
    explicit ScopedContext(ImGuiContext* context) : previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ScopedContext() { ImGui::SetCurrentContext(previous); }
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;

private:
    ImGuiContext* previous;
};

}  // namespace

namespace {
// The overlay constructed last, not owned; null when there is none or that one has been destroyed.
const DebugOverlay* liveOverlay = nullptr;
}  // namespace

DebugOverlay::DebugOverlay(engine::Engine& engine) : engine(engine) { liveOverlay = this; }

bool DebugOverlay::IsOpen() { return liveOverlay != nullptr && liveOverlay->visible; }

Result<std::unique_ptr<DebugOverlay>> DebugOverlay::Create(engine::render::Window& window, engine::Engine& engine) {
    // ImGui's OpenGL 3 backend is built for the platform's own GL: desktop
    // OpenGL, or ES 3.0 in a browser.
    const bool es = window.Api() == engine::render::GlApi::Es30;
    // The message names the kind of context the window lacks: an ES window that fails here is told
    // that desktop OpenGL is needed.
    if (window.Api() != engine::render::DefaultGlApi())
        return Result<std::unique_ptr<DebugOverlay>>::Fail(std::string("the debug overlay needs ") +
                                                           (es ? "a desktop OpenGL" : "an OpenGL ES 3.0") +
                                                           " context (ImGui's OpenGL 3 backend is built for it)");
    SDL_GLContext gl = SDL_GL_GetCurrentContext();
    if (!gl)
        return Result<std::unique_ptr<DebugOverlay>>::Fail("the debug overlay needs the window's GL context current");

    std::unique_ptr<DebugOverlay> overlay(new DebugOverlay(engine));
    // Declared after `overlay`, so on a failed return the caller's context is current again before
    // the overlay's destructor runs and saves it in turn.
    ScopedContext scope(ImGui::GetCurrentContext());
    overlay->context = ImGui::CreateContext();
    // CreateContext switches to the new context only when none was current, so the switch has to
    // be explicit.
    ImGui::SetCurrentContext(overlay->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();

    overlay->sdlBackend = ImGui_ImplSDL2_InitForOpenGL(window.Handle(), gl);
    if (!overlay->sdlBackend) return Result<std::unique_ptr<DebugOverlay>>::Fail("ImGui's SDL2 backend did not start");
    overlay->glBackend = ImGui_ImplOpenGL3_Init(es ? "#version 300 es" : "#version 330 core");
    if (!overlay->glBackend)
        return Result<std::unique_ptr<DebugOverlay>>::Fail("ImGui's OpenGL 3 backend did not start");
    return Result<std::unique_ptr<DebugOverlay>>::Ok(std::move(overlay));
}

DebugOverlay::~DebugOverlay() {
    // An older overlay must not clear the entry of a newer one that has replaced it.
    if (liveOverlay == this) liveOverlay = nullptr;
    if (!context) return;
    ScopedContext scope(context);
    // The backends keep their state in the context, so they shut down, last started first, before
    // it is destroyed.
    if (glBackend) ImGui_ImplOpenGL3_Shutdown();
    if (sdlBackend) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
}

bool DebugOverlay::HandleEvent(const SDL_Event& event) {
    // Hidden, ImGui runs no frames: events would pile up until it is shown.
    if (!visible) return false;
    ScopedContext scope(context);
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            // ImGui updates this flag in NewFrame, so the answer rests on the last frame drawn.
            return ImGui::GetIO().WantCaptureMouse;
        default:
            return false;
    }
}

void DebugOverlay::Frame(float, float) {
    // Read from the engine's input, because ImGui gets no events while hidden and could not see
    // the key that opens it.
    if (engine::Input::GetKeyDown(kToggleKey)) visible = !visible;
}

void DebugOverlay::Render() {
    if (!visible) return;
    ScopedContext scope(context);
    DebugPanel::Collect(engine, content);
    // Both backends go before ImGui::NewFrame: they prepare the GL objects and supply the display
    // size, time and input that it uses.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DebugPanelView::Draw(content);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}
