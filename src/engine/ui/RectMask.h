#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Clips this element and everything below it to its screen box (drawing and
// presses alike). Nested masks intersect. The box is screen-aligned: a
// rotated mask clips to the box around it.
class RectMask : public Component {
    VERDANT_OBJECT(RectMask, Component)

    RectMask() = default;
    RectMask(const RectMask& other) = default;
};

}  // namespace engine
