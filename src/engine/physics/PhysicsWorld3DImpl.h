#pragma once

// The state behind PhysicsWorld3D, shared by the files that implement it
// (bodies, colliders and filtering, the step and its contacts, queries).
//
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
//     contact generation: a boolean test per pair of pieces (PieceOverlap,
//     else GJK) says whether they overlap (contact generation would run EPA
//     for every point deep inside a volume, every step). Trigger pairs with a
//     mesh go through Bullet's manifolds.
//   - The broadphase group of an object is the set of its layers and the mask
//     the set of layers those collide with, so Bullet's own group / mask test
//     is the layer matrix; PairFilter adds the body-kind rules. A dynamic
//     body whose solids sit on several layers pairs by the union of them;
//     reports and rays then check each child's own layer, but Bullet still
//     lets such a body's children push whatever the union allows.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/HandleMap.h"
#include "engine/physics/BulletContacts.h"
#include "engine/physics/BulletShapes.h"
#include "engine/physics/ContactPairTracker.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld3D.h"
#include "engine/physics/TriangleMeshes.h"

namespace engine::physics {

namespace world3d {

constexpr int kSolidSet = -1;
// A flush of at least this many static colliders enters them into the
// broadphase's fixed tree at once.
constexpr std::size_t kSettleThreshold = 64;

inline bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline int LayerBits(int layer) { return static_cast<int>(1u << layer); }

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

// A body's colliders. Almost every body has one (a level's points are
// thousands of them): that one is held in place, not on the heap.
class ColliderList {
public:
    [[nodiscard]] const ColliderId* begin() const { return many_.empty() ? &one_ : many_.data(); }
    [[nodiscard]] const ColliderId* end() const { return begin() + size(); }
    [[nodiscard]] std::size_t size() const {
        if (!many_.empty()) {
            return many_.size();
        }
        return one_.IsValid() ? 1 : 0;
    }
    void push_back(ColliderId id) {
        if (many_.empty() && !one_.IsValid()) {
            one_ = id;
            return;
        }
        if (many_.empty()) {
            many_.push_back(one_);
        }
        many_.push_back(id);
    }
    void erase(ColliderId id) {
        if (many_.empty()) {
            if (one_ == id) {
                one_ = {};
            }
            return;
        }
        const auto at = std::find(many_.begin(), many_.end(), id);
        if (at != many_.end()) {
            many_.erase(at);
        }
        if (many_.size() == 1) {
            one_ = many_[0];
            many_.clear();
        }
    }

private:
    ColliderId one_;                // when many_ is empty: the only one, or none
    std::vector<ColliderId> many_;  // two or more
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
    ColliderList colliders;
    std::vector<ColliderId> solids;  // dynamic: the children of the rigid body's shape
    std::unique_ptr<btRigidBody> rigid;
    std::shared_ptr<btCollisionShape> rigidShape;
    float dampingDt = -1.0f;  // the dt the rigid body's damping was converted for
};

}  // namespace world3d

struct PhysicsWorld3D::Impl {
    using Body = world3d::Body;
    using Collider = world3d::Collider;

    // Declared before the Bullet world so that they outlive it.
    PairFilter pairFilter;
    btEmptyShape emptyShape;
    btDefaultCollisionConfiguration configuration{PoolSizes()};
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

    Impl();

    ~Impl();

    // Bullet's pools hold 4,096 contact manifolds and collision algorithms
    // (4.4 MB, every page written at start-up); the game's scenes keep a
    // handful alive at once (triggers between convex shapes make none).
    // Past the pools Bullet takes further ones from the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // --- definitions -----------------------------------------------------

    static bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

    bool ValidateCollider(const ColliderDef3D& def, BodyType bodyType);

    static bool ValidateMesh(const ColliderDef3D& def, BodyType bodyType);

    // --- filtering -------------------------------------------------------

    void ApplyFilter(btCollisionObject& object, int group, bool remake);

    int SolidLayerBits(const Body& body);

    // --- bodies ----------------------------------------------------------

    btTransform BodyTransform(const Body& body) const;

    void SyncColliders(const Body& body);

    void UpdateMassProps(Body& body);

    void ApplyGravityFlag(Body& body);

    void RebuildDynamicShape(Body& body);

    BodyId CreateBody(const BodyDef3D& def);

    static glm::vec3 Masked(glm::vec3 angular, const std::array<bool, 3>& freeze);

    void DestroyBody(BodyId id);

    // --- colliders -------------------------------------------------------

    ColliderId AddCollider(BodyId bodyId, const ColliderDef3D& def);

    void AttachMoving(Collider& c);

    void AttachStatic(Collider& c);

    void DetachObject(Collider& c);

    void RemoveCollider(ColliderId id);

    bool SetColliderGeometry(ColliderId id, const ColliderDef3D& def);

    void FlushStatics();

    // Calls swap(i, j) for the steps of a shuffle of the pending statics
    // (a fixed seed: the same order every run).
    template <class Swap>
    void Shuffle(Swap swap) const {
        std::uint32_t state = 0x9E3779B9u;
        for (std::size_t i = pendingStatics.size() - 1; i > 0; --i) {
            state = state * 1664525u + 1013904223u;
            swap(i, static_cast<std::size_t>((state >> 8) % (i + 1)));
        }
    }

    void EnterStaticBatch();

    // --- stepping --------------------------------------------------------

    ColliderId Resolve(const btCollisionObject* object, int childIndex);

    void PrepareMovingBodies(float dt);

    void FollowDynamicBodies();

    void CollectTouching();

    std::span<const ContactReport> Step(float dt);

    // --- queries ---------------------------------------------------------

    std::optional<RayHit3D> RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t mask,
                                    bool hitTriggers);
};

}  // namespace engine::physics
