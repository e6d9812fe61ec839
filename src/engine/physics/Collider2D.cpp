/*
 * Stores a 2D collider's settings and passes changes on to the physics module. OnEnable looks up
 * the current module; the other calls use the one in the link, so a change made without a link is
 * just stored.
 */
#include "engine/physics/Collider2D.h"

#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

VERDANT_DEFINE(Collider2D) { type.Field("isTrigger", &Collider2D::isTrigger).Field("offset", &Collider2D::offset); }

// Copies the settings but not the link, so the copy is not registered by being made.
Collider2D::Collider2D(const Collider2D& other) : Component(other), isTrigger(other.isTrigger), offset(other.offset) {}

int Collider2D::GetLayer() const { return GetGameObject() ? GetGameObject()->GetLayer() : 0; }

void Collider2D::SetTrigger(bool value) {
    // Setting the same value again must not remake the collider.
    if (value == isTrigger) return;
    isTrigger = value;
    if (link.module) link.module->Remake(*this);
}

void Collider2D::SetOffset(Vector2 value) {
    // No equality check here: an unchanged offset is reported too.
    offset = value;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (link.module) link.module->ShapeChanged(*this);
}

void Collider2D::OnEnable() {
    if (PhysicsModule* m = PhysicsModule::CurrentOrNull()) {
        m->Register(*this);
        return;
    }
    static bool told = false;
    if (!told) {
        told = true;
        Log::Error("physics: no PhysicsModule is running, so 2D colliders stay out of physics");
    }
}

void Collider2D::OnDisable() {
    if (link.module) link.module->Unregister(*this);
}

}  // namespace engine
