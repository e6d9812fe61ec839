#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsDefs3D.h"
#include "engine/physics/PhysicsLinks.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsModule;
class Rigidbody;

// Base of the 3D colliders (box, sphere, capsule, mesh).
//
// A collider is in the physics world while it is enabled on an active
// object and a PhysicsModule runs. It belongs to the nearest Rigidbody
// (enabled, on an active object) on its own object or an ancestor, as one
// piece of that body (a compound); with none it is static. Its layer is its
// object's layer. Colliders and bodies enabled since the last sync enter
// the world at the next one (the next fixed step or ray cast), the static
// ones of that sync in one batch. Moves of its transform, and changes of its
// transform's scale, its object's layer or its own settings, are taken in at
// the next sync too. The transform's lossy scale is baked into the shape
// (skew from non-uniform scale under rotation is ignored; a zero size
// becomes a tiny one).
//
// Begin and end reports of its touches go, inside the physics step, to
// every enabled component of its object, and of its body's object when
// that is another one (OnTriggerEnter / OnTriggerExit for pairs with a
// trigger, OnCollisionEnter / OnCollisionExit for two solids), with the
// other collider as the argument. A collider disabled or destroyed while it
// touches something gets no end report (nor does the other side), and
// enabling it again begins its touches anew.
class Collider : public Component {
    VERDANT_OBJECT(Collider, Component)

    Collider() : Component(Role::Collider) {}
    Collider(const Collider& other);
    Collider& operator=(const Collider&) = delete;

    bool IsTrigger() const { return isTrigger; }
    // Takes effect at the next sync; the collider's touches start over.
    void SetTrigger(bool value);
    // Its object's layer (0..31).
    int GetLayer() const;
    // The body it is a piece of; null when it is static or not in the world.
    Rigidbody* GetAttachedRigidbody() const { return link.attachedBody; }
    // In the physics world now (enabled and taken in by a sync).
    bool IsInWorld() const { return link.colliderId.IsValid(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Fills the shape fields of `def` (shape, sizes, localPosition and
    // localRotation in the space of the collider's transform) with sizes
    // multiplied by `scale`, the transform's lossy scale. False when there
    // is nothing to collide with (a mesh collider without a mesh).
    virtual bool BuildShape(physics::ColliderDef3D& def, const Vector3& scale) const = 0;
    // Subclasses call this when a shape setting changes.
    void ShapeChanged();

private:
    friend class PhysicsModule;

    bool isTrigger = false;

    // Kept by the physics module.
    physics::ColliderLink<Rigidbody> link;
    // What the world was last given, to tell real changes from echoes.
    physics::ColliderDef3D built;
    Vector3 builtPosition{0.0f};
    Quaternion builtRotation = IdentityRotation();
};

}  // namespace engine
