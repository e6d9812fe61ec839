/*
 * Casts a ray down from the vehicle and has the surface it meets stamp its mask there. FixedUpdate
 * does this for live drawing while canDraw is on; DrawInPosition can also be called directly for
 * any point, and then canDraw is not checked. The stamp width is pushed to the surface just before
 * the stamp.
 */
#include "drawing/IndentActor.h"

#include "drawing/IndentDraw.h"
#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"

VERDANT_DEFINE(IndentActor) {
    type.Field("mask", &IndentActor::mask)
        .Field("vibroDelayTime", &IndentActor::vibroDelayTime)
        .Field("canDraw", &IndentActor::canDraw)
        .Property("StWidth", &IndentActor::GetStWidth, &IndentActor::SetStWidth)
        .Property("DefaultStWidth", &IndentActor::GetDefaultStWidth, &IndentActor::SetDefaultStWidth)
        .Method("DrawInPosition", &IndentActor::DrawInPosition)
        .Method("SetCanDrawStatus", &IndentActor::SetCanDrawStatus);
}

void IndentActor::FixedUpdate() {
    if (!canDraw) return;
    DrawInPosition(GetTransform()->GetPosition(), false);
}

void IndentActor::DrawInPosition(const engine::Vector3& position, bool needDefaultBrush) {
    // Without a physics world there is nothing to find below.
    if (engine::PhysicsModule::CurrentOrNull() == nullptr) return;
    // Only the hit returned here counts: if its object has no IndentDraw, nothing is drawn, even
    // with a surface further down. `mask` can leave out layers that would get in the way.
    const auto hit = engine::Physics::RayCast(position, engine::Vector3(0.0f, -1.0f, 0.0f), 10.0f, mask);
    if (!hit || hit->collider == nullptr) return;
    IndentDraw* surface = hit->collider->GetGameObject()->GetComponent<IndentDraw>();
    if (surface == nullptr) return;
    const int32_t wanted = needDefaultBrush ? defaultStWidth : stWidth;
    // The width is kept on the surface, so calls that alternate between the live and the default
    // width rebuild the stamp each time it changes.
    if (surface->stWidth != wanted) {
        // Set first, because CreateStumpTex takes its size from this field.
        surface->stWidth = wanted;
        surface->CreateStumpTex();
    }
    surface->IndentAt(*hit);
}
