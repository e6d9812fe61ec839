/*
 * Runs one frame's UI from a shared layout. Input processing, hit tests and the draw list all work
 * from it, and the last two update it for the current screen size before reading node indices or
 * graphics.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine {

void UiSystem::SetScreenSize(int width, int height) {
    // Negative sizes are stored as 0.
    screenSize = {static_cast<float>(std::max(width, 0)), static_cast<float>(std::max(height, 0))};
}

void UiSystem::ProcessInput(const InputState& input) { events.Process(input, layout, screenSize); }

void UiSystem::Refresh() {
    layout.Update(screenSize);
    drawList.Clear();
    layout.BuildDrawList(drawList, FontMetrics());
}

Graphic* UiSystem::GraphicAt(Vector2 screen) {
    layout.Update(screenSize);
    const int hit = layout.Raycast(screen);
    return hit < 0 ? nullptr : layout.Nodes()[static_cast<size_t>(hit)].graphic;
}

Selectable* UiSystem::HandlerAt(Vector2 screen) {
    layout.Update(screenSize);
    return layout.HandlerAt(screen);
}

}  // namespace engine
