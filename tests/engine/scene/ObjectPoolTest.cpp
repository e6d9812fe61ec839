/*
 * Takes instances from object pools, gives them back and checks what state they come out in the
 * next time. Templates live in the engine's template scene, and ForTemplate leads from a template
 * to its one pool, whether that pool was made on demand or placed in the scene as a component.
 * Instances find their way back to that pool through Despawn or GiveBack. A component that counts
 * its enables and disables shows that a reused instance is the same object, switched off and on
 * again.
 */
#include <gtest/gtest.h>

#include "support/ExpectVec.h"
#include "engine/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/ObjectPool.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using verdant::test::ExpectVec;

using namespace engine;

namespace {

// Its counts live on the instance and are not reset by the pool, so they add up over several trips
// out and back.
class PoolBlinker : public Component {
    VERDANT_OBJECT(PoolBlinker, Component)
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};
VERDANT_DEFINE(PoolBlinker) {}

class Pooling : public ::testing::Test {
protected:
    // The engine is declared before the tween manager that is built on it, so it is constructed
    // first and destroyed last.
    Engine engine;
    TweenManager tweens{engine};

    // The scale of 0.5 differs from the usual 1, so a reused instance that got a plain unit scale
    // instead of its template's would fail the checks.
    GameObject* MakeTemplate(const char* name) {
        GameObject* t = engine.TemplateScene().CreateGameObject(name);
        t->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        t->AddComponent<PoolBlinker>();
        return t;
    }
};

}  // namespace

TEST_F(Pooling, TakeMakesAnInstanceAndGiveBackParksItForReuse) {
    GameObject* roll = MakeTemplate("Roll");
    ObjectPool& pool = ObjectPool::ForTemplate(*roll);
    Transform* stack = CreateGameObject("Stack")->GetTransform();
    stack->SetPosition({0, 1, 0});
    stack->SetLocalScale({2, 2, 2});

    // Position and rotation are given in world space even with a parent. Under a stack at (0,1,0)
    // with scale 2, the world position (1,2,3) is the local position (0.5,0.5,1.5). The scale
    // stays the template's local 0.5 and is not corrected for the parent.
    GameObject* a = pool.Take({1, 2, 3}, EulerToRotation({0, 90, 0}), stack);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, roll);
    EXPECT_TRUE(a->IsActiveInHierarchy());
    EXPECT_EQ(a->GetTransform()->GetParent(), stack);
    ExpectVec(a->GetTransform()->GetPosition(), {1, 2, 3});
    EXPECT_LT(AngleBetween(a->GetTransform()->GetRotation(), EulerToRotation({0, 90, 0})), 0.01f);
    ExpectVec(a->GetTransform()->GetLocalScale(), {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(pool.CreatedCount(), 1);

    a->GetTransform()->SetLocalScale({0, 0, 0});  // shrunk away before it goes back
    a->GetTransform()->SetLocalPosition({9, 9, 9});
    pool.GiveBack(a);
    EXPECT_FALSE(a->IsActiveSelf());
    EXPECT_EQ(a->GetTransform()->GetParent(), pool.GetTransform());
    EXPECT_EQ(pool.RestingCount(), 1);
    EXPECT_EQ(a->GetComponent<PoolBlinker>()->disables, 1);

    // With no parent given, the instance must leave the pool's transform and become a root object.
    // Its zero scale and its old place are overwritten.
    GameObject* again = pool.Take({4, 5, 6}, IdentityRotation());
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->IsActiveInHierarchy());
    EXPECT_EQ(again->GetTransform()->GetParent(), nullptr);
    ExpectVec(again->GetTransform()->GetPosition(), {4, 5, 6});
    ExpectVec(again->GetTransform()->GetLocalScale(), {0.5f, 0.5f, 0.5f});
    EXPECT_LT(AngleBetween(again->GetTransform()->GetRotation(), IdentityRotation()), 0.01f);
    // One enable came from the first Take and one from this one, with a single disable in between.
    EXPECT_EQ(again->GetComponent<PoolBlinker>()->enables, 2);
    EXPECT_EQ(pool.RestingCount(), 0);

    // The only resting instance is already out, so the pool has to create a second one.
    GameObject* fresh = pool.Take({0, 0, 0}, IdentityRotation());
    EXPECT_NE(fresh, a);
    EXPECT_EQ(pool.CreatedCount(), 2);
}

TEST_F(Pooling, OnePoolPerTemplateAndInstancesGoBackToTheirOwn) {
    GameObject* roll = MakeTemplate("Roll");
    GameObject* coin = MakeTemplate("Coin");
    EXPECT_EQ(&ObjectPool::ForTemplate(*roll), &ObjectPool::ForTemplate(*roll));
    EXPECT_NE(&ObjectPool::ForTemplate(*roll), &ObjectPool::ForTemplate(*coin));
    GameObject* r = ObjectPool::Spawn(*roll, {0, 0, 0}, IdentityRotation());
    GameObject* c = ObjectPool::Spawn(*coin, {0, 0, 0}, IdentityRotation());
    ObjectPool::Despawn(c);
    EXPECT_EQ(ObjectPool::ForTemplate(*coin).RestingCount(), 1);
    EXPECT_EQ(ObjectPool::ForTemplate(*roll).RestingCount(), 0);
    ObjectPool::ForTemplate(*coin).GiveBack(r);  // handed to the wrong pool: goes to its own
    EXPECT_EQ(ObjectPool::ForTemplate(*roll).RestingCount(), 1);
    EXPECT_EQ(ObjectPool::ForTemplate(*coin).RestingCount(), 1);
}

TEST_F(Pooling, GivingBackTwiceKeepsOneRestingInstance) {
    GameObject* coin = MakeTemplate("Coin");
    GameObject* a = ObjectPool::Spawn(*coin, {0, 0, 0}, IdentityRotation());
    ObjectPool::Despawn(a);
    // The second call finds the instance already resting. Were it stored twice, the two spawns
    // below would hand the same object to two users.
    ObjectPool::Despawn(a);
    EXPECT_EQ(ObjectPool::ForTemplate(*coin).RestingCount(), 1);
    GameObject* first = ObjectPool::Spawn(*coin, {0, 0, 0}, IdentityRotation());
    GameObject* second = ObjectPool::Spawn(*coin, {0, 0, 0}, IdentityRotation());
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST_F(Pooling, AnObjectFromNoPoolIsDestroyedWithAnError) {
    LogCapture log;
    GameObject* stray = CreateGameObject("Stray");
    Ref<GameObject> ref(stray);
    ObjectPool::Despawn(stray);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Stray\" did not come from a pool"));
    // The reference is checked only after a frame has run, so the object need not vanish during
    // Despawn itself.
    engine.Frame(0.0f);
    EXPECT_FALSE(ref);
}

TEST_F(Pooling, GivingBackStopsTheInstancesTweens) {
    GameObject* roll = MakeTemplate("Roll");
    ObjectPool& pool = ObjectPool::ForTemplate(*roll);
    GameObject* a = pool.Take({0, 0, 0}, IdentityRotation());
    Tweens::LocalMove(a->GetTransform(), {5, 0, 0}, 1.0f);
    engine.Frame(0.25f);
    pool.GiveBack(a);
    EXPECT_FALSE(Tweens::IsTweening(a->GetTransform()));
    GameObject* again = pool.Take({1, 0, 0}, IdentityRotation());
    ASSERT_EQ(again, a);
    // Eight frames of 0.25 s add up to 2 s, more than the 1 s tween needed. Had it survived
    // GiveBack, it would have pulled the reused instance away from (1,0,0).
    for (int i = 0; i < 8; ++i) engine.Frame(0.25f);
    ExpectVec(again->GetTransform()->GetPosition(), {1, 0, 0});

    // A used roll shrinks away and goes back when the shrink ends.
    GameObject* used = pool.Take({0, 0, 0}, IdentityRotation());
    // GiveBack runs here inside the completion callback of a tween on the same object. The lambda
    // holds a reference and a raw pointer, so the pool and the instance must outlive the tween.
    Tweens::Scale(used->GetTransform(), 0.0f, 0.25f).OnComplete([&pool, used] { pool.GiveBack(used); });
    for (int i = 0; i < 2; ++i) engine.Frame(0.25f);
    // The instance named again is still out, so the one resting is the shrunk one.
    EXPECT_EQ(pool.RestingCount(), 1);
    EXPECT_FALSE(used->IsActiveSelf());
}

TEST_F(Pooling, APoolInTheSceneMakesItsInstancesWhenItWakes) {
    GameObject* coin = MakeTemplate("Coin");
    GameObject* holder = CreateGameObject("Coins");
    // The holder is inactive while the component is added, so the pool wakes only after its
    // template and prewarm count are set.
    holder->SetActive(false);
    auto* pool = holder->AddComponent<ObjectPool>();
    pool->templateObject = Ref<GameObject>(coin);
    pool->prewarm = 3;
    holder->SetActive(true);
    EXPECT_EQ(pool->RestingCount(), 3);
    EXPECT_EQ(pool->CreatedCount(), 3);
    // The pool from the scene is the one registered for the template, so Spawn draws on its three
    // instances and the created count stays at 3.
    EXPECT_EQ(&ObjectPool::ForTemplate(*coin), pool);
    GameObject* a = ObjectPool::Spawn(*coin, {0, 0, 0}, IdentityRotation());
    EXPECT_EQ(pool->CreatedCount(), 3);
    EXPECT_TRUE(a->IsActiveInHierarchy());
}

TEST_F(Pooling, APoolThatIsDestroyedTakesItsRestingInstancesAndANewOneTakesTheRest) {
    GameObject* roll = MakeTemplate("Roll");
    ObjectPool& pool = ObjectPool::ForTemplate(*roll);
    GameObject* resting = pool.Take({0, 0, 0}, IdentityRotation());
    GameObject* out = pool.Take({0, 0, 0}, IdentityRotation());
    pool.GiveBack(resting);
    Ref<GameObject> restingRef(resting);
    // From here on the pool reference is dangling. The resting instance dies with the pool, while
    // the one handed out lives on.
    DestroyImmediate(pool.GetGameObject());
    EXPECT_FALSE(restingRef);
    ObjectPool::Despawn(out);
    ObjectPool& next = ObjectPool::ForTemplate(*roll);
    EXPECT_EQ(next.RestingCount(), 1);
    // The old pool's instance now rests in the new pool and is reused like one of its own.
    EXPECT_EQ(next.Take({0, 0, 0}, IdentityRotation()), out);
}

TEST_F(Pooling, ATemplateThatIsGoneGivesNothing) {
    LogCapture log;
    GameObject* roll = MakeTemplate("Roll");
    ObjectPool& pool = ObjectPool::ForTemplate(*roll);
    // The pool outlives its template here, so Take must notice the loss, return null and log an
    // error.
    DestroyImmediate(roll);
    EXPECT_EQ(pool.Take({0, 0, 0}, IdentityRotation()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "template is gone"));
}
