// Running tweens of one kind step side by side; what that storage must not
// change: the values (a tween steps the same with or without an update
// callback, which keeps it out of its kind's pass), removals while others
// run, handles of tweens moved inside the storage, and callbacks (setters)
// that kill, pause or destroy during the pass.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TweenTestSupport.h"

using verdant::test::ExpectVec;
using verdant::test::TweenFixture;

using namespace engine;

using TweenLanes = TweenFixture;

namespace {

Vector4 Pose(Transform* t) {
    const Quaternion q = t->GetLocalRotation();
    return Vector4(t->GetLocalPosition() + t->GetLocalScale(), q.x + q.y * 3.0f + q.z * 5.0f + q.w * 7.0f);
}

}  // namespace

TEST_F(TweenLanes, ATweenStepsTheSameInItsKindsPassAsInTheWalk) {
    // The twin with an update callback runs in the creation-order walk; the
    // other runs with its kind. Uneven frames cross loop ends, also two in
    // one frame.
    Transform* parent = Make("Parent");
    parent->SetPosition({1, 2, 3});
    parent->SetLocalScale({2, 2, 2});
    struct Case {
        const char* name;
        std::function<Tween(Transform*, float*)> start;
    } cases[] = {
        {"scale yoyo",
         [](Transform* t, float*) {
             return Tweens::Scale(t, {1, 0.9f, 1}, 0.3f).SetLoops(-1, LoopType::Yoyo);
         }},
        {"local move incremental",
         [](Transform* t, float*) {
             return Tweens::LocalMove(t, {0, 4, 1}, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Incremental);
         }},
        {"world move restart",
         [](Transform* t, float*) {
             return Tweens::Move(t, {5, 5, 5}, 0.7f).SetLoops(7, LoopType::Restart);
         }},
        {"euler turn",
         [](Transform* t, float*) {
             return Tweens::LocalRotate(t, {360, 0, -90}, 1.0f, RotateMode::Beyond360)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Incremental);
         }},
        {"float yoyo",
         [](Transform* t, float* slot) {
             return Tweens::Float(
                        t, [slot] { return *slot; }, [slot](float v) { *slot = v; }, 1.0f, 0.4f)
                 .SetLoops(5, LoopType::Yoyo);
         }},
    };
    const float frames[] = {0.016f, 0.033f, 0.25f, 0.016f, 0.9f, 0.05f, 0.3f, 0.016f, 0.7f, 0.1f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* laned = Make("Laned", parent);
        Transform* walked = Make("Walked", parent);
        float lanedValue = 0.25f, walkedValue = 0.25f;
        Tween a = c.start(laned, &lanedValue);
        Tween b = c.start(walked, &walkedValue).OnUpdate([] {});
        for (int round = 0; round < 3; ++round) {
            for (float dt : frames) {
                engine.Frame(dt);
                EXPECT_EQ(Pose(laned), Pose(walked));
                EXPECT_EQ(lanedValue, walkedValue);
                EXPECT_EQ(a.IsActive(), b.IsActive());
                EXPECT_EQ(a.CompletedLoops(), b.CompletedLoops());
            }
        }
        a.Kill();
        b.Kill();
    }
}

TEST_F(TweenLanes, KillingSomeOfOneKindLeavesTheOthersAndTheirHandlesRight) {
    // Removals from the middle move other tweens inside the storage: each
    // handle must still reach its own tween.
    constexpr int kCount = 12;
    std::vector<Transform*> targets;
    std::vector<Tween> handles;
    for (int i = 0; i < kCount; ++i) {
        targets.push_back(Make());
        handles.push_back(Tweens::LocalMove(targets.back(), {static_cast<float>(i + 1), 0, 0}, 1.0f)
                              .SetEase(Ease::Linear)
                              .SetLoops(-1, LoopType::Incremental));
    }
    Run(0.25f);
    handles[0].Kill();
    EXPECT_EQ(Tweens::Kill(targets[5]), 1);
    handles[kCount - 1].Kill();
    handles[3].Pause();
    Run(1.0f);
    for (int i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const float end = static_cast<float>(i + 1);
        const bool killed = i == 0 || i == 5 || i == kCount - 1;
        const float expected = killed || i == 3 ? end * 0.25f : end * 1.25f;
        EXPECT_NEAR(targets[i]->GetLocalPosition().x, expected, 1e-5f);
        EXPECT_EQ(handles[i].IsActive(), !killed);
        EXPECT_EQ(handles[i].CompletedLoops(), killed || i == 3 ? 0 : 1);
    }
    // Handles of the moved ones still steer their own tween.
    handles[3].Play();
    handles[7].SetEase(Ease::InQuad);
    handles[8].Kill(true);
    Run(0.5f);
    EXPECT_NEAR(targets[3]->GetLocalPosition().x, 4.0f * 0.75f, 1e-5f);
    EXPECT_NEAR(targets[7]->GetLocalPosition().x, 8.0f * (1.0f + 0.5625f), 1e-4f);  // 1.75 s in, InQuad of 0.75
    EXPECT_NEAR(targets[8]->GetLocalPosition().x, 9.0f * 2.0f, 1e-4f);              // its loop ended at once
    EXPECT_NEAR(targets[9]->GetLocalPosition().x, 10.0f * 1.75f, 1e-4f);
    EXPECT_EQ(tweens.ActiveCount(), static_cast<size_t>(kCount - 4));
    EXPECT_EQ(Tweens::KillAll(), kCount - 4);
    EXPECT_EQ(tweens.RecordsInUse(), 0u);
}

TEST_F(TweenLanes, SettersThatKillPauseOrDestroyDuringThePass) {
    // Floats step in one pass; a setter may kill, pause or destroy what the
    // pass has already stepped, what it has still to step, or its own tween.
    struct Float {
        float value = 0.0f;
        int sets = 0;
        Tween tween;
    };
    Float f[6];
    GameObject* doomed = CreateGameObject("Doomed");
    Transform* scaled = Make("Scaled");
    Tween scale = Tweens::Scale(scaled, 2.0f, 1.0f).SetEase(Ease::Linear);
    int frame = 0;
    const auto make = [&](int i, Object* target, std::function<void()> act) {
        Float& me = f[i];
        me.tween = Tweens::Float(
                       target, nullptr,
                       [&me, &frame, act](float v) {
                           me.value = v;
                           ++me.sets;
                           if (frame == 2 && act) act();
                       },
                       1.0f, 1.0f)
                       .SetEase(Ease::Linear)
                       .SetLoops(-1, LoopType::Incremental);
    };
    make(0, nullptr, nullptr);
    make(1, nullptr, [&] {
        f[0].tween.Kill();  // stepped already this frame
        f[4].tween.Kill();  // not yet
        f[1].tween.Kill();  // itself
    });
    make(2, nullptr, [&] {
        f[5].tween.Pause();  // not yet stepped: it stays put this frame
        scale.Kill();        // another kind's, stepped before the floats
    });
    make(3, nullptr, [&] { DestroyImmediate(doomed); });
    make(4, nullptr, nullptr);
    make(5, doomed, nullptr);
    frame = 1;
    engine.Frame(0.125f);  // every tween starts and steps
    frame = 2;
    engine.Frame(0.125f);
    frame = 3;
    engine.Frame(0.125f);
    EXPECT_EQ(f[0].sets, 2);
    EXPECT_EQ(f[1].sets, 2);
    EXPECT_EQ(f[2].sets, 3);
    EXPECT_EQ(f[3].sets, 3);
    EXPECT_EQ(f[4].sets, 1);  // killed before its step in the second frame
    EXPECT_EQ(f[5].sets, 1);  // paused before it, then its target went
    EXPECT_FLOAT_EQ(f[2].value, 0.375f);
    EXPECT_FALSE(f[5].tween.IsActive() && f[5].tween.IsPlaying());
    f[5].tween.Play();
    engine.Frame(0.125f);
    EXPECT_EQ(f[5].sets, 1);
    EXPECT_FALSE(f[5].tween.IsActive());  // its target is gone
    ExpectVec(scaled->GetLocalScale(), {1.25f, 1.25f, 1.25f});
    EXPECT_FALSE(scale.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 2u);
    Tweens::KillAll();
    EXPECT_EQ(tweens.RecordsInUse(), 0u);
}

TEST_F(TweenLanes, APausedOrChangedTweenLeavesItsKindAndComesBack) {
    // Pausing, a new update callback and completing all take a running
    // tween out of its kind's pass; it must come back exactly where it was.
    Transform* t = Make();
    int updates = 0;
    Tween spin = Tweens::LocalRotate(t, {360, 0, 0}, 1.0f, RotateMode::Beyond360)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Incremental);
    Run(1.25f);
    EXPECT_EQ(spin.CompletedLoops(), 1);
    EXPECT_EQ(Tweens::Pause(t), 1);
    Run(0.5f);
    EXPECT_EQ(Tweens::Play(t), 1);
    Run(0.25f);
    spin.OnUpdate([&] { ++updates; });
    Run(0.25f);
    EXPECT_EQ(updates, 4);
    spin.OnUpdate(nullptr);
    Run(0.25f);
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(spin.CompletedLoops(), 2);
    verdant::test::ExpectRotation(t->GetLocalRotation(), EulerToRotation({0, 0, 0}));
    spin.Complete();
    EXPECT_FALSE(spin.IsActive());
    verdant::test::ExpectRotation(t->GetLocalRotation(), EulerToRotation({0, 0, 0}));
    EXPECT_EQ(tweens.RecordsInUse(), 0u);
}
