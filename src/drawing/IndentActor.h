#pragma once

#include "engine/scene/Component.h"
#include "engine/core/Math.h"

// Sits in the vehicle's tree, within 10 units above the ground: every physics
// step while `canDraw` is on it has the surface below stamp the mask at the
// point under it. The grass roll controller sets the widths and the switch.
class IndentActor : public engine::Component {
    VERDANT_OBJECT(IndentActor, engine::Component)

    IndentActor() = default;
    IndentActor(const IndentActor& other) = default;

    // Physics layers the downward ray may hit (bit n: layer n).
    uint32_t mask = 0xFFFFFFFFu;
    float vibroDelayTime = 0.015f;
    bool canDraw = false;

    // Stamps the IndentDraw surface straight below `position` (a ray of at
    // most 10 units); with `needDefaultBrush` the stamp is DefaultStWidth
    // pixels wide, else StWidth. The surface's stamp is recreated only when
    // that width differs from its current one. Nothing below: nothing drawn.
    void DrawInPosition(const engine::Vector3& position, bool needDefaultBrush);
    void SetCanDrawStatus(bool status) { canDraw = status; }

    // Stamp width for live drawing, in mask pixels.
    int32_t GetStWidth() const { return stWidth; }
    void SetStWidth(int32_t value) { stWidth = value; }
    // Stamp width for rebuilding the mask from saved points.
    int32_t GetDefaultStWidth() const { return defaultStWidth; }
    void SetDefaultStWidth(int32_t value) { defaultStWidth = value; }

    void FixedUpdate() override;

private:
    int32_t stWidth = 0;
    int32_t defaultStWidth = 0;
};
