#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

// On scenery that can stand between the camera and the vehicle (the
// factory building, trees, fences): while it is in the way of the main
// camera's view of the vehicle, every renderer below it fades to
// `fadedAlpha`, drawn see-through, and comes back when the view is clear.
// The scenery is taken to stand still: where each of its renderers stands
// is measured once.
class SeeThroughComponent : public engine::Component {
    VERDANT_OBJECT(SeeThroughComponent, engine::Component)

    SeeThroughComponent() = default;
    SeeThroughComponent(const SeeThroughComponent& other);

    void Start() override;
    // After the camera rig has placed the camera for the frame.
    void LateUpdate() override;

    // Whether the segment from `from` to `to` passes through the box.
    static bool SegmentHitsBox(const engine::Vector3& from, const engine::Vector3& to, const engine::Vector3& boxMin,
                               const engine::Vector3& boxMax);

    bool IsInTheWay() const { return inTheWay; }
    float Alpha() const { return alpha; }

    float fadedAlpha = 0.3f;
    // Seconds a full fade takes, either way.
    float fadeTime = 0.2f;
    // Grows the measured bounds on every side, so the fade starts a little
    // before the vehicle is covered.
    float margin = 0.2f;

private:
    struct Faded {
        engine::Ref<engine::MeshRenderer> renderer;
        engine::Vector4 color{1.0f};
        bool own = false;
        // The mesh's bounds with the margin, in the renderer's own space.
        engine::Matrix4 toLocal{1.0f};
        engine::Vector3 boxMin{0.0f};
        engine::Vector3 boxMax{0.0f};
        bool measured = false;
    };

    void MeasureBounds();
    void ApplyAlpha();

    engine::Ref<engine::Transform> vehicle;
    std::vector<Faded> renderers;
    bool measured = false;
    bool inTheWay = false;
    float alpha = 1.0f;
};
