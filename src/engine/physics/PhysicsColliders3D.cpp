#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "engine/physics/PhysicsWorld3DImpl.h"

#include "engine/log/Log.h"
#include "engine/physics/BulletConvert.h"

namespace engine::physics {

using namespace world3d;

bool PhysicsWorld3D::Impl::ValidateCollider(const ColliderDef3D& def, BodyType bodyType) {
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

bool PhysicsWorld3D::Impl::ValidateMesh(const ColliderDef3D& def, BodyType bodyType) {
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

// Sets an object's group and mask. Bullet filters a pair only when it is
// made, and makes pairs only when a proxy is created or moves, so with
// `remake` the proxy is created anew: its old pairs go and the ones the
// new rule allows are found at once.
void PhysicsWorld3D::Impl::ApplyFilter(btCollisionObject& object, int group, bool remake) {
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

int PhysicsWorld3D::Impl::SolidLayerBits(const Body& body) {
    int bits = 0;
    for (ColliderId id : body.solids) {
        bits |= LayerBits(colliders.Find(id)->layer);
    }
    return bits;
}

ColliderId PhysicsWorld3D::Impl::AddCollider(BodyId bodyId, const ColliderDef3D& def) {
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

void PhysicsWorld3D::Impl::AttachMoving(Collider& c) {
    const int group = LayerBits(c.layer);
    const int mask = static_cast<int>(layers.Row(c.layer));
    if (auto* rigid = btRigidBody::upcast(c.object.get())) {
        world.addRigidBody(rigid, group, mask);
    } else {
        world.addCollisionObject(c.object.get(), group, mask);
    }
    c.inWorld = true;
}

void PhysicsWorld3D::Impl::AttachStatic(Collider& c) {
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
void PhysicsWorld3D::Impl::DetachObject(Collider& c) {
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

void PhysicsWorld3D::Impl::RemoveCollider(ColliderId id) {
    Collider* c = colliders.Find(id);
    if (c == nullptr) {
        return;
    }
    Body& body = *bodies.Find(c->body);
    body.colliders.erase(id);
    if (!c->object) {
        body.solids.erase(std::find(body.solids.begin(), body.solids.end(), id));
        RebuildDynamicShape(body);
    } else {
        DetachObject(*c);
    }
    colliders.Remove(id);
}

bool PhysicsWorld3D::Impl::SetColliderGeometry(ColliderId id, const ColliderDef3D& def) {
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
// it a near list, and every insert slower), so a few go in one by one,
// shuffled with a fixed seed; a large batch goes straight into the fixed
// tree (EnterStaticBatch).
void PhysicsWorld3D::Impl::FlushStatics() {
    if (pendingStatics.empty()) {
        return;
    }
    if (pendingStatics.size() >= kSettleThreshold) {
        EnterStaticBatch();
    } else {
        Shuffle([this](std::size_t i, std::size_t j) { std::swap(pendingStatics[i], pendingStatics[j]); });
        for (ColliderId id : pendingStatics) {
            Collider* c = colliders.Find(id);
            if (c != nullptr && !c->inBroadphase) {
                AttachStatic(*c);
            }
        }
    }
    pendingStatics.clear();
}

namespace {

// The broadphase's list of the proxies of one stage (its own helper is
// private to it): the new proxy goes first.
void PushStage(btDbvtProxy* proxy, btDbvtProxy*& list) {
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list != nullptr) {
        list->links[0] = proxy;
    }
    list = proxy;
}

// A node as the tree's own allocator makes them (it frees them the same way).
btDbvtNode* NewNode(btDbvtNode* parent) {
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode;
    node->parent = parent;
    node->childs[0] = nullptr;
    node->childs[1] = nullptr;
    return node;
}

// A leaf of a batch with its centre beside it, so that splitting reads a
// flat array.
struct BatchLeaf {
    btVector3 centre;
    btDbvtNode* node;
};

// A subtree over leaves[first, last): split in two halves along the longest
// extent of their centres, down to single leaves. Built top-down, the tree
// is as shallow as a tree of single inserts gets only after many passes of
// its incremental optimisation.
btDbvtNode* BuildSubtree(std::vector<BatchLeaf>& leaves, std::size_t first, std::size_t last, btDbvtNode* parent) {
    if (last - first == 1) {
        leaves[first].node->parent = parent;
        return leaves[first].node;
    }
    btVector3 low = leaves[first].centre;
    btVector3 high = low;
    for (std::size_t i = first + 1; i < last; ++i) {
        low.setMin(leaves[i].centre);
        high.setMax(leaves[i].centre);
    }
    const int axis = (high - low).maxAxis();
    const std::size_t middle = first + (last - first) / 2;
    std::nth_element(leaves.begin() + static_cast<std::ptrdiff_t>(first),
                     leaves.begin() + static_cast<std::ptrdiff_t>(middle),
                     leaves.begin() + static_cast<std::ptrdiff_t>(last),
                     [axis](const BatchLeaf& a, const BatchLeaf& b) { return a.centre[axis] < b.centre[axis]; });
    btDbvtNode* node = NewNode(parent);
    node->childs[0] = BuildSubtree(leaves, first, middle, node);
    node->childs[1] = BuildSubtree(leaves, middle, last, node);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

// Pairs a moving proxy with the statics of this batch its volume meets.
struct NewStaticPairs final : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    btDbvtProxy* moving = nullptr;
    int firstNew = 0;  // unique ids from here on are the batch's
    void Process(const btDbvtNode* leaf) override {
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        if (other->m_uniqueId < firstNew || other == moving) {
            return;
        }
        // Lower id first, as the broadphase orders its own pairs.
        btDbvtProxy* a = moving;
        btDbvtProxy* b = other;
        if (a->m_uniqueId > b->m_uniqueId) {
            std::swap(a, b);
        }
        broadphase->m_paircache->addOverlappingPair(a, b);
        ++broadphase->m_newpairs;
    }
};

}  // namespace

// A batch of statics enters the broadphase's fixed tree at once. Each proxy
// made the usual way enters the moving tree, looks there and in the fixed
// tree for pairs (statics pair with no static, so it finds only refusals
// among its neighbours), and is moved to the fixed tree by a later pass.
// Here each proxy is made as that would leave it (an id in the same order,
// the fixed tree, the fixed stage's list), the batch's part of the tree is
// built in one go, and the pairs with moving objects are found from their
// side: a few queries instead of one per static. This works on the
// broadphase's public fields and makes tree nodes as the tree does (Bullet
// 3.24, on the desktop and in the browser build): a Bullet that changes
// those structs needs it looked at again.
void PhysicsWorld3D::Impl::EnterStaticBatch() {
    // The proxies are made in the order the colliders were (their memory
    // side by side).
    std::vector<btDbvtProxy*> made(pendingStatics.size(), nullptr);
    for (std::size_t i = 0; i < pendingStatics.size(); ++i) {
        Collider* c = colliders.Find(pendingStatics[i]);
        if (c == nullptr || c->inBroadphase) {
            continue;
        }
        btCollisionObject& object = *c->object;
        btVector3 aabbMin;
        btVector3 aabbMax;
        c->btShape->getAabb(object.getWorldTransform(), aabbMin, aabbMax);
        const int group = LayerBits(c->layer);
        const int mask = static_cast<int>(layers.Row(c->layer));
        made[i] = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, &object, group, mask);
        object.setBroadphaseHandle(made[i]);
        c->inBroadphase = true;
    }
    // Numbered in the shuffled order the one-by-one path enters them in.
    Shuffle([&made](std::size_t i, std::size_t j) { std::swap(made[i], made[j]); });
    const int firstNew = broadphase.m_gid + 1;
    std::vector<BatchLeaf> leaves;
    leaves.reserve(made.size());
    for (btDbvtProxy* proxy : made) {
        if (proxy == nullptr) {
            continue;
        }
        proxy->m_uniqueId = ++broadphase.m_gid;
        proxy->stage = btDbvtBroadphase::STAGECOUNT;
        btDbvtNode* leaf = NewNode(nullptr);
        leaf->volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
        leaf->data = proxy;
        leaf->childs[1] = nullptr;
        proxy->leaf = leaf;
        leaves.push_back({leaf->volume.Center(), leaf});
        PushStage(proxy, broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT]);
    }
    if (leaves.empty()) {
        return;
    }
    // The batch's subtree joins the fixed tree under a new root.
    btDbvt& fixed = broadphase.m_sets[btDbvtBroadphase::FIXED_SET];
    btDbvtNode* batch = BuildSubtree(leaves, 0, leaves.size(), nullptr);
    if (fixed.m_root == nullptr) {
        fixed.m_root = batch;
    } else {
        btDbvtNode* root = NewNode(nullptr);
        root->childs[0] = fixed.m_root;
        root->childs[1] = batch;
        fixed.m_root->parent = root;
        batch->parent = root;
        Merge(root->childs[0]->volume, root->childs[1]->volume, root->volume);
        fixed.m_root = root;
    }
    fixed.m_leaves += static_cast<int>(leaves.size());
    NewStaticPairs pairs;
    pairs.broadphase = &broadphase;
    pairs.firstNew = firstNew;
    const btCollisionObjectArray& moving = world.getCollisionObjectArray();
    for (int i = 0; i < moving.size(); ++i) {
        auto* proxy = static_cast<btDbvtProxy*>(moving[i]->getBroadphaseHandle());
        if (proxy == nullptr) {
            continue;
        }
        pairs.moving = proxy;
        fixed.collideTV(fixed.m_root, proxy->leaf->volume, pairs);
    }
}

}  // namespace engine::physics
