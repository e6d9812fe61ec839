#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsDefs2D.h"
#include "engine/physics/PhysicsLinks.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsModule;
class Rigidbody2D;

// Base of the 2D colliders (box, circle), in the transform's XY plane: a
// pose's X and Y and its rotation about Z. Otherwise as Collider: it belongs
// to the nearest Rigidbody2D on its object or an ancestor, or is static; its
// layer is its object's; it enters the world at the next sync; reports go to
// the components of its object and its body's object (OnTriggerEnter2D /
// OnTriggerExit2D, OnCollisionEnter2D / OnCollisionExit2D). A change of its
// shape or scale makes it anew in the world, so its touches start over; a
// layer change keeps them.
//
// Pairs follow Box2D's rules: one side must be a dynamic body, so a
// kinematic trigger over static triggers reports nothing.
class Collider2D : public Component {
    VERDANT_OBJECT(Collider2D, Component)

    Collider2D() : Component(Role::Collider2D) {}
    Collider2D(const Collider2D& other);
    Collider2D& operator=(const Collider2D&) = delete;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    // Offset of the shape in the transform's space.
    Vector2 GetOffset() const { return offset; }
    void SetOffset(Vector2 value);
    int GetLayer() const;
    Rigidbody2D* GetAttachedRigidbody() const { return link.attachedBody; }
    bool IsInWorld() const { return link.colliderId.IsValid(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Fills shape, sizes, localPosition and localAngle (transform space)
    // with sizes multiplied by `scale`; the offset is added by the caller.
    virtual void BuildShape(physics::ColliderDef2D& def, Vector2 scale) const = 0;
    void ShapeChanged();

private:
    friend class PhysicsModule;

    bool isTrigger = false;
    Vector2 offset{0.0f};

    physics::ColliderLink<Rigidbody2D> link;
    physics::ColliderDef2D built;
    Vector2 builtPosition{0.0f};
    float builtAngle = 0.0f;
};

}  // namespace engine
