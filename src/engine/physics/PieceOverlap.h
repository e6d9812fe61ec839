#pragma once

// Overlap of two convex pieces of trigger pairs without Bullet's general
// convex test, for the shapes colliders are made of (spheres, capsules,
// boxes).

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

enum class Overlap { No, Yes, Unsure };

// Whether two pieces overlap or touch, judged the way Bullet's GJK judges
// them: each shape is its core (a sphere's centre, a capsule's segment, a
// box shrunk by its margin) grown by its margin, so a box's edges are
// rounded by its margin. Unsure for a shape of another kind, and for two
// boxes whose cores lie apart by less than their margins, where only the
// rounded edges decide.
[[nodiscard]] Overlap PieceOverlap(const btConvexShape& s0, const btTransform& t0, const btConvexShape& s1,
                                   const btTransform& t1);

}  // namespace engine::physics
