#pragma once

#include "engine/core/Math.h"

namespace engine {

// The size of the surface the game draws to, in pixels, as game code reads
// it (cameras' pixel sizes, screen-point conversions). The render module
// sets it every frame from its device; the app sets it when the window
// changes size. 540 x 960 (the portrait window) until someone sets it.
class Screen {
public:
    static int Width();
    static int Height();
    static Vector2 Size();
    // Sizes below 0 count as 0 (a minimised window).
    static void SetSize(int width, int height);
};

}  // namespace engine
