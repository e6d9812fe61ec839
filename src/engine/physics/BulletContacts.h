#pragma once

// How the 3D world hooks into Bullet's pair finding: which broadphase pairs
// are made, and the overlap test for trigger pairs of convex pieces.

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

// Bullet's own group / mask test (the layer matrix, see the 3D world), then
// the body-kind rules: never two objects of one body (same user index), never
// two statics, two solids only when one of them is dynamic.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// A pair with a trigger (an object without contact response).
bool IsTriggerPair(const btCollisionObject& o0, const btCollisionObject& o1);

// One overlap of two convex pieces: a piece is an object's shape, or child
// `child` of its compound (-1 when the shape is not a compound).
struct TriggerOverlap {
    const btCollisionObject* object0;
    int child0;
    const btCollisionObject* object1;
    int child1;
};

// A dispatcher whose trigger pairs of convex shapes (or compounds of them)
// skip Bullet's contact generation: a boolean test per pair of pieces (closed
// for spheres, capsules and boxes, GJK where that cannot tell) says whether
// they overlap (contact generation would run EPA for every point deep inside
// a volume, every step). Trigger pairs with a mesh go through Bullet's
// manifolds.
class ContactDispatcher final : public btCollisionDispatcher {
public:
    explicit ContactDispatcher(btCollisionConfiguration* configuration);

    // Before a step: forgets the last step's overlaps and the points of
    // trigger manifolds. Bullet keeps manifold points from earlier steps and,
    // for a volume that passes through another, keeps the entry point long
    // after the far side is clear; triggers have no use for that memory, so
    // only a step's own points count.
    void ForgetTriggerPoints();

    // The trigger overlaps the last step found. Storage is kept between steps.
    [[nodiscard]] const std::vector<TriggerOverlap>& TriggerOverlaps() const { return triggerOverlaps; }

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    void TestPieces(const btCollisionObject* o0, const btCollisionObject* o1);

    std::vector<TriggerOverlap> triggerOverlaps;
};

}  // namespace engine::physics
