#pragma once

// Bullet shapes for the 3D world's colliders, and the collision objects that
// carry them.

#include <map>
#include <memory>
#include <tuple>

#include "engine/physics/PhysicsDefs3D.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionObject;
class btCollisionShape;

namespace engine::physics {

// Box, sphere and capsule shapes of one size shared by every collider that
// has it, alive while one of them uses it.
class BulletShapeCache {
public:
    // The shape for the shape fields of a valid box, sphere or capsule definition.
    [[nodiscard]] std::shared_ptr<btCollisionShape> Primitive(const ColliderDef3D& def);

    // Gives `shape`, a box or sphere of this cache held by one collider
    // only, the size of `def` in place, so a collider that grows or shrinks
    // every step (a tweened scale) makes no new shape. False, and nothing
    // changed, when the shape is shared, of another kind, or a shape of the
    // new size exists already (Primitive shares that one).
    bool Reshape(const std::shared_ptr<btCollisionShape>& shape, const ColliderDef3D& def);

private:
    using Key = std::tuple<ShapeType3D, float, float, float>;
    using Entries = std::map<Key, std::weak_ptr<btCollisionShape>>;
    static Key KeyOf(const ColliderDef3D& def);
    // Each shape's user pointer is its entry here, so a reshaped shape
    // moves to the entry of its new size.
    Entries shapes;
};

// A triangle mesh shape over `data`, which it keeps alive; Bullet reads the
// positions and indices in place.
[[nodiscard]] std::shared_ptr<btCollisionShape> MakeMeshShape(const std::shared_ptr<const TriangleMeshData>& data);

// The collision object of a collider that is not a piece of a dynamic body:
// a kinematic solid is a rigid body of zero mass (so that the solver sees its
// velocity when it pushes), everything else a plain collision object.
[[nodiscard]] std::unique_ptr<btCollisionObject> MakeCollisionObject(btCollisionShape& shape, BodyType bodyType,
                                                                     bool isTrigger, float friction, float restitution);

}  // namespace engine::physics
