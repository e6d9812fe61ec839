#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

class LevelComponent;

// One grass point of a level: bare until the roller lays grass on it.
class GrassPointComponent : public engine::Component {
    VERDANT_OBJECT(GrassPointComponent, engine::Component)

    GrassPointComponent() = default;
    // A copy belongs to no level until one indexes it.
    GrassPointComponent(const GrassPointComponent& other);

    // Position in its level (set when the level indexes its points); the key
    // of its saved state.
    int32_t Index() const { return index; }
    void SetIndex(int32_t value) { index = value; }
    // How hard the point is to lay (set from the level's configuration).
    int32_t ComplexityLevel() const { return complexityLevel; }
    void SetComplexityLevel(int32_t value) { complexityLevel = value; }
    // Grass has been laid here. The marker that shows a bare point hides
    // once it is laid.
    bool Filled() const { return filled; }
    void SetFilled(bool value);

    // The faint mark that shows the bare point on the soil; may be none.
    // Usually on the point's own object (a child of its own would cost a
    // level an object per point), so it is hidden by switching it off.
    engine::Ref<engine::MeshRenderer> marker;

    void OnDestroy() override;

private:
    friend class LevelComponent;

    // The level whose count of laid points this one is in (set by InitLevel).
    engine::Ref<LevelComponent> level;
    int32_t index = 0;
    int32_t complexityLevel = 0;
    bool filled = false;
};
