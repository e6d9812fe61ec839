#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

// A carried item (a grass roll). It has one look per level and shows the one
// of the current level.
class StackItemComponent : public engine::Component {
    VERDANT_OBJECT(StackItemComponent, engine::Component)

    StackItemComponent() = default;
    StackItemComponent(const StackItemComponent& other) = default;

    // Shows models[levelIndex] and hides the others; an index past the list
    // hides them all.
    void ChangeModel(int32_t levelIndex);

    // One look per level, by level index.
    std::vector<engine::Ref<engine::GameObject>> models;
};
