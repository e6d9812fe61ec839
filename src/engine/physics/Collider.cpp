/*
 * Connects a 3D collider to the physics module: enabling registers it with the current module,
 * while later changes and disabling go to the module held in its link and reach nobody when there
 * is none.
 */
#include "engine/physics/Collider.h"

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

VERDANT_DEFINE(Collider) { type.Field("isTrigger", &Collider::isTrigger); }

// The link and the last built state are not copied, so a copy starts unregistered.
Collider::Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}

int Collider::GetLayer() const { return GetGameObject() ? GetGameObject()->GetLayer() : 0; }

void Collider::SetTrigger(bool value) {
    if (value == isTrigger) return;
    isTrigger = value;
    if (link.module) link.module->Remake(*this);
}

void Collider::ShapeChanged() {
    if (link.module) link.module->ShapeChanged(*this);
}

void Collider::OnEnable() {
    if (PhysicsModule* m = PhysicsModule::CurrentOrNull()) {
        m->Register(*this);
        return;
    }
    // Shared by all instances, so the error is logged once, not per collider.
    static bool told = false;
    if (!told) {
        told = true;
        Log::Error("physics: no PhysicsModule is running, so colliders stay out of physics");
    }
}

void Collider::OnDisable() {
    if (link.module) link.module->Unregister(*this);
}

}  // namespace engine
