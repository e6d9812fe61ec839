/*
 * Makes Bullet shapes and the collision objects that carry them. Primitive shares boxes, spheres
 * and capsules through a map of weak pointers keyed by size, and Reshape moves a box or sphere
 * with a single owner to another key in place. The two rely on one link: a cached shape's user
 * pointer is the address of its map entry, which std::map keeps stable. Mesh shapes bypass the
 * cache and carry their own data.
 */
#include "engine/physics/BulletShapes.h"

#include <algorithm>
#include <cstdint>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"

namespace engine::physics {

namespace {

constexpr float kDefaultMargin = 0.04f;

// A mesh shape with the vertex array it reads and the data under both.
struct MeshShape {
    // Members are destroyed in reverse order, so the shape goes before the vertex array it reads,
    // and that before the mesh data. Keep this order.
    std::shared_ptr<const TriangleMeshData> data;
    std::unique_ptr<btTriangleIndexVertexArray> vertices;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Keeps the outer size exact for boxes thinner than twice the margin.
void KeepThinBoxExact(btBoxShape& box, const glm::vec3& halfExtents) {
    const float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    if (smallest < 2.0f * kDefaultMargin) {
        // btBoxShape::setMargin shrinks or grows the core to keep the outer size. A smallest half
        // extent of 0.04 gets margin 0.02 around a core of 0.02.
        box.setMargin(smallest * 0.5f);
    }
}

}  // namespace

// Fields a shape doesn't use are left out or set to zero, so leftover values in `def` can't split
// one size into several entries.
BulletShapeCache::Key BulletShapeCache::KeyOf(const ColliderDef3D& def) {
    switch (def.shape) {
        case ShapeType3D::Box:
            return {def.shape, def.halfExtents.x, def.halfExtents.y, def.halfExtents.z};
        case ShapeType3D::Sphere:
            return {def.shape, def.radius, 0.0f, 0.0f};
        default:
            return {def.shape, def.radius, def.height, 0.0f};
    }
}

std::shared_ptr<btCollisionShape> BulletShapeCache::Primitive(const ColliderDef3D& def) {
    const auto entry = shapes.try_emplace(KeyOf(def)).first;
    auto& cached = entry->second;
    // An entry whose shape has died stays in the map; lock() then yields null and the entry is
    // filled again below.
    if (auto shape = cached.lock()) {
        return shape;
    }
    std::shared_ptr<btCollisionShape> shape;
    switch (def.shape) {
        case ShapeType3D::Box: {
            auto box = std::make_shared<btBoxShape>(ToBt(def.halfExtents));
            KeepThinBoxExact(*box, def.halfExtents);
            shape = box;
            break;
        }
        case ShapeType3D::Sphere:
            shape = std::make_shared<btSphereShape>(def.radius);
            break;
        default:
            // Bullet's capsule height is the distance between the cap centres: height 2 with
            // radius 0.5 gives 1. The clamp turns a too short capsule into a sphere.
            shape = std::make_shared<btCapsuleShape>(def.radius, std::max(0.0f, def.height - 2.0f * def.radius));
            break;
    }
    cached = shape;
    shape->setUserPointer(&*entry);
    return shape;
}

bool BulletShapeCache::Reshape(const std::shared_ptr<btCollisionShape>& shape, const ColliderDef3D& def) {
    // The cache holds only a weak pointer, so a count of 1 means the caller's is the sole owner. A
    // shape without a user pointer, such as a mesh shape, has no entry to move.
    if (!shape || shape.use_count() != 1 || shape->getUserPointer() == nullptr) {
        return false;
    }
    const int type = shape->getShapeType();
    if (!(def.shape == ShapeType3D::Box && type == BOX_SHAPE_PROXYTYPE) &&
        !(def.shape == ShapeType3D::Sphere && type == SPHERE_SHAPE_PROXYTYPE)) {
        return false;
    }
    const Key key = KeyOf(def);
    const auto existing = shapes.find(key);
    // This also catches a `def` of the shape's present size, whose live entry is its own. Past
    // this point the old and new keys differ.
    if (existing != shapes.end() && !existing->second.expired()) {
        return false;
    }
    const Key old = static_cast<Entries::value_type*>(shape->getUserPointer())->first;
    // The old size's entry is reused for the new one: nothing is allocated.
    Entries::node_type node = shapes.extract(old);
    // An expired entry of the new size takes the shape over, and the extracted node is freed on
    // return. Otherwise the node goes back in under the new key, its weak pointer still referring
    // to this shape.
    if (existing != shapes.end()) {
        existing->second = shape;
        shape->setUserPointer(&*existing);
    } else {
        node.key() = key;
        shape->setUserPointer(&*shapes.insert(std::move(node)).position);
    }
    if (def.shape == ShapeType3D::Box) {
        // As the constructor sizes a box: the default margin, the inner size
        // inside it, then the margins for small and thin boxes.
        auto& box = static_cast<btBoxShape&>(*shape);
        // The margin must be set before the inner size, because setMargin adjusts the inner size.
        // Half extents of 0.2 give a core of 0.16, which setSafeMargin turns into margin 0.02 and
        // core 0.18.
        box.setMargin(kDefaultMargin);
        const btVector3 half = ToBt(def.halfExtents);
        box.setImplicitShapeDimensions(half - btVector3(kDefaultMargin, kDefaultMargin, kDefaultMargin));
        box.setSafeMargin(half);
        KeepThinBoxExact(box, def.halfExtents);
    } else {
        static_cast<btSphereShape&>(*shape).setUnscaledRadius(def.radius);
    }
    return true;
}

std::shared_ptr<btCollisionShape> MakeMeshShape(const std::shared_ptr<const TriangleMeshData>& data) {
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "mesh positions are read as packed floats");
    auto mesh = std::make_shared<MeshShape>();
    mesh->data = data;
    btIndexedMesh part;
    // Three indices make a triangle; a remainder is dropped by the integer division.
    part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
    part.m_numVertices = static_cast<int>(data->positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->positions.data());
    part.m_vertexStride = static_cast<int>(sizeof(glm::vec3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->vertices = std::make_unique<btTriangleIndexVertexArray>();
    mesh->vertices->addIndexedMesh(part, PHY_INTEGER);
    // The flags ask for quantised bounds and for the BVH to be built right away from the
    // positions.
    mesh->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->vertices.get(), true, true);
    btCollisionShape* raw = mesh->shape.get();
    // An aliasing pointer: callers see a plain shape, while the reference count owns the whole
    // MeshShape, including the data.
    return std::shared_ptr<btCollisionShape>(std::move(mesh), raw);
}

// The object keeps a bare pointer to `shape`, so the caller must keep the shape alive as long as
// the object.
std::unique_ptr<btCollisionObject> MakeCollisionObject(btCollisionShape& shape, BodyType bodyType, bool isTrigger,
                                                       float friction, float restitution) {
    std::unique_ptr<btCollisionObject> object;
    int flags = 0;
    if (bodyType == BodyType::Kinematic && !isTrigger) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &shape);
        object = std::make_unique<btRigidBody>(info);
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        flags =
            bodyType == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    // Replaces the flags rather than adding to them, which clears the static flag Bullet gives a
    // zero-mass body or a new collision object.
    object->setCollisionFlags(flags);
    if (bodyType != BodyType::Static) {
        // Objects moved from outside must not fall asleep, or Bullet would stop treating them as
        // active.
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    object->setFriction(friction);
    object->setRestitution(restitution);
    return object;
}

}  // namespace engine::physics
