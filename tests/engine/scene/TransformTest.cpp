/*
 * Checks rotation order, parenting, aiming, sibling order and change tracking of transforms,
 * mostly with right angles whose results can be worked out by hand. An Engine is created first
 * wherever game objects are needed, since CreateGameObject takes no engine argument. For change
 * tracking, a transform is told to watch a queue, and later changes to it or its ancestors put it
 * there until the queue is cleared or the last watch ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ExpectVec.h"
#include "engine/Engine.h"
#include "engine/scene/TransformChangeQueue.h"

using verdant::test::ExpectVec;

using namespace engine;

namespace {}  // namespace

// The case {90,90,0} tells the order apart. Pitch first turns forward to (0,-1,0) and up to
// (0,0,1), then yaw leaves forward alone and turns up to (1,0,0). With yaw first, forward would
// end at (1,0,0).
TEST(Transform, EulerAnglesApplyZThenXThenY) {
    // Z first (roll), then X (pitch), then Y (yaw).
    struct Case {
        Vector3 euler;
        Vector3 forward;
        Vector3 up;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}}, {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const Quaternion q = EulerToRotation(c.euler);
        ExpectVec(q * kForward, c.forward);
        ExpectVec(q * kUp, c.up);
        // The round trip compares directions and not angles, because at a pitch of 90 different
        // yaw and roll values describe the same rotation.
        ExpectVec(EulerToRotation(RotationToEuler(q)) * kForward, c.forward);
        ExpectVec(EulerToRotation(RotationToEuler(q)) * kUp, c.up);
    }
    ExpectVec(RotationToEuler(EulerToRotation({30, 45, 60})), {30, 45, 60});
    // Angles come back without a minus sign, so -10 is read as 350.
    ExpectVec(RotationToEuler(EulerToRotation({-10, 0, 0})), {350, 0, 0});
}

TEST(Transform, LocalAndWorldRoundTripAndReparenting) {
    Engine engine;
    auto* parentGo = CreateGameObject("parent");
    auto* childGo = CreateGameObject("child");
    Transform* parent = parentGo->GetTransform();
    Transform* child = childGo->GetTransform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    child->SetPosition({10, 0, 5});
    child->SetEulerAngles({0, 45, 0});

    // The second argument true keeps the world pose, so the local values are recomputed against
    // the parent.
    ASSERT_TRUE(child->SetParent(parent, true));
    ExpectVec(child->GetPosition(), {10, 0, 5});
    ExpectVec(child->GetEulerAngles(), {0, 45, 0});
    // The world scale stays 1 under a parent of scale 2, which takes a local scale of 0.5.
    ExpectVec(child->GetLossyScale(), {1, 1, 1});
    // +Z of the world is -X of a parent turned 90 degrees, halved by its scale.
    ExpectVec(child->GetLocalPosition(), {-2.5f, 0, 0});
    // A world yaw of 45 under a parent yaw of 90 leaves -45, reported as 315.
    ExpectVec(child->GetLocalEulerAngles(), {0, 315, 0});
    ExpectVec(parent->InverseTransformPoint(parent->TransformPoint({1, 2, 3})), {1, 2, 3});

    // With false the local values are kept instead, so the old local position (-2.5,0,0) becomes
    // the world position.
    child->SetParent(nullptr, false);
    ExpectVec(child->GetPosition(), {-2.5f, 0, 0});
    EXPECT_FALSE(parent->SetParent(parent));
    child->SetParent(parent);
    EXPECT_FALSE(parent->SetParent(child)) << "a parent under its own child would loop";
}

TEST(Transform, LookAtAndRotateTowards) {
    Engine engine;
    Transform* t = CreateGameObject("eye")->GetTransform();
    t->SetPosition({1, 0, 1});
    t->LookAt(Vector3(1, 0, 5));
    ExpectVec(t->Forward(), {0, 0, 1});
    // LookAt takes a point, not a direction: from (1,0,1) to (-3,0,1) is (-4,0,0), which points
    // along -X.
    t->LookAt(Vector3(-3, 0, 1));
    ExpectVec(t->Forward(), {-1, 0, 0});
    ExpectVec(t->Up(), {0, 1, 0});

    const Quaternion from = IdentityRotation();
    const Quaternion to = EulerToRotation({0, 90, 0});
    EXPECT_NEAR(AngleBetween(from, RotateTowards(from, to, 30)), 30.0f, 1e-3f);
    // A step of 500 degrees is more than the 90 that separate the two, so the result stops at the
    // target and does not overshoot.
    EXPECT_NEAR(AngleBetween(to, RotateTowards(from, to, 500)), 0.0f, 1e-3f);
}

TEST(Transform, SiblingOrder) {
    Engine engine;
    Transform* root = CreateGameObject("root")->GetTransform();
    Transform* a = CreateGameObject("a", root)->GetTransform();
    Transform* b = CreateGameObject("b", root)->GetTransform();
    Transform* c = CreateGameObject("c", root)->GetTransform();
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    // The order goes from a, b, c to c, a, b.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(root->GetChild(1), a);
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(2), a);
    // Before this the order is c, b, a. The index 99 is past the end and counts as the last place,
    // giving c, a, b.
    b->SetSiblingIndex(99);
    EXPECT_EQ(root->GetChild(2), b);
    EXPECT_EQ(root->Find("a"), a);
    EXPECT_EQ(root->GetChild(3), nullptr);
}

namespace {

// Keeps the queue's own order, so the comparisons below check order as well as content.
std::vector<std::string> Queued(const TransformChangeQueue& queue) {
    std::vector<std::string> names;
    for (Transform* t : queue.Pending()) names.push_back(t->GetGameObject()->GetName());
    return names;
}

}  // namespace

// The cases run in sequence on one shared scene and build on each other. The repeated layer needs
// the layer set just before it, and the last case needs the new parent from the case ahead of it,
// so they can't be reordered freely.
TEST(Transform, WatchedTransformsAreQueuedOnceForEveryKindOfChange) {
    Engine engine;
    TransformChangeQueue queue;
    Transform* root = CreateGameObject("root")->GetTransform();
    Transform* mid = CreateGameObject("mid", root)->GetTransform();
    Transform* leaf = CreateGameObject("leaf", mid)->GetTransform();
    Transform* other = CreateGameObject("other")->GetTransform();
    Transform* loose = CreateGameObject("loose", root)->GetTransform();
    leaf->Watch(queue);
    other->Watch(queue);

    const struct {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> queued;
    } cases[] = {
        {"own position",
         [&] {
             leaf->SetLocalPosition({1, 0, 0});
         },
         {"leaf"}},
        {"own world rotation",
         [&] {
             leaf->SetEulerAngles({0, 30, 0});
         },
         {"leaf"}},
        {"own scale",
         [&] {
             leaf->SetLocalScale({2, 2, 2});
         },
         {"leaf"}},
        {"local rotate",
         [&] {
             leaf->Rotate({0, 10, 0});
         },
         {"leaf"}},
        {"an ancestor",
         [&] {
             // The move also carries mid and loose along, but only the watched leaf is queued.
             root->SetPosition({0, 5, 0});
         },
         {"leaf"}},
        {"a parent's scale",
         [&] {
             mid->SetLocalScale({3, 1, 1});
         },
         {"leaf"}},
        {"its object's layer", [&] { leaf->GetGameObject()->SetLayer(4); }, {"leaf"}},
        {"the same layer again", [&] { leaf->GetGameObject()->SetLayer(4); }, {}},
        {"two changes, two transforms",
         [&] {
             other->Translate({1, 0, 0});
             leaf->SetLocalPosition({2, 0, 0});
             // The second change to other adds no entry, and other keeps the first place it got
             // from its first change.
             other->SetLocalScale({1, 2, 1});
         },
         {"other", "leaf"}},
        {"an unwatched transform",
         [&] {
             loose->SetLocalPosition({4, 0, 0});
         },
         {}},
        {"a new parent", [&] { other->SetParent(mid); }, {"other"}},
        {"a new parent's move",
         [&] {
             // Both watched children of mid are now reached by its move, leaf first.
             mid->SetLocalPosition({0, 0, 1});
         },
         {"leaf", "other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first leaves only the entries this case causes.
        queue.Clear();
        c.change();
        EXPECT_EQ(Queued(queue), c.queued);
    }

    // Moved away, `other` no longer hears `mid`; watches are counted.
    other->SetParent(nullptr);
    leaf->Watch(queue);
    // Two watches less one unwatch leaves one, so leaf is still queued by the move of mid.
    leaf->Unwatch();
    queue.Clear();
    mid->SetLocalPosition({0, 0, 2});
    EXPECT_EQ(Queued(queue), std::vector<std::string>{"leaf"});
    // The last unwatch takes it out of the queue at once.
    leaf->Unwatch();
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(leaf->IsWatched());
    root->SetPosition({0, 0, 0});
    EXPECT_TRUE(queue.Empty());
    // One leaving the queue hands its place to the last one.
    leaf->Watch(queue);
    Transform* third = CreateGameObject("third")->GetTransform();
    third->Watch(queue);
    leaf->SetLocalPosition({3, 0, 0});
    other->SetLocalPosition({3, 0, 0});
    third->SetLocalPosition({3, 0, 0});
    // The queue holds leaf, other, third. Taking out leaf moves third into the first slot, which
    // gives third, other, so removal does not preserve order.
    leaf->Unwatch();
    EXPECT_EQ(Queued(queue), (std::vector<std::string>{"third", "other"}));
    queue.Clear();
    // A watched transform destroyed while queued leaves the queue.
    other->SetLocalPosition({9, 9, 9});
    ASSERT_EQ(Queued(queue), std::vector<std::string>{"other"});
    // Without this removal the queue would keep a pointer to a destroyed transform.
    DestroyImmediate(other->GetGameObject());
    EXPECT_TRUE(queue.Empty());
}
