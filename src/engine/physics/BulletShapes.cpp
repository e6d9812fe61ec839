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
    std::shared_ptr<const TriangleMeshData> data;
    std::unique_ptr<btTriangleIndexVertexArray> vertices;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

}  // namespace

std::shared_ptr<btCollisionShape> BulletShapeCache::Primitive(const ColliderDef3D& def) {
    Key key;
    switch (def.shape) {
        case ShapeType3D::Box:
            key = {def.shape, def.halfExtents.x, def.halfExtents.y, def.halfExtents.z};
            break;
        case ShapeType3D::Sphere:
            key = {def.shape, def.radius, 0.0f, 0.0f};
            break;
        default:
            key = {def.shape, def.radius, def.height, 0.0f};
            break;
    }
    auto& cached = shapes[key];
    if (auto shape = cached.lock()) {
        return shape;
    }
    std::shared_ptr<btCollisionShape> shape;
    switch (def.shape) {
        case ShapeType3D::Box: {
            auto box = std::make_shared<btBoxShape>(ToBt(def.halfExtents));
            // Keep the outer size exact for boxes thinner than twice the margin.
            const float smallest = std::min({def.halfExtents.x, def.halfExtents.y, def.halfExtents.z});
            if (smallest < 2.0f * kDefaultMargin) {
                box->setMargin(smallest * 0.5f);
            }
            shape = box;
            break;
        }
        case ShapeType3D::Sphere:
            shape = std::make_shared<btSphereShape>(def.radius);
            break;
        default:
            shape = std::make_shared<btCapsuleShape>(def.radius, std::max(0.0f, def.height - 2.0f * def.radius));
            break;
    }
    cached = shape;
    return shape;
}

std::shared_ptr<btCollisionShape> MakeMeshShape(const std::shared_ptr<const TriangleMeshData>& data) {
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "mesh positions are read as packed floats");
    auto mesh = std::make_shared<MeshShape>();
    mesh->data = data;
    btIndexedMesh part;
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
    mesh->shape = std::make_unique<btBvhTriangleMeshShape>(mesh->vertices.get(), true, true);
    btCollisionShape* raw = mesh->shape.get();
    return std::shared_ptr<btCollisionShape>(std::move(mesh), raw);
}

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
    object->setCollisionFlags(flags);
    if (bodyType != BodyType::Static) {
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    object->setFriction(friction);
    object->setRestitution(restitution);
    return object;
}

}  // namespace engine::physics
