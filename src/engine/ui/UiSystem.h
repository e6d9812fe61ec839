#pragma once

// The UI's place in the frame. Register it with the engine
// (engine.AddModule(&ui)), tell it the drawable size, and hand it the input
// before each frame:
//   input.BeginFrame(); ...feed...; ui.ProcessInput(input); engine.Frame(dt);
// Pointer presses reach controls before the frame runs, so a press and the
// joystick are seen by that frame's fixed steps. After the late frame pass
// (tweens and late updates done) it lays out the canvases again if anything
// in them changed (UiLayout) and rebuilds the draw list, which the renderer
// draws in its Render hook.

#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/ui/FallbackFontMetrics.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Graphic;

class UiSystem : public EngineModule {
public:
    UiSystem() = default;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Drawable pixels. A size of zero on either axis (minimised) lays
    // nothing out and draws nothing.
    void SetScreenSize(int width, int height);
    Vector2 ScreenSize() const { return screenSize; }

    // Not owned; must outlive its use. Null: FallbackFontMetrics.
    void SetFontMetrics(const IFontMetrics* metrics) { fonts = metrics; }
    const IFontMetrics& FontMetrics() const { return fonts ? *fonts : fallbackFonts; }

    void ProcessInput(const InputState& input);
    // Lays out (when anything changed) and rebuilds the draw list now
    // (LateFrame does this).
    void Refresh();
    const UiDrawList& DrawList() const { return drawList; }
    const UiLayout& Layout() const { return layout; }

    // Hit tests against an up-to-date layout.
    Graphic* GraphicAt(Vector2 screen);
    Selectable* HandlerAt(Vector2 screen);
    Selectable* HolderOf(int pointerId) const { return events.HolderOf(pointerId); }

    void LateFrame() override { Refresh(); }
    void BeforeSceneUnload() override { events.CancelAll(); }
    void FocusChanged(bool focused) override {
        if (!focused) events.CancelAll();
    }
    void Quit() override { events.CancelAll(); }

private:
    Vector2 screenSize{0.0f};
    const IFontMetrics* fonts = nullptr;
    FallbackFontMetrics fallbackFonts;
    UiLayout layout;
    UiEventSystem events;
    UiDrawList drawList;
};

}  // namespace engine
