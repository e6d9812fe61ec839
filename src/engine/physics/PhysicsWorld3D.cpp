#include "engine/physics/PhysicsWorld3D.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "engine/core/HandleMap.h"
#include "engine/log/Log.h"
#include "engine/physics/BulletContacts.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletRays.h"
#include "engine/physics/BulletShapes.h"
#include "engine/physics/ContactPairTracker.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/TriangleMeshes.h"

// How the world maps onto Bullet:
//   - A dynamic body is one btRigidBody whose shape holds its solid colliders
//     (the single shape when there is one at the body origin, else a compound
//     with one child per solid, in the order of body.solids).
//   - Every other collider is a collision object of its own: the colliders of
//     static and kinematic bodies, and the triggers of every body. Objects of
//     moving bodies follow their body's pose.
//   - Static objects are entered into the broadphase directly, never into the
//     world's object array: Bullet walks that array several times per step
//     (kinematic state, islands), and a level's thousands of static points
//     would cost more than the whole rest of the step.
//   - Each object's user index is its body's slot; user index 2 is its
//     collider's slot, or kSolidSet for a dynamic body's rigid body, whose
//     collider comes from the child index of a contact or ray hit.
//   - Trigger pairs of convex shapes (or compounds of them) skip Bullet's
//     contact generation: a boolean GJK test per pair of pieces says whether
//     they overlap (contact generation would run EPA for every point deep
//     inside a volume, every step). Trigger pairs with a mesh go through
//     Bullet's manifolds.
//   - The broadphase group of an object is the set of its layers and the mask
//     the set of layers those collide with, so Bullet's own group / mask test
//     is the layer matrix; PairFilter adds the body-kind rules. A dynamic
//     body whose solids sit on several layers pairs by the union of them;
//     reports and rays then check each child's own layer, but Bullet still
//     lets such a body's children push whatever the union allows.

namespace engine::physics {

namespace {

constexpr int kSolidSet = -1;
// Pending static colliders beyond this count are settled into the
// broadphase's fixed tree during the flush instead of over the next steps.
constexpr std::size_t kSettleThreshold = 64;

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int LayerBits(int layer) { return static_cast<int>(1u << layer); }

struct Collider {
    BodyId body;
    ShapeType3D shape = ShapeType3D::Box;
    bool isTrigger = false;
    int layer = 0;
    std::uint64_t user = 0;
    btTransform local;
    float friction = 0.6f;
    float restitution = 0.0f;
    std::shared_ptr<btCollisionShape> btShape;
    std::shared_ptr<const TriangleMeshData> meshData;
    // Null for a solid collider of a dynamic body (it lives in the body's rigid body).
    std::unique_ptr<btCollisionObject> object;
    bool inBroadphase = false;  // static objects, once flushed
    bool inWorld = false;       // objects of moving bodies
};

struct Body {
    BodyType type = BodyType::Static;
    std::uint64_t user = 0;
    btTransform transform;  // static and kinematic; dynamic bodies read their rigid body
    glm::vec3 linearVelocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    float mass = 1.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    std::array<bool, 3> freeze{false, false, false};
    bool useGravity = true;
    std::vector<ColliderId> colliders;
    std::vector<ColliderId> solids;  // dynamic: the children of the rigid body's shape
    std::unique_ptr<btRigidBody> rigid;
    std::shared_ptr<btCollisionShape> rigidShape;
    float dampingDt = -1.0f;  // the dt the rigid body's damping was converted for
};

}  // namespace

struct PhysicsWorld3D::Impl {
    // Declared before the Bullet world so that they outlive it.
    PairFilter pairFilter;
    btEmptyShape emptyShape;
    btDefaultCollisionConfiguration configuration;
    ContactDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    HandleMap<BodyId, Body> bodies;
    HandleMap<ColliderId, Collider> colliders;
    std::vector<BodyId> movingBodies;        // kinematic and dynamic
    std::vector<ColliderId> pendingStatics;  // not yet in the broadphase
    BulletShapeCache shapes;
    LayerMatrix layers;
    ContactPairTracker tracker;
    std::vector<ContactReport> reports;

    Impl() {
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
        reports.reserve(256);
    }

    ~Impl() {
        for (std::uint32_t i = 0; i < bodies.Capacity(); ++i) {
            if (bodies.AtIndex(i) != nullptr) {
                DestroyBody(bodies.IdAt(i));
            }
        }
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // --- definitions -----------------------------------------------------

    static bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

    bool ValidateCollider(const ColliderDef3D& def, BodyType bodyType) {
        if (def.layer < 0 || def.layer >= kLayerCount) {
            Log::Error("physics: collider layer {} is outside 0..31", def.layer);
            return false;
        }
        if (!Finite(def.localPosition)) {
            Log::Error("physics: collider local position is not finite");
            return false;
        }
        switch (def.shape) {
            case ShapeType3D::Box:
                if (!Positive(def.halfExtents.x) || !Positive(def.halfExtents.y) || !Positive(def.halfExtents.z)) {
                    Log::Error("physics: box half extents ({}, {}, {}) must be positive", def.halfExtents.x,
                               def.halfExtents.y, def.halfExtents.z);
                    return false;
                }
                return true;
            case ShapeType3D::Sphere:
                if (!Positive(def.radius)) {
                    Log::Error("physics: sphere radius {} must be positive", def.radius);
                    return false;
                }
                return true;
            case ShapeType3D::Capsule:
                if (!Positive(def.radius) || !std::isfinite(def.height) || def.height < 0.0f) {
                    Log::Error("physics: capsule radius {} must be positive and height {} not negative", def.radius,
                               def.height);
                    return false;
                }
                return true;
            case ShapeType3D::TriangleMesh:
                return ValidateMesh(def, bodyType);
        }
        Log::Error("physics: unknown collider shape {}", static_cast<int>(def.shape));
        return false;
    }

    static bool ValidateMesh(const ColliderDef3D& def, BodyType bodyType) {
        if (bodyType == BodyType::Dynamic) {
            Log::Error("physics: a triangle mesh collider cannot be on a dynamic body");
            return false;
        }
        const TriangleMeshData* mesh = def.mesh.get();
        if (mesh == nullptr || mesh->indices.empty() || mesh->indices.size() % 3 != 0) {
            Log::Error("physics: triangle mesh needs a non-empty index list with three indices per triangle");
            return false;
        }
        const auto vertexCount = mesh->positions.size();
        for (std::size_t i = 0; i < mesh->indices.size(); ++i) {
            if (mesh->indices[i] >= vertexCount) {
                Log::Error("physics: triangle mesh index {} at {} is past its {} positions", mesh->indices[i], i,
                           vertexCount);
                return false;
            }
        }
        if (!mesh->textureCoords.empty() && mesh->textureCoords.size() != vertexCount) {
            Log::Error("physics: triangle mesh has {} texture coordinates for {} positions", mesh->textureCoords.size(),
                       vertexCount);
            return false;
        }
        for (const glm::vec3& p : mesh->positions) {
            if (!Finite(p)) {
                Log::Error("physics: triangle mesh has a position that is not finite");
                return false;
            }
        }
        return true;
    }

    // --- filtering -------------------------------------------------------

    // Sets an object's group and mask. Bullet filters a pair only when it is
    // made, and makes pairs only when a proxy is created or moves, so with
    // `remake` the proxy is created anew: its old pairs go and the ones the
    // new rule allows are found at once.
    void ApplyFilter(btCollisionObject& object, int group, bool remake) {
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (proxy == nullptr) {
            return;
        }
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = static_cast<int>(layers.MaskFor(static_cast<std::uint32_t>(group)));
        if (remake) {
            world.refreshBroadphaseProxy(&object);
        }
    }

    int SolidLayerBits(const Body& body) {
        int bits = 0;
        for (ColliderId id : body.solids) {
            bits |= LayerBits(colliders.Find(id)->layer);
        }
        return bits;
    }

    // --- bodies ----------------------------------------------------------

    btTransform BodyTransform(const Body& body) const {
        return body.rigid ? body.rigid->getWorldTransform() : body.transform;
    }

    // Moves the own objects of a body's colliders to the body's pose.
    void SyncColliders(const Body& body) {
        const btTransform pose = BodyTransform(body);
        for (ColliderId id : body.colliders) {
            Collider& c = *colliders.Find(id);
            if (!c.object) {
                continue;
            }
            c.object->setWorldTransform(pose * c.local);
            if (c.inBroadphase || c.inWorld) {
                world.updateSingleAabb(c.object.get());
            }
        }
    }

    void UpdateMassProps(Body& body) {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (body.solids.empty()) {
            const float i = 0.1f * body.mass;  // a solid ball of radius 0.5
            inertia.setValue(i, i, i);
        } else {
            body.rigidShape->calculateLocalInertia(body.mass, inertia);
        }
        body.rigid->setMassProps(body.mass, inertia);
        body.rigid->updateInertiaTensor();
        body.rigid->setAngularFactor(
            btVector3(body.freeze[0] ? 0.0f : 1.0f, body.freeze[1] ? 0.0f : 1.0f, body.freeze[2] ? 0.0f : 1.0f));
    }

    void ApplyGravityFlag(Body& body) {
        if (body.useGravity) {
            body.rigid->setFlags(body.rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.rigid->setGravity(world.getGravity());
        } else {
            body.rigid->setFlags(body.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.rigid->setGravity(btVector3(0.0f, 0.0f, 0.0f));
        }
    }

    // Rebuilds a dynamic body's shape from its solid colliders. The body
    // leaves the world while its shape changes (Bullet keeps per-pair state
    // made for the old shape) and comes back with its velocity.
    void RebuildDynamicShape(Body& body) {
        btRigidBody& rigid = *body.rigid;
        const btVector3 linear = rigid.getLinearVelocity();
        const btVector3 angular = rigid.getAngularVelocity();
        if (rigid.isInWorld()) {
            world.removeRigidBody(&rigid);
        }

        std::shared_ptr<btCollisionShape> shape;
        if (body.solids.empty()) {
            shape = std::shared_ptr<btCollisionShape>(std::shared_ptr<void>(), &emptyShape);
        } else if (body.solids.size() == 1 && IsIdentity(colliders.Find(body.solids[0])->local)) {
            shape = colliders.Find(body.solids[0])->btShape;
        } else {
            auto compound = std::make_shared<btCompoundShape>(true, static_cast<int>(body.solids.size()));
            for (ColliderId id : body.solids) {
                const Collider& c = *colliders.Find(id);
                compound->addChildShape(c.local, c.btShape.get());
            }
            shape = compound;
        }
        rigid.setCollisionShape(shape.get());
        body.rigidShape = std::move(shape);
        if (!body.solids.empty()) {
            const Collider& first = *colliders.Find(body.solids[0]);
            rigid.setFriction(first.friction);
            rigid.setRestitution(first.restitution);
        }
        UpdateMassProps(body);
        const int group = SolidLayerBits(body);
        world.addRigidBody(&rigid, group, static_cast<int>(layers.MaskFor(static_cast<std::uint32_t>(group))));
        ApplyGravityFlag(body);
        rigid.setLinearVelocity(linear);
        rigid.setAngularVelocity(angular);
        rigid.activate(true);
    }

    BodyId CreateBody(const BodyDef3D& def) {
        if (!Finite(def.position) || !Finite(def.linearVelocity) || !Finite(def.angularVelocity)) {
            Log::Error("physics: body position or velocity is not finite");
            return {};
        }
        if (def.type == BodyType::Dynamic && !Positive(def.mass)) {
            Log::Error("physics: dynamic body mass {} must be positive", def.mass);
            return {};
        }
        if (!(def.linearDrag >= 0.0f) || !(def.angularDrag >= 0.0f) || !std::isfinite(def.linearDrag) ||
            !std::isfinite(def.angularDrag)) {
            Log::Error("physics: body drag ({}, {}) must be finite and not negative", def.linearDrag, def.angularDrag);
            return {};
        }
        Body body;
        body.type = def.type;
        body.user = def.user;
        body.transform = MakeTransform(def.position, def.rotation);
        body.mass = def.mass;
        body.linearDrag = def.linearDrag;
        body.angularDrag = def.angularDrag;
        body.freeze = def.freezeRotation;
        body.useGravity = def.useGravity;
        body.linearVelocity = def.type == BodyType::Static ? glm::vec3(0.0f) : def.linearVelocity;
        body.angularVelocity =
            def.type == BodyType::Static ? glm::vec3(0.0f) : Masked(def.angularVelocity, def.freezeRotation);
        const BodyId id = bodies.Add(std::move(body));
        Body& stored = *bodies.Find(id);
        if (def.type != BodyType::Static) {
            movingBodies.push_back(id);
        }
        if (def.type == BodyType::Dynamic) {
            btRigidBody::btRigidBodyConstructionInfo info(def.mass, nullptr, &emptyShape);
            stored.rigid = std::make_unique<btRigidBody>(info);
            stored.rigid->setWorldTransform(stored.transform);
            stored.rigid->setInterpolationWorldTransform(stored.transform);
            stored.rigid->setUserIndex(static_cast<int>(id.index));
            stored.rigid->setUserIndex2(kSolidSet);
            stored.rigid->setLinearVelocity(ToBt(stored.linearVelocity));
            stored.rigid->setAngularVelocity(ToBt(stored.angularVelocity));
            RebuildDynamicShape(stored);
        }
        return id;
    }

    static glm::vec3 Masked(glm::vec3 angular, const std::array<bool, 3>& freeze) {
        return {freeze[0] ? 0.0f : angular.x, freeze[1] ? 0.0f : angular.y, freeze[2] ? 0.0f : angular.z};
    }

    void DestroyBody(BodyId id) {
        Body* body = bodies.Find(id);
        if (body == nullptr) {
            return;
        }
        if (body->rigid) {
            world.removeRigidBody(body->rigid.get());
        }
        for (ColliderId cid : body->colliders) {
            DetachObject(*colliders.Find(cid));
            colliders.Remove(cid);
        }
        if (body->type != BodyType::Static) {
            movingBodies.erase(std::find(movingBodies.begin(), movingBodies.end(), id));
        }
        bodies.Remove(id);
    }

    // --- colliders -------------------------------------------------------

    ColliderId AddCollider(BodyId bodyId, const ColliderDef3D& def) {
        Body* body = bodies.Find(bodyId);
        if (body == nullptr) {
            return {};
        }
        if (!ValidateCollider(def, body->type)) {
            return {};
        }
        Collider collider;
        collider.body = bodyId;
        collider.shape = def.shape;
        collider.isTrigger = def.isTrigger;
        collider.layer = def.layer;
        collider.user = def.user;
        collider.local = MakeTransform(def.localPosition, def.localRotation);
        collider.friction = def.friction;
        collider.restitution = def.restitution;
        if (def.shape == ShapeType3D::TriangleMesh) {
            collider.btShape = MakeMeshShape(def.mesh);
            collider.meshData = def.mesh;
        } else {
            collider.btShape = shapes.Primitive(def);
        }
        const BodyType type = body->type;
        const ColliderId id = colliders.Add(std::move(collider));
        Collider& c = *colliders.Find(id);
        body = bodies.Find(bodyId);
        body->colliders.push_back(id);

        if (type == BodyType::Dynamic && !c.isTrigger) {
            body->solids.push_back(id);
            RebuildDynamicShape(*body);
            return id;
        }
        c.object = MakeCollisionObject(*c.btShape, type, c.isTrigger, c.friction, c.restitution);
        c.object->setUserIndex(static_cast<int>(bodyId.index));
        c.object->setUserIndex2(static_cast<int>(id.index));
        c.object->setWorldTransform(BodyTransform(*body) * c.local);
        if (auto* rigid = btRigidBody::upcast(c.object.get())) {
            rigid->setInterpolationWorldTransform(c.object->getWorldTransform());
        }
        if (type == BodyType::Static) {
            pendingStatics.push_back(id);
        } else {
            AttachMoving(c);
        }
        return id;
    }

    void AttachMoving(Collider& c) {
        const int group = LayerBits(c.layer);
        const int mask = static_cast<int>(layers.Row(c.layer));
        if (auto* rigid = btRigidBody::upcast(c.object.get())) {
            world.addRigidBody(rigid, group, mask);
        } else {
            world.addCollisionObject(c.object.get(), group, mask);
        }
        c.inWorld = true;
    }

    void AttachStatic(Collider& c) {
        btCollisionObject& object = *c.object;
        btVector3 aabbMin;
        btVector3 aabbMax;
        c.btShape->getAabb(object.getWorldTransform(), aabbMin, aabbMax);
        const int group = LayerBits(c.layer);
        const int mask = static_cast<int>(layers.Row(c.layer));
        object.setBroadphaseHandle(
            broadphase.createProxy(aabbMin, aabbMax, c.btShape->getShapeType(), &object, group, mask, &dispatcher));
        c.inBroadphase = true;
    }

    // Takes a collider's own object out of Bullet.
    void DetachObject(Collider& c) {
        if (!c.object) {
            return;
        }
        if (c.inWorld) {
            world.removeCollisionObject(c.object.get());
            c.inWorld = false;
        } else if (c.inBroadphase) {
            btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
            broadphase.destroyProxy(proxy, &dispatcher);
            c.object->setBroadphaseHandle(nullptr);
            c.inBroadphase = false;
        }
    }

    void RemoveCollider(ColliderId id) {
        Collider* c = colliders.Find(id);
        if (c == nullptr) {
            return;
        }
        Body& body = *bodies.Find(c->body);
        body.colliders.erase(std::find(body.colliders.begin(), body.colliders.end(), id));
        if (!c->object) {
            body.solids.erase(std::find(body.solids.begin(), body.solids.end(), id));
            RebuildDynamicShape(body);
        } else {
            DetachObject(*c);
        }
        colliders.Remove(id);
    }

    bool SetColliderGeometry(ColliderId id, const ColliderDef3D& def) {
        Collider* c = colliders.Find(id);
        if (c == nullptr) {
            return false;
        }
        Body& body = *bodies.Find(c->body);
        ColliderDef3D checked = def;
        checked.layer = c->layer;
        if (!ValidateCollider(checked, body.type)) {
            return false;
        }
        std::shared_ptr<btCollisionShape> shape;
        if (def.shape == ShapeType3D::TriangleMesh) {
            shape = def.mesh == c->meshData ? c->btShape : MakeMeshShape(def.mesh);
        } else if (def.shape == c->shape && shapes.Reshape(c->btShape, def)) {
            shape = c->btShape;
        } else {
            shape = shapes.Primitive(def);
        }
        const bool newShape = shape != c->btShape;
        c->shape = def.shape;
        c->btShape = std::move(shape);
        c->meshData = def.shape == ShapeType3D::TriangleMesh ? def.mesh : nullptr;
        c->local = MakeTransform(def.localPosition, def.localRotation);
        if (!c->object) {
            RebuildDynamicShape(body);
            return true;
        }
        btCollisionObject& object = *c->object;
        if (newShape) {
            object.setCollisionShape(c->btShape.get());
        }
        object.setWorldTransform(BodyTransform(body) * c->local);
        if (auto* rigid = btRigidBody::upcast(&object)) {
            rigid->setInterpolationWorldTransform(object.getWorldTransform());
        }
        if (!c->inBroadphase && !c->inWorld) {
            return true;
        }
        if (newShape) {
            // A new proxy: the pair algorithms made for the old shape go, and
            // the pairs of the new one are found at once (the broadphase only
            // looks for pairs of proxies that are new or moved).
            world.refreshBroadphaseProxy(&object);
        } else {
            world.updateSingleAabb(&object);
        }
        return true;
    }

    // Enters pending static colliders into the broadphase. The dynamic AABB
    // tree grows badly when fed neighbours in order (a grid row by row makes
    // it a near list, and every insert slower), so the batch goes in shuffled
    // with a fixed seed; a large batch is then settled into the fixed tree at
    // once, so the next steps do not pay for moving it there.
    void FlushStatics() {
        if (pendingStatics.empty()) {
            return;
        }
        std::uint32_t state = 0x9E3779B9u;
        for (std::size_t i = pendingStatics.size() - 1; i > 0; --i) {
            state = state * 1664525u + 1013904223u;
            const std::size_t j = (state >> 8) % (i + 1);
            std::swap(pendingStatics[i], pendingStatics[j]);
        }
        std::size_t entered = 0;
        for (ColliderId id : pendingStatics) {
            Collider* c = colliders.Find(id);
            if (c != nullptr && !c->inBroadphase) {
                AttachStatic(*c);
                ++entered;
            }
        }
        pendingStatics.clear();
        if (entered >= kSettleThreshold) {
            for (int stage = 0; stage < btDbvtBroadphase::STAGECOUNT; ++stage) {
                broadphase.calculateOverlappingPairs(&dispatcher);
            }
        }
    }

    // --- stepping --------------------------------------------------------

    ColliderId Resolve(const btCollisionObject* object, int childIndex) {
        const int own = object->getUserIndex2();
        if (own != kSolidSet) {
            return colliders.IdAt(static_cast<std::uint32_t>(own));
        }
        const Body& body = *bodies.AtIndex(static_cast<std::uint32_t>(object->getUserIndex()));
        if (body.solids.size() == 1) {
            return body.solids[0];
        }
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < body.solids.size()) {
            return body.solids[static_cast<std::size_t>(childIndex)];
        }
        return {};
    }

    void PrepareMovingBodies(float dt) {
        for (BodyId id : movingBodies) {
            Body& body = *bodies.Find(id);
            if (body.type == BodyType::Kinematic) {
                if (body.linearVelocity != glm::vec3(0.0f) || body.angularVelocity != glm::vec3(0.0f)) {
                    btTransform next;
                    btTransformUtil::integrateTransform(body.transform, ToBt(body.linearVelocity),
                                                        ToBt(body.angularVelocity), dt, next);
                    body.transform = next;
                    SyncColliders(body);
                }
            } else if (body.dampingDt != dt) {
                body.rigid->setDamping(DampingFor(body.linearDrag, dt), DampingFor(body.angularDrag, dt));
                body.dampingDt = dt;
            }
        }
    }

    void FollowDynamicBodies() {
        for (BodyId id : movingBodies) {
            Body& body = *bodies.Find(id);
            if (body.type == BodyType::Dynamic) {
                world.updateSingleAabb(body.rigid.get());
                SyncColliders(body);
            }
        }
    }

    // A pair touches when a point of this step has distance <= 0. A solid
    // pair that touched keeps touching while Bullet keeps any point for it
    // (within the contact breaking threshold, 2 cm by default), so that a
    // body resting or sliding on another does not flicker.
    void CollectTouching() {
        tracker.BeginStep();
        const int manifolds = dispatcher.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const btCollisionObject* o0 = manifold->getBody0();
            const btCollisionObject* o1 = manifold->getBody1();
            const bool trigger = IsTriggerPair(*o0, *o1);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                const ColliderId a = Resolve(o0, point.m_index0);
                const ColliderId b = Resolve(o1, point.m_index1);
                if (a.IsNull() || b.IsNull()) {
                    continue;
                }
                if (point.getDistance() > 0.0f && (trigger || !tracker.WasTouching(a, b))) {
                    continue;
                }
                const Collider& ca = *colliders.Find(a);
                const Collider& cb = *colliders.Find(b);
                // Children of one dynamic body may sit on different layers.
                if (!layers.Collides(ca.layer, cb.layer)) {
                    continue;
                }
                tracker.Add(a, b, trigger);
            }
        }
        for (const TriggerOverlap& overlap : dispatcher.TriggerOverlaps()) {
            const ColliderId a = Resolve(overlap.object0, overlap.child0);
            const ColliderId b = Resolve(overlap.object1, overlap.child1);
            if (a.IsNull() || b.IsNull() || !layers.Collides(colliders.Find(a)->layer, colliders.Find(b)->layer)) {
                continue;
            }
            tracker.Add(a, b, true);
        }
    }

    std::span<const ContactReport> Step(float dt) {
        reports.clear();
        if (!(dt > 0.0f) || !std::isfinite(dt)) {
            return {};
        }
        FlushStatics();
        PrepareMovingBodies(dt);
        dispatcher.ForgetTriggerPoints();
        world.stepSimulation(dt, 0, dt);
        FollowDynamicBodies();
        CollectTouching();
        const auto changes = tracker.EndStep([this](ColliderId id) { return colliders.Contains(id); });
        for (const ContactPairTracker::Change& change : changes) {
            const Collider& a = *colliders.Find(change.pair.a);
            const Collider& b = *colliders.Find(change.pair.b);
            ContactReport report;
            report.phase = change.phase;
            report.isTrigger = change.pair.isTrigger;
            report.colliderA = change.pair.a;
            report.colliderB = change.pair.b;
            report.bodyA = a.body;
            report.bodyB = b.body;
            report.colliderUserA = a.user;
            report.colliderUserB = b.user;
            report.bodyUserA = bodies.Find(a.body)->user;
            report.bodyUserB = bodies.Find(b.body)->user;
            reports.push_back(report);
        }
        return reports;
    }

    // --- queries ---------------------------------------------------------

    std::optional<RayHit3D> RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                                    bool hitTriggers) {
        FlushStatics();
        const float length = glm::length(direction);
        if (!(maxDistance > 0.0f) || !std::isfinite(maxDistance) || !(length > 1e-12f) || !Finite(origin) ||
            !std::isfinite(length)) {
            return std::nullopt;
        }
        const glm::vec3 dir = direction / length;
        const btVector3 from = ToBt(origin);
        const btVector3 to = ToBt(origin + dir * maxDistance);
        const auto resolve = [this](const btCollisionObject* object, int part) {
            const ColliderId id = Resolve(object, part);
            const Collider* c = colliders.Find(id);
            return c != nullptr ? RayTarget{id, c->layer, c->shape == ShapeType3D::TriangleMesh} : RayTarget{};
        };
        ClosestColliderRay callback(from, to, resolve, mask, hitTriggers);
        world.rayTest(from, to, callback);
        const Collider* c = colliders.Find(callback.collider);
        if (!callback.hasHit() || c == nullptr) {
            return std::nullopt;
        }
        RayHit3D hit;
        hit.point = ToGlm(callback.m_hitPointWorld);
        const float normalLength = callback.m_hitNormalWorld.length();
        hit.normal = normalLength > 0.0f ? ToGlm(callback.m_hitNormalWorld / normalLength) : -dir;
        hit.distance = callback.m_closestHitFraction * maxDistance;
        hit.collider = callback.collider;
        hit.body = c->body;
        hit.colliderUser = c->user;
        hit.bodyUser = bodies.Find(c->body)->user;
        if (c->shape == ShapeType3D::TriangleMesh) {
            hit.triangleIndex = callback.triangle;
            const glm::vec3 local = ToGlm(c->object->getWorldTransform().invXform(callback.m_hitPointWorld));
            hit.textureCoord = TriangleMeshes::TextureCoordAt(*c->meshData, callback.triangle, local);
        }
        return hit;
    }
};

// --- public surface ------------------------------------------------------

PhysicsWorld3D::PhysicsWorld3D() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld3D::~PhysicsWorld3D() = default;

void PhysicsWorld3D::SetGravity(glm::vec3 gravity) {
    impl_->world.setGravity(ToBt(gravity));
    // Bullet passes the new gravity to awake bodies only.
    for (BodyId id : impl_->movingBodies) {
        Body& body = *impl_->bodies.Find(id);
        if (body.rigid) {
            impl_->ApplyGravityFlag(body);
        }
    }
}
glm::vec3 PhysicsWorld3D::Gravity() const { return ToGlm(impl_->world.getGravity()); }

void PhysicsWorld3D::SetLayerCollision(int layerA, int layerB, bool collide) {
    Impl& w = *impl_;
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        Log::Error("physics: layers {} and {} are not both in 0..31", layerA, layerB);
        return;
    }
    w.layers.Set(layerA, layerB, collide);
    // Every pair has a moving side: statics only take the new masks, the
    // moving objects remake their pairs under them.
    for (std::uint32_t i = 0; i < w.colliders.Capacity(); ++i) {
        Collider* c = w.colliders.AtIndex(i);
        if (c != nullptr && c->object && c->inBroadphase) {
            w.ApplyFilter(*c->object, LayerBits(c->layer), false);
        }
    }
    for (BodyId id : w.movingBodies) {
        Body& body = *w.bodies.Find(id);
        if (body.rigid) {
            w.ApplyFilter(*body.rigid, w.SolidLayerBits(body), true);
        }
        for (ColliderId cid : body.colliders) {
            Collider& c = *w.colliders.Find(cid);
            if (c.object) {
                w.ApplyFilter(*c.object, LayerBits(c.layer), true);
            }
        }
    }
}

bool PhysicsWorld3D::LayersCollide(int layerA, int layerB) const { return impl_->layers.Collides(layerA, layerB); }

BodyId PhysicsWorld3D::CreateBody(const BodyDef3D& def) { return impl_->CreateBody(def); }
void PhysicsWorld3D::DestroyBody(BodyId body) { impl_->DestroyBody(body); }
bool PhysicsWorld3D::IsValid(BodyId body) const { return impl_->bodies.Contains(body); }
bool PhysicsWorld3D::IsValid(ColliderId collider) const { return impl_->colliders.Contains(collider); }

ColliderId PhysicsWorld3D::AddCollider(BodyId body, const ColliderDef3D& def) { return impl_->AddCollider(body, def); }
void PhysicsWorld3D::RemoveCollider(ColliderId collider) { impl_->RemoveCollider(collider); }

std::vector<StaticColliderIds> PhysicsWorld3D::AddStaticBatch(std::span<const StaticColliderDef3D> entries) {
    Impl& w = *impl_;
    std::vector<StaticColliderIds> ids;
    ids.reserve(entries.size());
    w.bodies.Reserve(w.bodies.Capacity() + entries.size());
    w.colliders.Reserve(w.colliders.Capacity() + entries.size());
    w.pendingStatics.reserve(w.pendingStatics.size() + entries.size());
    for (const StaticColliderDef3D& entry : entries) {
        BodyDef3D def;
        def.type = BodyType::Static;
        def.position = entry.position;
        def.rotation = entry.rotation;
        def.user = entry.bodyUser;
        if (!w.ValidateCollider(entry.collider, BodyType::Static)) {
            ids.push_back({});
            continue;
        }
        const BodyId body = w.CreateBody(def);
        const ColliderId collider = body.IsNull() ? ColliderId{} : w.AddCollider(body, entry.collider);
        ids.push_back({body, collider});
    }
    w.FlushStatics();
    return ids;
}

BodyType PhysicsWorld3D::GetBodyType(BodyId body) const {
    const Body* b = impl_->bodies.Find(body);
    return b != nullptr ? b->type : BodyType::Static;
}

std::uint64_t PhysicsWorld3D::BodyUser(BodyId body) const {
    const Body* b = impl_->bodies.Find(body);
    return b != nullptr ? b->user : 0;
}

std::uint64_t PhysicsWorld3D::ColliderUser(ColliderId collider) const {
    const Collider* c = impl_->colliders.Find(collider);
    return c != nullptr ? c->user : 0;
}

BodyId PhysicsWorld3D::ColliderBody(ColliderId collider) const {
    const Collider* c = impl_->colliders.Find(collider);
    return c != nullptr ? c->body : BodyId{};
}

std::span<const ColliderId> PhysicsWorld3D::Colliders(BodyId body) const {
    const Body* b = impl_->bodies.Find(body);
    return b != nullptr ? std::span<const ColliderId>(b->colliders) : std::span<const ColliderId>();
}

void PhysicsWorld3D::SetPosition(BodyId id, glm::vec3 position) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || !Finite(position)) {
        return;
    }
    if (body->rigid) {
        btTransform pose = body->rigid->getWorldTransform();
        pose.setOrigin(ToBt(position));
        body->rigid->setWorldTransform(pose);
        body->rigid->setInterpolationWorldTransform(pose);
        body->rigid->activate(true);
        impl_->world.updateSingleAabb(body->rigid.get());
    } else {
        body->transform.setOrigin(ToBt(position));
    }
    impl_->SyncColliders(*body);
}

void PhysicsWorld3D::SetRotation(BodyId id, glm::quat rotation) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr) {
        return;
    }
    const btQuaternion q = MakeTransform(glm::vec3(0.0f), rotation).getRotation();
    if (body->rigid) {
        btTransform pose = body->rigid->getWorldTransform();
        pose.setRotation(q);
        body->rigid->setWorldTransform(pose);
        body->rigid->setInterpolationWorldTransform(pose);
        body->rigid->updateInertiaTensor();
        body->rigid->activate(true);
        impl_->world.updateSingleAabb(body->rigid.get());
    } else {
        body->transform.setRotation(q);
    }
    impl_->SyncColliders(*body);
}

glm::vec3 PhysicsWorld3D::GetPosition(BodyId id) const {
    const Body* body = impl_->bodies.Find(id);
    return body != nullptr ? ToGlm(impl_->BodyTransform(*body).getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld3D::GetRotation(BodyId id) const {
    const Body* body = impl_->bodies.Find(id);
    return body != nullptr ? ToGlm(impl_->BodyTransform(*body).getRotation()) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsWorld3D::SetLinearVelocity(BodyId id, glm::vec3 velocity) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || body->type == BodyType::Static || !Finite(velocity)) {
        return;
    }
    body->linearVelocity = velocity;
    if (body->rigid) {
        body->rigid->setLinearVelocity(ToBt(velocity));
        body->rigid->activate(true);
    }
}

void PhysicsWorld3D::SetAngularVelocity(BodyId id, glm::vec3 velocity) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || body->type == BodyType::Static || !Finite(velocity)) {
        return;
    }
    body->angularVelocity = Impl::Masked(velocity, body->freeze);
    if (body->rigid) {
        body->rigid->setAngularVelocity(ToBt(body->angularVelocity));
        body->rigid->activate(true);
    }
}

glm::vec3 PhysicsWorld3D::GetLinearVelocity(BodyId id) const {
    const Body* body = impl_->bodies.Find(id);
    if (body == nullptr) {
        return glm::vec3(0.0f);
    }
    return body->rigid ? ToGlm(body->rigid->getLinearVelocity()) : body->linearVelocity;
}

glm::vec3 PhysicsWorld3D::GetAngularVelocity(BodyId id) const {
    const Body* body = impl_->bodies.Find(id);
    if (body == nullptr) {
        return glm::vec3(0.0f);
    }
    return body->rigid ? ToGlm(body->rigid->getAngularVelocity()) : body->angularVelocity;
}

void PhysicsWorld3D::SetMass(BodyId id, float mass) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || !body->rigid) {
        return;
    }
    if (!Impl::Positive(mass)) {
        Log::Error("physics: dynamic body mass {} must be positive", mass);
        return;
    }
    body->mass = mass;
    impl_->UpdateMassProps(*body);
}

void PhysicsWorld3D::SetDrag(BodyId id, float linearDrag, float angularDrag) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || !body->rigid) {
        return;
    }
    if (!(linearDrag >= 0.0f) || !(angularDrag >= 0.0f) || !std::isfinite(linearDrag) || !std::isfinite(angularDrag)) {
        Log::Error("physics: body drag ({}, {}) must be finite and not negative", linearDrag, angularDrag);
        return;
    }
    body->linearDrag = linearDrag;
    body->angularDrag = angularDrag;
    body->dampingDt = -1.0f;
}

void PhysicsWorld3D::SetFreezeRotation(BodyId id, std::array<bool, 3> freeze) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || !body->rigid) {
        return;
    }
    body->freeze = freeze;
    impl_->UpdateMassProps(*body);
    body->rigid->setAngularVelocity(ToBt(Impl::Masked(ToGlm(body->rigid->getAngularVelocity()), freeze)));
}

void PhysicsWorld3D::SetUseGravity(BodyId id, bool useGravity) {
    Body* body = impl_->bodies.Find(id);
    if (body == nullptr || !body->rigid) {
        return;
    }
    body->useGravity = useGravity;
    impl_->ApplyGravityFlag(*body);
    body->rigid->activate(true);
}

void PhysicsWorld3D::SetColliderLayer(ColliderId id, int layer) {
    Impl& w = *impl_;
    Collider* c = w.colliders.Find(id);
    if (c == nullptr) {
        return;
    }
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("physics: collider layer {} is outside 0..31", layer);
        return;
    }
    c->layer = layer;
    if (c->object) {
        w.ApplyFilter(*c->object, LayerBits(layer), true);
    } else {
        Body& body = *w.bodies.Find(c->body);
        w.ApplyFilter(*body.rigid, w.SolidLayerBits(body), true);
    }
}

bool PhysicsWorld3D::SetColliderGeometry(ColliderId collider, const ColliderDef3D& def) {
    return impl_->SetColliderGeometry(collider, def);
}

std::span<const ContactReport> PhysicsWorld3D::Step(float dt) { return impl_->Step(dt); }

std::optional<RayHit3D> PhysicsWorld3D::RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers) {
    return impl_->RayCast(origin, direction, maxDistance, layerMask, hitTriggers);
}

std::size_t PhysicsWorld3D::BodyCount() const { return impl_->bodies.Count(); }
std::size_t PhysicsWorld3D::ColliderCount() const { return impl_->colliders.Count(); }

}  // namespace engine::physics
