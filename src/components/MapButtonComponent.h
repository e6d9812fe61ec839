#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/types/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// One star mark of a level button.
struct StarElement {
    VERDANT_VALUE(StarElement)

    // Shown while the star is held.
    void SetStatus(bool status) const;

    engine::Ref<engine::GameObject> Enable;
};

// The view of one level button of the map window: the level's number, a row
// of star marks, the you-are-here marker and a lock shown while the button
// cannot be pressed. The map system fills it.
class MapButtonComponent : public engine::Component {
    VERDANT_OBJECT(MapButtonComponent, engine::Component)

    MapButtonComponent() = default;
    MapButtonComponent(const MapButtonComponent& other) = default;

    // Mark i shows when i < starsCount.
    void SetStars(int32_t starsCount);
    // `level` is 0-based; the label counts from 1.
    void SetLevel(int32_t level);
    // Whether Button can be pressed; the lock shows while it cannot.
    void SetUnlocked(bool unlocked);

    engine::Ref<engine::Button> Button;
    engine::Ref<engine::GameObject> IamHere;
    std::vector<StarElement> Stars;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::GameObject> Lock;
};
