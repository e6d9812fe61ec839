/*
 * Passes brush settings to the vehicle's drawing actor and look settings to the renderer's global
 * shader values. Start finds the vehicle and its actor, and UpdateSettings and SetCanDrawStatus
 * work through that actor, doing nothing until it is found. Each physics step adds to a running
 * measure of the vehicle's movement, which is published only while needRollOut is on. The surface
 * reference is merely kept here for others to ask for.
 */
#include "drawing/GrassController.h"

#include <glm/geometric.hpp>

#include "drawing/IndentActor.h"
#include "drawing/IndentDraw.h"
#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/render/PropertyId.h"
#include "engine/render/RenderModule.h"

namespace {

using engine::render::PropertyId;

struct GlobalNames {
    PropertyId w = PropertyId::Of("_W");
    PropertyId widthRoll = PropertyId::Of("_WidthRoll");
    PropertyId spin = PropertyId::Of("_Spin");
    PropertyId smooth = PropertyId::Of("_Smooth");
    PropertyId color1 = PropertyId::Of("_Color1");
    PropertyId color2 = PropertyId::Of("_Color2");
};

// Built on the first call and kept, so the names are turned into ids once.
const GlobalNames& Names() {
    static const GlobalNames names;
    return names;
}

// Asked for afresh at each use and not stored, so no pointer outlives its render module; callers
// must check for null.
engine::render::GlobalShaderValues* Globals() {
    engine::RenderModule* module = engine::RenderModule::Current();
    return module != nullptr ? &module->GetRenderer().Globals() : nullptr;
}

// The callback returns true to go on and false to stop, so the first tagged object met is the
// result, or null if there is none.
engine::GameObject* FindTagged(const char* tag) {
    engine::GameObject* found = nullptr;
    engine::Engine::Current().ForEachLiveObject(false, [&](engine::GameObject& go) {
        if (!go.CompareTag(tag)) return true;
        found = &go;
        return false;
    });
    return found;
}

}  // namespace

// The С in "smoothingBetweenСol" and "DistanceСounter" is the Cyrillic letter, in the registered
// names as in the members; a Latin C makes a different name.
VERDANT_DEFINE(GrassController) {
    type.Field("rollWidth", &GrassController::rollWidth)
        .Field("rollCoinAmount", &GrassController::rollCoinAmount)
        .Field("brushWidth", &GrassController::brushWidth)
        .Field("smoothingBetweenСol", &GrassController::smoothingBetweenСol)
        .Field("rollOutModifier", &GrassController::rollOutModifier)
        .Field("player", &GrassController::player)
        .Field("startPos", &GrassController::startPos)
        .Field("currentPos", &GrassController::currentPos)
        .Field("distance", &GrassController::distance)
        .Field("needRollOut", &GrassController::needRollOut)
        .Property("IndentActor", &GrassController::GetIndentActor)
        .Property("IndentDraw", &GrassController::GetIndentDraw, &GrassController::SetIndentDraw)
        .Method("UpdateSettings", &GrassController::UpdateSettings)
        .Method("SetCanDrawStatus", &GrassController::SetCanDrawStatus)
        .Method("SetRollGrassSettings", &GrassController::SetRollGrassSettings)
        .Method("DistanceСounter", &GrassController::DistanceСounter);
}

IndentActor* GrassController::GetIndentActor() const { return indentActor.Get(); }
IndentDraw* GrassController::GetIndentDraw() const { return indentDraw.Get(); }
void GrassController::SetIndentDraw(IndentDraw* surface) { indentDraw = surface; }

void GrassController::Start() {
    if (auto* g = Globals()) g->SetFloat(Names().w, 0.0f);
    player = FindTagged("Player");
    if (engine::GameObject* p = player.Get()) {
        // Gives the first physics step a place to measure from; without it that step would count
        // the whole way from the origin.
        startPos = p->GetTransform()->GetPosition();
        indentActor = p->GetComponentInChildren<IndentActor>(false);
    }
    // Comes last because it needs the actor found above; with no actor it returns before
    // "_WidthRoll" is published.
    UpdateSettings(1.0f);
}

void GrassController::FixedUpdate() { DistanceСounter(); }

void GrassController::UpdateSettings(float modifier) {
    IndentActor* actor = indentActor.Get();
    if (actor == nullptr) return;
    // Single precision, truncated toward zero: 24 x 1.4 gives 33.
    const float scaled = static_cast<float>(brushWidth) * modifier;
    // Only the live width follows the modifier; the default width stays at brushWidth. The actor
    // hands a new width to the surface at its next draw, not here.
    actor->SetStWidth(static_cast<int32_t>(scaled));
    actor->SetDefaultStWidth(brushWidth);
    if (auto* g = Globals()) g->SetFloat(Names().widthRoll, rollWidth);
}

void GrassController::SetCanDrawStatus(bool status) {
    if (IndentActor* actor = indentActor.Get()) actor->SetCanDrawStatus(status);
}

// The values are not remembered here, so a call made without a render module has no later effect.
void GrassController::SetRollGrassSettings(const engine::Color& colorTopGrass, const engine::Color& colorBottomGrass) {
    engine::render::GlobalShaderValues* g = Globals();
    if (g == nullptr) return;
    g->SetFloat(Names().spin, rollCoinAmount);
    g->SetFloat(Names().smooth, smoothingBetweenСol);
    g->SetColor(Names().color2, colorTopGrass);
    g->SetColor(Names().color1, colorBottomGrass);
}

// Squares are summed, not lengths, so the result depends on how the way is cut into steps: one
// step of 2 adds 4, two steps of 1 add 2.
void GrassController::DistanceСounter() {
    engine::GameObject* p = player.Get();
    if (p == nullptr) return;
    currentPos = p->GetTransform()->GetPosition();
    const engine::Vector3 step = currentPos - startPos;
    distance += glm::dot(step, step);
    // From here on startPos holds the previous step's position, not where the vehicle began.
    startPos = currentPos;
    // The sum grows while this is off too, so turning it on publishes all the movement so far.
    if (needRollOut) {
        if (auto* g = Globals()) g->SetFloat(Names().w, distance * rollOutModifier);
    }
}
