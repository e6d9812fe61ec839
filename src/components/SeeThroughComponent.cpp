/*
 * Fades scenery that blocks the camera's view of the vehicle. Start collects the vehicle and the
 * renderers, and the first LateUpdate that finds a mesh measures their boxes. From then on
 * LateUpdate tests the sight lines against those boxes each frame and moves one shared `alpha`
 * toward its goal. ApplyAlpha writes that value to all the renderers, so the object fades as a
 * whole even if a single part is in the way.
 */
#include "components/SeeThroughComponent.h"

#include <algorithm>
#include <cmath>

#include "components/PlayerComponent.h"
#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/PropertyId.h"
#include "engine/scene/GameObject.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(SeeThroughComponent) {
    type.Field("fadedAlpha", &SeeThroughComponent::fadedAlpha)
        .Field("fadeTime", &SeeThroughComponent::fadeTime)
        .Field("margin", &SeeThroughComponent::margin);
}

namespace {

const engine::render::PropertyId& ColorId() {
    // Built on the first call and reused by every instance after that.
    static const engine::render::PropertyId id = engine::render::PropertyId::Of("_Color");
    return id;
}

// Points of the vehicle the camera must keep in sight: the body and the
// top of the load on its back.
constexpr float kSightHeights[] = {0.6f, 1.8f};

}  // namespace

// Copies only the settings. The renderer list, measurements and fade state belong to the
// original's own objects, so the copy gathers its own in Start.
SeeThroughComponent::SeeThroughComponent(const SeeThroughComponent& other)
    : engine::Component(other), fadedAlpha(other.fadedAlpha), fadeTime(other.fadeTime), margin(other.margin) {}

void SeeThroughComponent::Start() {
    if (PlayerComponent* player = engine::FindObjectOfType<PlayerComponent>())
        vehicle = engine::Ref<engine::Transform>(player->GetTransform());
    // The list is taken once: renderers added below this object later do not take part in the
    // fade.
    for (engine::MeshRenderer* renderer : GetGameObject()->GetComponentsInChildren<engine::MeshRenderer>())
        renderers.push_back({engine::Ref<engine::MeshRenderer>(renderer), engine::Vector4(1.0f), false});
}

// Leaves `measured` false while no renderer has a mesh, which makes LateUpdate try again next
// frame. As soon as one is measured the boxes are final, because they rely on scenery that does
// not move.
void SeeThroughComponent::MeasureBounds() {
    bool any = false;
    for (Faded& faded : renderers) {
        engine::MeshRenderer* renderer = faded.renderer.Get();
        if (!renderer || !renderer->GetMesh()) continue;
        // Tested in the renderer's own space, so a turned or squashed part
        // (the factory's roof) is not taken for its much larger world box.
        const auto& local = renderer->GetMesh()->LocalBounds();
        faded.toLocal = renderer->GetTransform()->WorldToLocalMatrix();
        faded.boxMin = local.min - engine::Vector3(margin);
        faded.boxMax = local.max + engine::Vector3(margin);
        faded.measured = true;
        any = true;
    }
    measured = any;
}

bool SeeThroughComponent::SegmentHitsBox(const engine::Vector3& from, const engine::Vector3& to,
                                         const engine::Vector3& boxMin, const engine::Vector3& boxMax) {
    // Slabs: the part of the segment inside each pair of planes, intersected.
    float enter = 0.0f;
    float leave = 1.0f;
    const engine::Vector3 d = to - from;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment nearly parallel to these planes would divide by almost zero. It either lies
        // between them for its whole length, and the axis sets no limit, or it can never enter the
        // box.
        if (std::fabs(d[axis]) < 1e-6f) {
            if (from[axis] < boxMin[axis] || from[axis] > boxMax[axis]) return false;
            continue;
        }
        float t0 = (boxMin[axis] - from[axis]) / d[axis];
        float t1 = (boxMax[axis] - from[axis]) / d[axis];
        // A segment running toward lower coordinates meets the far plane first, so the two are put
        // in order.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

void SeeThroughComponent::LateUpdate() {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Transform* target = vehicle.Get();
    if (!camera || !target) return;
    if (!measured) MeasureBounds();
    if (!measured) return;
    const engine::Vector3 eye = camera->GetTransform()->GetPosition();
    const engine::Vector3 base = target->GetPosition();
    inTheWay = false;
    // One blocked sight line is enough, so covering only the load also starts the fade.
    for (float height : kSightHeights) {
        const engine::Vector3 sight = base + engine::Vector3(0.0f, height, 0.0f);
        for (const Faded& faded : renderers) {
            if (!faded.measured) continue;
            // The w of 1 makes the matrix apply its translation too. Both ends go into the
            // renderer's space, where the box is aligned with the axes as the slab test requires.
            const engine::Vector3 from(faded.toLocal * engine::Vector4(eye, 1.0f));
            const engine::Vector3 to(faded.toLocal * engine::Vector4(sight, 1.0f));
            // A box the vehicle stands inside (the margin round a wall) does
            // not hide it.
            const bool inside =
                glm::all(glm::greaterThanEqual(to, faded.boxMin)) && glm::all(glm::lessThanEqual(to, faded.boxMax));
            if (!inside && SegmentHitsBox(from, to, faded.boxMin, faded.boxMax)) inTheWay = true;
        }
    }
    const float goal = inTheWay ? fadedAlpha : 1.0f;
    // An exact comparison works because the clamping below lands on the goal itself. It also
    // leaves the materials untouched until the first fade.
    if (alpha == goal) return;
    // The step covers the range between 1 and `fadedAlpha` in `fadeTime` seconds. With the
    // defaults that is 0.7 / 0.2 = 3.5 per second, or 0.07 in a frame of 0.02 s. A `fadeTime` of
    // zero or less jumps to the goal at once.
    const float step = fadeTime > 0.0f ? engine::Time::DeltaTime() * (1.0f - fadedAlpha) / fadeTime : 1.0f;
    alpha = alpha < goal ? std::min(goal, alpha + step) : std::max(goal, alpha - step);
    ApplyAlpha();
}

void SeeThroughComponent::ApplyAlpha() {
    const bool opaque = alpha >= 1.0f;
    for (Faded& faded : renderers) {
        engine::MeshRenderer* renderer = faded.renderer.Get();
        if (!renderer) continue;
        if (!faded.own) {
            // Its own copy, made the first time it fades: the material is
            // shared with every other object of the kind.
            engine::render::Material& material = renderer->GetMaterial();
            // The original colour must be read before the first faded one is written. Read later,
            // it would already carry a fade, and the factors would multiply up from frame to
            // frame.
            faded.color = material.GetVector(ColorId(), engine::Vector4(1.0f));
            faded.own = true;
        }
        engine::render::Material& material = renderer->GetMaterial();
        material.SetBlend(opaque ? engine::render::BlendMode::Opaque : engine::render::BlendMode::Alpha);
        // Scales the material's own alpha instead of replacing it: 0.5 at a fade of 0.3 gives
        // 0.15.
        material.SetColor(ColorId(), engine::Vector4(engine::Vector3(faded.color), faded.color.a * alpha));
    }
}
