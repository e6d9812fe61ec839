#include "engine/physics/PieceOverlap.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// A shape's core as a box that may be flat in every axis: a sphere's
// centre (no extent), a capsule's segment (extent along its up axis only),
// a box without its margin.
struct Core {
    btVector3 centre;
    const btMatrix3x3* axes;  // columns are the core's axes in the world
    btVector3 half;
    btScalar margin;
    int extents;  // how many of `half` are not zero: 0, 1 or 3
};

bool CoreOf(const btConvexShape& shape, const btTransform& t, Core& out) {
    out.centre = t.getOrigin();
    out.axes = &t.getBasis();
    out.margin = shape.getMarginNonVirtual();
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            out.half.setZero();
            out.extents = 0;
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            out.half.setZero();
            out.half[capsule.getUpAxis()] = capsule.getHalfHeight();
            out.extents = 1;
            return true;
        }
        case BOX_SHAPE_PROXYTYPE:
            out.half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin();
            out.extents = 3;
            return true;
        default:
            return false;
    }
}

// Squared distance from a point to a core.
btScalar PointToCore2(const btVector3& p, const Core& c) {
    const btVector3 local = (p - c.centre) * *c.axes;
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar out = std::abs(local[i]) - c.half[i];
        if (out > 0) {
            d2 += out * out;
        }
    }
    return d2;
}

void Segment(const Core& c, btVector3& from, btVector3& to) {
    btVector3 along(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        along += c.axes->getColumn(i) * c.half[i];
    }
    from = c.centre - along;
    to = c.centre + along;
}

// Squared distance between segments p0-q0 and p1-q1 (closest points by
// the parameters that minimise it, each clamped to its segment).
btScalar SegmentToSegment2(const btVector3& p0, const btVector3& q0, const btVector3& p1, const btVector3& q1) {
    constexpr btScalar kTiny = btScalar(1e-12);
    const btVector3 d0 = q0 - p0;
    const btVector3 d1 = q1 - p1;
    const btVector3 r = p0 - p1;
    const btScalar a = d0.dot(d0);
    const btScalar e = d1.dot(d1);
    const btScalar f = d1.dot(r);
    btScalar s = 0;
    btScalar t = 0;
    if (a <= kTiny && e <= kTiny) {
        return r.dot(r);
    }
    if (a <= kTiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d0.dot(r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d0.dot(d1);
            const btScalar denom = a * e - b * b;
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return (p0 + d0 * s - (p1 + d1 * t)).length2();
}

// Squared distance from segment `from`-`to` to a box core. In the box's
// frame the squared distance along the segment is a convex quadratic
// between the points where the segment crosses a face's plane, so each
// piece's minimum is exact.
btScalar SegmentToBox2(const btVector3& from, const btVector3& to, const Core& box) {
    const btVector3 p = (from - box.centre) * *box.axes;
    const btVector3 d = (to - from) * *box.axes;
    btScalar cuts[8] = {0, 1};
    int count = 2;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            continue;
        }
        for (const btScalar face : {-box.half[i], box.half[i]}) {
            const btScalar s = (face - p[i]) / d[i];
            if (s > 0 && s < 1) {
                cuts[count++] = s;
            }
        }
    }
    // At most eight: an insertion sort (std::sort's larger paths also make
    // GCC warn of bounds it never reaches).
    for (int i = 1; i < count; ++i) {
        const btScalar cut = cuts[i];
        int j = i;
        for (; j > 0 && cuts[j - 1] > cut; --j) {
            cuts[j] = cuts[j - 1];
        }
        cuts[j] = cut;
    }
    btScalar best = BT_LARGE_FLOAT;
    for (int k = 0; k + 1 < count; ++k) {
        const btScalar s0 = cuts[k];
        const btScalar s1 = cuts[k + 1];
        const btScalar mid = (s0 + s1) / 2;
        // f(s) = a s^2 + b s + c over the faces the piece lies outside of.
        btScalar a = 0;
        btScalar b = 0;
        btScalar c = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar at = p[i] + mid * d[i];
            btScalar offset = 0;
            if (at > box.half[i]) {
                offset = p[i] - box.half[i];
            } else if (at < -box.half[i]) {
                offset = p[i] + box.half[i];
            } else {
                continue;
            }
            a += d[i] * d[i];
            b += 2 * d[i] * offset;
            c += offset * offset;
        }
        const btScalar s = a > 0 ? std::clamp(-b / (2 * a), s0, s1) : s0;
        best = std::min(best, std::max(btScalar(0), (a * s + b) * s + c));
    }
    return best;
}

// The largest gap between the cores' shadows over the separating axes of
// two boxes (their faces' normals and the crosses of their edges): a lower
// bound of the cores' distance, and not above zero only when they meet.
btScalar LargestGap(const Core& a, const Core& b) {
    const btMatrix3x3 r = a.axes->transposeTimes(*b.axes);  // r[i][j] = a_i . b_j
    const btVector3 t = (b.centre - a.centre) * *a.axes;
    btScalar abs[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            abs[i][j] = std::abs(r[i][j]);
        }
    }
    btScalar gap = -BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
        const btScalar rb = b.half[0] * abs[i][0] + b.half[1] * abs[i][1] + b.half[2] * abs[i][2];
        gap = std::max(gap, std::abs(t[i]) - a.half[i] - rb);
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar ra = a.half[0] * abs[0][j] + a.half[1] * abs[1][j] + a.half[2] * abs[2][j];
        const btScalar d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        gap = std::max(gap, std::abs(d) - ra - b.half[j]);
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            // Parallel edges make no axis of their own; the faces' cover them.
            const btScalar length2 = 1 - abs[i][j] * abs[i][j];
            if (length2 < btScalar(1e-6)) {
                continue;
            }
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const btScalar ra = a.half[i1] * abs[i2][j] + a.half[i2] * abs[i1][j];
            const btScalar rb = b.half[j1] * abs[i][j2] + b.half[j2] * abs[i][j1];
            const btScalar d = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            gap = std::max(gap, (d - ra - rb) / std::sqrt(length2));
        }
    }
    return gap;
}

}  // namespace

Overlap PieceOverlap(const btConvexShape& s0, const btTransform& t0, const btConvexShape& s1, const btTransform& t1) {
    Core a;
    Core b;
    if (!CoreOf(s0, t0, a) || !CoreOf(s1, t1, b)) {
        return Overlap::Unsure;
    }
    const btScalar reach = a.margin + b.margin;
    if (a.extents == 0 || b.extents == 0) {
        const btScalar d2 = a.extents == 0 ? PointToCore2(a.centre, b) : PointToCore2(b.centre, a);
        return d2 <= reach * reach ? Overlap::Yes : Overlap::No;
    }
    if (a.extents == 1 && b.extents == 1) {
        btVector3 p0;
        btVector3 q0;
        btVector3 p1;
        btVector3 q1;
        Segment(a, p0, q0);
        Segment(b, p1, q1);
        return SegmentToSegment2(p0, q0, p1, q1) <= reach * reach ? Overlap::Yes : Overlap::No;
    }
    if (a.extents == 1 || b.extents == 1) {
        const Core& segment = a.extents == 1 ? a : b;
        btVector3 from;
        btVector3 to;
        Segment(segment, from, to);
        const btScalar d2 = SegmentToBox2(from, to, a.extents == 1 ? b : a);
        return d2 <= reach * reach ? Overlap::Yes : Overlap::No;
    }
    const btScalar gap = LargestGap(a, b);
    if (gap > reach) {
        return Overlap::No;
    }
    return gap <= 0 ? Overlap::Yes : Overlap::Unsure;
}

}  // namespace engine::physics
