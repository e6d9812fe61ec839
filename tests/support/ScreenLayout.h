// What the layout tests of the game's screens share: the screen shapes they
// run at, a named thing on screen, and where a UI object is drawn.
#pragma once

#include <glm/vec2.hpp>

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace verdant::test {

struct ScreenShape {
    const char* name;
    glm::ivec2 size;
};

struct ScreenElement {
    std::string name;
    engine::UiRect rect;
};

// In screen pixels; empty for an object without a rect.
inline engine::UiRect ScreenRectOf(const engine::GameObject* o) {
    const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->GetScreenRect() : engine::UiRect{};
}
inline engine::UiRect ScreenRectOf(const engine::Component* c) {
    return ScreenRectOf(c ? c->GetGameObject() : nullptr);
}

inline bool Inside(const engine::UiRect& inner, const engine::UiRect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

}  // namespace verdant::test
