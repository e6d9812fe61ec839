#pragma once

#include "engine/scene/Component.h"
#include "engine/core/Math.h"

class IndentActor;
class IndentDraw;

namespace engine {
class GameObject;
}

// The one scene object tying gameplay to the grass drawing: finds the
// vehicle (tag "Player") and its drawing actor at start-up, is told the
// surface when it registers, turns the roller size into stamp widths,
// switches drawing for the carried stack and publishes the global shader
// values of the roll and grass look ("_W", "_WidthRoll", "_Spin", "_Smooth",
// "_Color1", "_Color2"). Without a render module the values go nowhere.
//
// Without a "Player" object or an actor in it, width settings and drawing
// switches do nothing.
class GrassController : public engine::Component {
    VERDANT_OBJECT(GrassController, engine::Component)

    GrassController() = default;
    GrassController(const GrassController& other) = default;

    // Published as "_WidthRoll".
    float rollWidth = 1.0f;
    // Published as "_Spin".
    float rollCoinAmount = 10.0f;
    // Stamp width in mask pixels at roller size 1.
    int32_t brushWidth = 24;
    // Published as "_Smooth".
    float smoothingBetweenСol = 1.0f;
    // Multiplier of the roll-out value "_W".
    float rollOutModifier = 70.0f;
    engine::Ref<engine::GameObject> player;
    engine::Vector3 startPos{0.0f};
    engine::Vector3 currentPos{0.0f};
    // Sum of the squared lengths of the vehicle's steps; never reset.
    float distance = 0.0f;
    // Publishes "_W" each physics step when on; nothing turns it on.
    bool needRollOut = false;

    // StWidth = brushWidth x modifier truncated toward zero (single
    // precision), DefaultStWidth = brushWidth; publishes "_WidthRoll".
    void UpdateSettings(float modifier);
    // The actor's `canDraw`.
    void SetCanDrawStatus(bool status);
    // Publishes "_Spin", "_Smooth", "_Color2" (top) and "_Color1" (bottom),
    // in that order.
    void SetRollGrassSettings(const engine::Color& colorTopGrass, const engine::Color& colorBottomGrass);
    // Each physics step: adds the squared step of the vehicle to `distance`.
    void DistanceСounter();

    // The actor in the vehicle's tree; none before start-up.
    IndentActor* GetIndentActor() const;
    IndentDraw* GetIndentDraw() const;
    // Called by the surface when it registers.
    void SetIndentDraw(IndentDraw* surface);

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ref<IndentActor> indentActor;
    engine::Ref<IndentDraw> indentDraw;
};
