#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/input/InputState.h"
#include "engine/core/Math.h"

// Settings of an editor-time screenshot tool; the running game does nothing
// with them. Start-up order 10.
class Screenshoter : public engine::Component {
    VERDANT_OBJECT(Screenshoter, engine::Component)

    Screenshoter() = default;
    Screenshoter(const Screenshoter& other) = default;

    engine::Key screenshotKey = engine::Key::None;
    // Width and height in pixels.
    std::vector<glm::ivec2> targetResolutions;
    // Where the editor tool writes; not changed by the game.
    std::string path;
};
