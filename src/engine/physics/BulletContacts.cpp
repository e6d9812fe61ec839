#include "engine/physics/BulletContacts.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/PieceOverlap.h"

namespace engine::physics {

namespace {

// Whether two convex shapes overlap or touch. GJK runs on the shapes without
// their margins (a sphere is a point, a capsule a segment), so the margins
// are added back to the distance it finds. The shapes colliders are made of
// mostly have a closed answer first: GJK and its support search were most
// of a step over a level's points.
bool ConvexOverlap(const btConvexShape& s0, const btTransform& t0, const btConvexShape& s1, const btTransform& t1) {
    if (const Overlap quick = PieceOverlap(s0, t0, s1, t1); quick != Overlap::Unsure) {
        return quick == Overlap::Yes;
    }
    btGjkEpaSolver2::sResults results;
    btVector3 guess = t1.getOrigin() - t0.getOrigin();
    if (guess.fuzzyZero()) {
        guess.setValue(1.0f, 0.0f, 0.0f);
    }
    if (!btGjkEpaSolver2::Distance(&s0, t0, &s1, t1, guess, results)) {
        return true;  // the cores intersect
    }
    return results.distance <= s0.getMarginNonVirtual() + s1.getMarginNonVirtual();
}

// Whether a shape is convex or a compound of convex children (the only
// compounds here are dynamic bodies' solids, which are never meshes).
bool ConvexPieces(const btCollisionShape& shape) { return shape.isConvex() || shape.isCompound(); }

int PieceCount(const btCollisionShape& shape) {
    return shape.isCompound() ? static_cast<const btCompoundShape&>(shape).getNumChildShapes() : 1;
}

// Writes the piece's world transform to `world` and returns its shape. The casts are unchecked:
// callers must have passed the object's shape through ConvexPieces, as NearCallback does. `index`
// is ignored for a shape that is not a compound.
const btConvexShape* Piece(const btCollisionObject& object, int index, btTransform& world) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (!shape->isCompound()) {
        world = object.getWorldTransform();
        return static_cast<const btConvexShape*>(shape);
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    world = object.getWorldTransform() * compound->getChildTransform(index);
    return static_cast<const btConvexShape*>(compound->getChildShape(index));
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
        return false;
    }
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // The user index names the owning body, so pieces of one body held in separate objects never
    // meet.
    if (o0->getUserIndex() == o1->getUserIndex()) {
        return false;
    }
    if (o0->isStaticObject() && o1->isStaticObject()) {
        return false;
    }
    // A trigger lifts the last rule: a kinematic trigger over a static solid is kept, while a
    // kinematic solid against a static or another kinematic solid is dropped.
    const bool solids = o0->hasContactResponse() && o1->hasContactResponse();
    return !(solids && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject());
}

bool IsTriggerPair(const btCollisionObject& o0, const btCollisionObject& o1) {
    return !o0.hasContactResponse() || !o1.hasContactResponse();
}

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
    setNearCallback(&NearCallback);
    triggerOverlaps.reserve(256);
}

void ContactDispatcher::ForgetTriggerPoints() {
    triggerOverlaps.clear();
    const int manifolds = getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = getManifoldByIndexInternal(m);
        // Clearing removes the points but leaves the manifold in place for its pair. Solid pairs
        // are left alone, since the solver reuses their points from step to step.
        if (manifold->getNumContacts() > 0 && IsTriggerPair(*manifold->getBody0(), *manifold->getBody1())) {
            manifold->clearManifold();
        }
    }
}

void ContactDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!IsTriggerPair(*o0, *o1) || !ConvexPieces(*o0->getCollisionShape()) ||
        !ConvexPieces(*o1->getCollisionShape())) {
        defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // The default callback makes this check itself; the trigger path bypasses it and so has to ask
    // here.
    if (dispatcher.needsCollision(o0, o1)) {
        // The cast holds because this private callback is installed only by ContactDispatcher's
        // constructor.
        static_cast<ContactDispatcher&>(dispatcher).TestPieces(o0, o1);
    }
}

// Tests each piece of one object against each piece of the other without stopping at the first
// hit: a compound of three children against one sphere takes three tests and can add three
// entries, each naming its child.
void ContactDispatcher::TestPieces(const btCollisionObject* o0, const btCollisionObject* o1) {
    const btCollisionShape* s0 = o0->getCollisionShape();
    const btCollisionShape* s1 = o1->getCollisionShape();
    const int n0 = PieceCount(*s0);
    const int n1 = PieceCount(*s1);
    for (int i = 0; i < n0; ++i) {
        btTransform t0;
        const btConvexShape* c0 = Piece(*o0, i, t0);
        for (int j = 0; j < n1; ++j) {
            btTransform t1;
            const btConvexShape* c1 = Piece(*o1, j, t1);
            if (ConvexOverlap(*c0, t0, *c1, t1)) {
                triggerOverlaps.push_back({o0, s0->isCompound() ? i : -1, o1, s1->isCompound() ? j : -1});
            }
        }
    }
}

}  // namespace engine::physics
