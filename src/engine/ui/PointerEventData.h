#pragma once

#include "engine/core/Math.h"

namespace engine {

// What a UI control learns about a pointer it handles. Positions are screen
// pixels (origin bottom-left).
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0.0f};
    // Where the pointer went down.
    Vector2 pressPosition{0.0f};
    // Movement since the previous event of this pointer.
    Vector2 delta{0.0f};
    // Whether the control that took the press is the topmost control under
    // the pointer now.
    bool overTarget = false;
};

}  // namespace engine
