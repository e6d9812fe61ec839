// The closed overlap tests of trigger pieces against Bullet's GJK, which they
// stand in for: the same answer for every pair of shapes in random poses
// (where GJK slips, the answer of a search over directions), and "unsure"
// only where the rounded edges of two boxes decide.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/physics/PieceOverlap.h"

namespace engine::physics {
namespace {

enum class Kind { Sphere, Capsule, Box, ThinBox };

std::unique_ptr<btConvexShape> Make(Kind kind, std::mt19937& random) {
    std::uniform_real_distribution<float> size(0.05f, 1.5f);
    switch (kind) {
        case Kind::Sphere:
            return std::make_unique<btSphereShape>(size(random));
        case Kind::Capsule:
            return std::make_unique<btCapsuleShape>(size(random), size(random));
        case Kind::Box:
            return std::make_unique<btBoxShape>(btVector3(size(random), size(random), size(random)));
        case Kind::ThinBox: {
            auto box = std::make_unique<btBoxShape>(btVector3(size(random), 0.02f, size(random)));
            box->setMargin(0.01f);
            return box;
        }
    }
    return nullptr;
}

btTransform Pose(std::mt19937& random, float spread) {
    std::uniform_real_distribution<float> place(-spread, spread);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    btVector3 axis(unit(random), unit(random), unit(random));
    if (axis.fuzzyZero()) axis.setValue(0, 1, 0);
    // Every fourth pose is unturned, as the level's points are.
    const bool turned = random() % 4 != 0;
    const btQuaternion rotation = turned ? btQuaternion(axis.normalized(), angle(random)) : btQuaternion::getIdentity();
    return btTransform(rotation, btVector3(place(random), place(random), place(random)));
}

// GJK's distance between the cores less the margins (negative: overlapping).
float GjkGap(const btConvexShape& s0, const btTransform& t0, const btConvexShape& s1, const btTransform& t1) {
    btGjkEpaSolver2::sResults results;
    btVector3 guess = t1.getOrigin() - t0.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    if (!btGjkEpaSolver2::Distance(&s0, t0, &s1, t1, guess, results)) return -1.0f;
    return results.distance - s0.getMarginNonVirtual() - s1.getMarginNonVirtual();
}

// The cores' largest gap over many directions (their distance when they
// are apart), less the margins: the judge where GJK's answer differs, as
// its float iterations now and then stop on a wrong simplex.
float SearchedGap(Kind k0, const btConvexShape& s0, const btTransform& t0, Kind k1, const btConvexShape& s1,
                  const btTransform& t1) {
    const auto core = [](Kind kind, const btConvexShape& shape) {
        btVector3 half(0, 0, 0);
        if (kind == Kind::Capsule) half[1] = static_cast<const btCapsuleShape&>(shape).getHalfHeight();
        if (kind == Kind::Box || kind == Kind::ThinBox)
            half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithoutMargin();
        return half;
    };
    const btVector3 h0 = core(k0, s0);
    const btVector3 h1 = core(k1, s1);
    const auto reach = [](const btVector3& half, const btMatrix3x3& axes, const btVector3& u) {
        const btVector3 local = u * axes;
        return half.x() * std::abs(local.x()) + half.y() * std::abs(local.y()) + half.z() * std::abs(local.z());
    };
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    const btVector3 between = t1.getOrigin() - t0.getOrigin();
    float best = -1e9f;
    for (int i = 0; i < 400000; ++i) {
        btVector3 u(normal(random), normal(random), normal(random));
        if (u.fuzzyZero()) continue;
        u.normalize();
        best = std::max(best, u.dot(between) - reach(h0, t0.getBasis(), u) - reach(h1, t1.getBasis(), u));
    }
    return best - s0.getMarginNonVirtual() - s1.getMarginNonVirtual();
}

const char* Name(Kind kind) {
    switch (kind) {
        case Kind::Sphere:
            return "sphere";
        case Kind::Capsule:
            return "capsule";
        case Kind::Box:
            return "box";
        case Kind::ThinBox:
            return "thin box";
    }
    return "?";
}

TEST(PieceOverlap, AgreesWithGjkForEveryPairOfShapes) {
    const Kind kinds[] = {Kind::Sphere, Kind::Capsule, Kind::Box, Kind::ThinBox};
    std::mt19937 random(21);
    for (const Kind k0 : kinds) {
        for (const Kind k1 : kinds) {
            int sure = 0;
            int cases = 0;
            int gjkWrong = 0;
            for (int n = 0; n < 3000; ++n) {
                const auto s0 = Make(k0, random);
                const auto s1 = Make(k1, random);
                const btTransform t0 = Pose(random, 1.0f);
                const btTransform t1 = Pose(random, 2.5f);
                const float gap = GjkGap(*s0, t0, *s1, t1);
                // GJK's own tolerance: pairs this close to touching are not compared.
                if (std::abs(gap) < 1e-3f) continue;
                ++cases;
                const Overlap got = PieceOverlap(*s0, t0, *s1, t1);
                if (got == Overlap::Unsure) {
                    const bool boxes =
                        (k0 == Kind::Box || k0 == Kind::ThinBox) && (k1 == Kind::Box || k1 == Kind::ThinBox);
                    EXPECT_TRUE(boxes) << Name(k0) << " / " << Name(k1) << " left unsure";
                    continue;
                }
                ++sure;
                if ((got == Overlap::Yes) == (gap < 0.0f)) continue;
                // The search only comes near the gap from below: an overlap
                // it finds is one, a gap it finds at least that wide.
                const float searched = SearchedGap(k0, *s0, t0, k1, *s1, t1);
                ++gjkWrong;
                ASSERT_EQ(got == Overlap::Yes, searched < 0.0f) << Name(k0) << " / " << Name(k1) << " case " << n
                                                                << ", GJK gap " << gap << ", searched " << searched;
                ASSERT_GT(std::abs(searched), 1e-3f) << Name(k0) << " / " << Name(k1) << " case " << n;
            }
            // Unsure is the rare band near the rounded edges, not the rule;
            // GJK's slips are rare too.
            EXPECT_GT(sure, cases * 9 / 10) << Name(k0) << " / " << Name(k1);
            EXPECT_LT(gjkWrong, cases / 100) << Name(k0) << " / " << Name(k1);
        }
    }
}

struct TouchCase {
    std::string name;
    Kind kind0;
    btVector3 half0;  // box half extents; x is the radius (and y the half height) otherwise
    Kind kind1;
    btVector3 half1;
    btTransform pose1;  // the first piece stands at the origin, unturned
    Overlap expected;
};

std::unique_ptr<btConvexShape> Exact(Kind kind, const btVector3& half) {
    switch (kind) {
        case Kind::Sphere:
            return std::make_unique<btSphereShape>(half.x());
        case Kind::Capsule:
            return std::make_unique<btCapsuleShape>(half.x(), 2.0f * half.y());
        default:
            return std::make_unique<btBoxShape>(half);
    }
}

TEST(PieceOverlap, NearTouchingCases) {
    const btQuaternion none = btQuaternion::getIdentity();
    const btQuaternion yaw45(btVector3(0, 1, 0), 0.7853982f);
    const btVector3 point(0.25f, 0.5f, 0.25f);  // a grass point's box
    const TouchCase cases[] = {
        {"spheres a hair apart",
         Kind::Sphere,
         {0.5f, 0, 0},
         Kind::Sphere,
         {0.5f, 0, 0},
         btTransform(none, btVector3(1.001f, 0, 0)),
         Overlap::No},
        {"spheres a hair inside",
         Kind::Sphere,
         {0.5f, 0, 0},
         Kind::Sphere,
         {0.5f, 0, 0},
         btTransform(none, btVector3(0.999f, 0, 0)),
         Overlap::Yes},
        {"sphere on a box face",
         Kind::Box,
         point,
         Kind::Sphere,
         {0.15f, 0, 0},
         btTransform(none, btVector3(0.399f, 0.2f, 0)),
         Overlap::Yes},
        {"sphere off a box face",
         Kind::Box,
         point,
         Kind::Sphere,
         {0.15f, 0, 0},
         btTransform(none, btVector3(0.401f, 0.2f, 0)),
         Overlap::No},
        // The box's corner is rounded by its margin (0.04): a sphere that
        // touches the sharp corner stays clear of the rounded one.
        {"sphere at a box corner",
         Kind::Box,
         point,
         Kind::Sphere,
         {0.1f, 0, 0},
         btTransform(none, btVector3(0.25f + 0.05f, 0.5f + 0.05f, 0.25f + 0.05f)),
         Overlap::No},
        {"capsule end on a sphere",
         Kind::Capsule,
         {0.3f, 0.7f, 0},
         Kind::Sphere,
         {0.2f, 0, 0},
         btTransform(none, btVector3(0, 1.199f, 0)),
         Overlap::Yes},
        {"capsules crossed apart",
         Kind::Capsule,
         {0.3f, 1.0f, 0},
         Kind::Capsule,
         {0.3f, 1.0f, 0},
         btTransform(btQuaternion(btVector3(1, 0, 0), 1.5707963f), btVector3(0.61f, 0, 0)),
         Overlap::No},
        {"roller box deep in a point",
         Kind::Box,
         point,
         Kind::Box,
         {0.4f, 1.0f, 0.4f},
         btTransform(yaw45, btVector3(0.3f, 0.5f, 0.1f)),
         Overlap::Yes},
        {"roller box clear of a point",
         Kind::Box,
         point,
         Kind::Box,
         {0.4f, 1.0f, 0.4f},
         btTransform(yaw45, btVector3(0.25f + 0.5657f + 0.01f, 0.5f, 0.0f)),
         Overlap::No},
    };
    for (const TouchCase& c : cases) {
        const auto s0 = Exact(c.kind0, c.half0);
        const auto s1 = Exact(c.kind1, c.half1);
        EXPECT_EQ(PieceOverlap(*s0, btTransform::getIdentity(), *s1, c.pose1), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace engine::physics
