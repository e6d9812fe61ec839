// Sections, in order:
//   values        every kind reaches its end; eases, axes, rotations, loops, punch, jump, look-at, floats
//   timing        relative and from values, delays, zero durations, time scale, pause and play
//   targets       killing, completing and pausing by target; destroyed targets
//   storage       handles against reused records, callbacks that kill and start, growth, misuse
//   managers      no manager, an earlier manager, engine shutdown

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/core/Time.h"
#include "support/TweenTestSupport.h"

using verdant::test::ExpectRotation;
using verdant::test::ExpectVec;
using verdant::test::TweenFixture;

using namespace engine;

using Tweening = TweenFixture;

// Runs every kind through the same schedule. The parent is moved and scaled so that world and
// local values differ, and a kind that writes in the wrong space misses its check.
TEST_F(Tweening, EachKindReachesItsEndValueExactlyAtItsDuration) {
    Transform* parent = Make("Parent");
    parent->SetPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    struct Case {
        const char* name;
        std::function<Tween(Transform*)> start;
        std::function<void(Transform*)> check;
    } cases[] = {
        {"Move",
         [](Transform* t) {
             return Tweens::Move(t, {1, 2, 3}, 1.0f);
         },
         [](Transform* t) {
             ExpectVec(t->GetPosition(), {1, 2, 3});
         }},
        {"LocalMove",
         [](Transform* t) {
             return Tweens::LocalMove(t, {1, 2, 3}, 1.0f);
         },
         [](Transform* t) {
             ExpectVec(t->GetLocalPosition(), {1, 2, 3});
         }},
        {"MoveY", [](Transform* t) { return Tweens::MoveY(t, 5.0f, 1.0f); },
         [](Transform* t) {
             // Only y is driven. x and z keep the world values of local (2, 2, 2) under this
             // parent: 10 + 2 * 2 = 14 and 2 * 2 = 4.
             ExpectVec(t->GetPosition(), {14, 5, 4});
         }},
        {"LocalJump",
         [](Transform* t) {
             return Tweens::LocalJump(t, {1, 0, 1}, 2.0f, 1, 1.0f);
         },
         [](Transform* t) {
             // The hop adds no height at its end, so y is the target's 0.
             ExpectVec(t->GetLocalPosition(), {1, 0, 1});
         }},
        {"Scale", [](Transform* t) { return Tweens::Scale(t, 0.2f, 1.0f); },
         [](Transform* t) {
             ExpectVec(t->GetLocalScale(), {0.2f, 0.2f, 0.2f});
         }},
        {"LocalRotate",
         [](Transform* t) {
             return Tweens::LocalRotate(t, {0, 0, 0}, 1.0f);
         },
         [](Transform* t) { ExpectRotation(t->GetLocalRotation(), IdentityRotation()); }},
        {"Rotate",
         [](Transform* t) {
             return Tweens::Rotate(t, {30, 60, 0}, 1.0f);
         },
         [](Transform* t) {
             ExpectRotation(t->GetRotation(), EulerToRotation({30, 60, 0}));
         }},
        {"LookAt",
         [](Transform* t) {
             return Tweens::LookAt(t, {0, 0, 0}, 1.0f);
         },
         [](Transform* t) { ExpectVec(t->Forward(), glm::normalize(-t->GetPosition())); }},
        {"PunchScale",
         [](Transform* t) {
             // A punch has no end value to reach; its check expects the scale the object had
             // before.
             return Tweens::PunchScale(t, {0.3f, 0.3f, 0.3f}, 1.0f, 10, 1.0f);
         },
         [](Transform* t) {
             ExpectVec(t->GetLocalScale(), {1, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = Make(c.name, parent);
        t->SetLocalPosition({2, 2, 2});
        t->SetLocalEulerAngles({0, 90, 10});
        int completed = 0;
        Tween tween = c.start(t).OnComplete([&] { ++completed; });
        EXPECT_FLOAT_EQ(tween.Duration(), 1.0f);
        // Run advances in frames of 1/16 s, so this stops one frame before the end. Sixteenths are
        // exact in binary, which lets the test hit the duration without rounding.
        Run(0.9375f);
        EXPECT_TRUE(tween.IsActive());
        EXPECT_EQ(completed, 0);
        Run(0.0625f);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(completed, 1);
        c.check(t);
        // More time after the end must neither repeat the callback nor move the value.
        Run(0.5f);
        EXPECT_EQ(completed, 1);
        c.check(t);
    }
}

TEST_F(Tweening, DefaultEaseIsOutQuad) {
    Transform* t = Make();
    Tweens::LocalMove(t, {4, 0, 0}, 1.0f);
    // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75, while InQuad below gives 0.5 * 0.5 = 0.25.
    Run(0.5f);
    EXPECT_FLOAT_EQ(t->GetLocalPosition().x, 3.0f);  // 4 * 0.75
    Transform* u = Make();
    Tweens::LocalMove(u, {4, 0, 0}, 1.0f).SetEase(Ease::InQuad);
    Run(0.5f);
    EXPECT_FLOAT_EQ(u->GetLocalPosition().x, 1.0f);  // 4 * 0.25
}

TEST_F(Tweening, MoveYLeavesTheOtherAxesFree) {
    Transform* t = Make();
    t->SetPosition({1, 0, 1});
    Tweens::MoveY(t, 2.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    // Other code moves x and z halfway through. A tween that wrote back a whole stored position
    // would undo this in its next step.
    t->SetPosition({5, t->GetPosition().y, 7});
    Run(0.5f);
    ExpectVec(t->GetPosition(), {5, 2, 7});
}

TEST_F(Tweening, AWorldMoveFollowsItsLineWhileItsParentMovesOrChanges) {
    // The line in the parent's space is worked out once per change of the
    // parent: each change must show in the next step.
    Transform* parent = Make("Parent");
    parent->SetPosition({10, 0, 0});
    Transform* other = Make("Other");
    other->SetPosition({0, -3, 2});
    other->SetLocalScale({0.5f, 2, 1});
    Transform* coin = Make("Coin", parent);
    // Sets the world position, so the line starts at the world origin although the parent stands
    // at x = 10.
    coin->SetPosition({0, 0, 0});
    Tweens::Move(coin, {4, 8, 0}, 1.0f).SetEase(Ease::Linear);
    // The expected point on the world line, whatever the parents do. It works as a plain product
    // because the line starts at the origin.
    const auto at = [](float share) { return Vector3(4, 8, 0) * share; };
    engine.Frame(0.25f);
    ExpectVec(coin->GetPosition(), at(0.25f));
    // Changes the parent's position, rotation and scale between two steps, so a line kept in the
    // old parent space would end up elsewhere.
    parent->SetPositionAndRotation({-2, 5, 1}, EulerToRotation({0, 90, 30}));
    parent->SetLocalScale({2, 2, 2});
    engine.Frame(0.25f);
    ExpectVec(coin->GetPosition(), at(0.5f));
    // The new parent has a different scale on each axis, and the coin must still be on its world
    // line one step later.
    coin->SetParent(other);
    engine.Frame(0.125f);
    ExpectVec(coin->GetPosition(), at(0.625f));
    other->SetParent(parent);  // a change of an ancestor, not of the parent itself
    parent->SetPosition({7, 7, 7});
    engine.Frame(0.125f);
    ExpectVec(coin->GetPosition(), at(0.75f));
    // Without a parent, local and world space are the same; the last step has to land on the world
    // target here too.
    coin->SetParent(nullptr);
    engine.Frame(0.25f);
    ExpectVec(coin->GetPosition(), {4, 8, 0});
}

TEST_F(Tweening, ABeyond360TurnIsItsEulerAnglesAtEveryStep) {
    // Two axes turn, one stays: every step is the rotation of the
    // interpolated angles, also past whole turns.
    Transform* t = Make();
    t->SetLocalEulerAngles({10, 20, 30});
    Tweens::LocalRotate(t, {370, 20, -330}, 2.0f, RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    // Reads the start angles back from the transform before the first frame, so the expected
    // values begin from the same angles the tween will read.
    const Vector3 start = t->GetLocalEulerAngles();
    const Vector3 change = Vector3(370, 20, -330) - start;
    // 20 frames of 0.3 s make 6 s, three loops of 2 s. The frames do not line up with the loops:
    // the seventh ends at 2.1, already in the second loop.
    for (int i = 1; i <= 20; ++i) {
        engine.Frame(0.3f);
        SCOPED_TRACE(i);
        // The share is not wrapped at a loop end, because an incremental loop goes on from the
        // last one: at 2.1 s it is 1.05 of the change.
        ExpectRotation(t->GetLocalRotation(), EulerToRotation(start + change * (0.3f * static_cast<float>(i) / 2.0f)));
    }
}

TEST_F(Tweening, ShortestRotationTakesTheShortWayAndBeyond360TurnsFully) {
    Transform* shortest = Make();
    // 270 degrees is the same rotation as -90, which is the shorter way, so half time shows -45.
    Tweens::LocalRotate(shortest, {0, 270, 0}, 1.0f).SetEase(Ease::Linear);
    Transform* full = Make();
    Tweens::LocalRotate(full, {360, 0, 0}, 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
    Transform* fullShortest = Make();
    Tweens::LocalRotate(fullShortest, {360, 0, 0}, 1.0f).SetEase(Ease::Linear);
    // Half time tells the modes apart. At the end, a full turn and no turn give the same rotation.
    Run(0.5f);
    ExpectRotation(shortest->GetLocalRotation(), EulerToRotation({0, -45, 0}));  // not +135
    ExpectRotation(full->GetLocalRotation(), EulerToRotation({180, 0, 0}));
    ExpectRotation(fullShortest->GetLocalRotation(), IdentityRotation());  // 360 is where it started
}

TEST_F(Tweening, LoopModes) {
    // Each row gives the loop type, the loop count, the time to stop at and the x expected there.
    // Yoyo at 1.25 is 0.25 into the way back, so 1 - 0.25 = 0.75; at 6.5 it is in its seventh
    // pass, which goes forward again, so 0.5.
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
    } cases[] = {
        // Linear 0 -> 1 over 1 s.
        {LoopType::Restart, 3, 1.25f, 0.25f},   {LoopType::Restart, 3, 2.5f, 0.5f},
        {LoopType::Yoyo, 2, 1.25f, 0.75f},      {LoopType::Yoyo, 2, 2.0f, 0.0f},  // back where it started
        {LoopType::Yoyo, 3, 3.0f, 1.0f},        {LoopType::Incremental, 3, 1.5f, 1.5f},
        {LoopType::Incremental, 3, 3.0f, 3.0f}, {LoopType::Incremental, -1, 7.25f, 7.25f},
        {LoopType::Yoyo, -1, 6.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops << " at " << c.at);
        Transform* t = Make();
        int steps = 0;
        Tween tween =
            Tweens::LocalMove(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] {
                ++steps;
            });
        Run(c.at);
        EXPECT_NEAR(t->GetLocalPosition().x, c.expected, 1e-4f);
        // The cast drops the started loop: 2.5 s gives 2 finished loops. A stop exactly on a loop
        // end, such as 3.0, counts that loop as finished.
        EXPECT_EQ(steps, static_cast<int>(c.at));
        // Endless tweens stay active, and the others do so until the time reaches their number of
        // loops, each lasting 1 s.
        EXPECT_EQ(tween.IsActive(), c.loops < 0 || c.at < static_cast<float>(c.loops));
        // Ends the endless tweens, and those stopped before their end, so that they do not run on
        // during the next rows.
        tween.Kill();
    }
}

TEST_F(Tweening, BackAndForthWithTheDefaultEaseReturnsToTheStartAfterTwoLoops) {
    Transform* t = Make();
    t->SetLocalScale({1, 1, 1});
    Tweens::Scale(t, {1, 0.9f, 1}, 0.3f).SetLoops(-1, LoopType::Yoyo);
    // 0.05 and 0.3 are not exact in binary, so the last frame may fall a little before or after
    // the loop end. Either way the value must be close to the start.
    for (int i = 0; i < 12; ++i) engine.Frame(0.05f);  // 0.6 s: two loops
    EXPECT_NEAR(t->GetLocalScale().y, 1.0f, 1e-4f);
    // Another 0.3 s is one pass, which ends at the far value.
    for (int i = 0; i < 6; ++i) engine.Frame(0.05f);
    EXPECT_NEAR(t->GetLocalScale().y, 0.9f, 1e-4f);
}

TEST_F(Tweening, IncrementalRotationAccumulatesEveryLoop) {
    // A wheel: one full turn a second, without end.
    Transform* wheel = Make();
    Tweens::LocalRotate(wheel, {360, 0, 0}, 1.0f, RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    // Adds up the angle turned in each frame, because the final rotation alone cannot tell three
    // turns from none.
    float turned = 0.0f;
    Quaternion last = wheel->GetLocalRotation();
    for (int i = 0; i < 48; ++i) {  // 3 s
        engine.Frame(0.0625f);
        // One frame turns 360 * 0.0625 = 22.5 degrees, far below 180, so the angle between two
        // rotations is the angle really turned. 48 of them make 1080.
        turned += AngleBetween(last, wheel->GetLocalRotation());
        last = wheel->GetLocalRotation();
    }
    EXPECT_NEAR(turned, 3.0f * 360.0f, 0.5f);

    // Half turns show that each loop starts where the last one ended.
    Transform* incremental = Make();
    Tweens::LocalRotate(incremental, {180, 0, 0}, 1.0f, RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Transform* restart = Make();
    Tweens::LocalRotate(restart, {180, 0, 0}, 1.0f, RotateMode::Beyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
    // The shortest way accumulates its turn too.
    Transform* quarter = Make();
    Tweens::LocalRotate(quarter, {0, 90, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    // One and a half loops. The incremental wheel is at 180 + 90 = 270, the restarted one at 90
    // again, and the quarter turn at 90 + 45 = 135.
    Run(1.5f);
    ExpectRotation(incremental->GetLocalRotation(), EulerToRotation({270, 0, 0}));
    ExpectRotation(restart->GetLocalRotation(), EulerToRotation({90, 0, 0}));
    ExpectRotation(quarter->GetLocalRotation(), EulerToRotation({0, 135, 0}));
}

TEST_F(Tweening, ALongFrameCarriesItsUnusedTimeIntoTheNextLoop) {
    Transform* t = Make();
    Tweens::LocalMove(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    // The fourth frame goes from 0.9375 to 1.25 and crosses the loop end. Dropping the time past
    // the end would leave x at 1.
    for (int i = 0; i < 4; ++i) engine.Frame(0.3125f);
    EXPECT_NEAR(t->GetLocalPosition().x, 1.25f, 1e-5f);

    // A step of a completed tween hands back what it did not use.
    Transform* u = Make();
    int done = 0;
    Tweens::LocalMove(u, {1, 0, 0}, 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart).OnComplete([&] {
        ++done;
    });
    // One frame covers the whole first loop of 0.25 and leaves 0.0625 for the second, a quarter of
    // it.
    engine.Frame(0.3125f);
    EXPECT_NEAR(u->GetLocalPosition().x, 0.25f, 1e-5f);
    // 0.625 s in total is past the end at 0.5. The tween stops at its end value and completes
    // once, whatever time is left.
    engine.Frame(0.3125f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(u->GetLocalPosition().x, 1.0f);
}

TEST_F(Tweening, PunchSpringsOutSwingsBackAndSettlesOnTheStartValue) {
    // With elasticity 1 the punch also swings below the start value, and with 0 it stays on the
    // side it was punched to.
    for (float elasticity : {1.0f, 0.0f}) {
        SCOPED_TRACE(elasticity);
        Transform* star = Make();
        star->SetLocalScale({2, 2, 2});
        Tween punch = Tweens::PunchScale(star, {0.3f, 0.3f, 0.3f}, 0.3f, 10, elasticity);
        float highest = 2.0f, lowest = 2.0f;
        // The punch needs about 30 frames. The limit of 40 keeps a punch that does not end from
        // hanging the test.
        for (int i = 0; i < 40 && punch.IsActive(); ++i) {
            engine.Frame(0.01f);
            highest = std::max(highest, star->GetLocalScale().x);
            lowest = std::min(lowest, star->GetLocalScale().x);
        }
        EXPECT_FALSE(punch.IsActive());
        // The peak must come near the full punch of 0.3 on top of 2 but may not pass it.
        EXPECT_GT(highest, 2.2f);
        EXPECT_LE(highest, 2.3f);
        if (elasticity > 0.0f) {
            EXPECT_LT(lowest, 1.9f);
        } else {
            // No tolerance here: without elasticity no step may go below the start, not even
            // slightly.
            EXPECT_GE(lowest, 2.0f);
        }
        // A tolerance of zero: the last step has to restore the start value itself, not a sum that
        // comes close to it. Otherwise repeated punches would let the scale drift.
        ExpectVec(star->GetLocalScale(), {2, 2, 2}, 0.0f);
    }
}

TEST_F(Tweening, LocalJumpHopsAndLandsOnTheTarget) {
    Transform* parent = Make("Stack");
    parent->SetLocalScale({2, 2, 2});
    Transform* item = Make("Item", parent);
    // One hop of height 2 under a parent scaled by 2. A height taken in world units would show as
    // 1 in local space.
    Tweens::LocalJump(item, {2, 0, 0}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectVec(item->GetLocalPosition(), {1, 2, 0});  // the top of the hop, in local units
    Run(0.5f);
    // The landing is compared without tolerance, so no rest of the hop may remain in y.
    ExpectVec(item->GetLocalPosition(), {2, 0, 0}, 0.0f);

    Transform* twice = Make();
    Tweens::LocalJump(twice, {2, 0, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    // Two hops in 1 s last 0.5 s each, so this is the top of the first, a quarter of the way along
    // x.
    Run(0.25f);
    ExpectVec(twice->GetLocalPosition(), {0.5f, 1, 0});
    Run(0.25f);
    ExpectVec(twice->GetLocalPosition(), {1, 0, 0});  // between hops
}

TEST_F(Tweening, LookAtReaimsAsTheObjectMoves) {
    Transform* arrow = Make();
    arrow->SetPosition({0, 0, 0});
    const Vector3 goal{0, 0, 10};
    // The move first, so the last look-at of the frame sees the final spot.
    Tweens::Move(arrow, {10, 0, 0}, 1.0f);
    Tweens::LookAt(arrow, goal, 1.0f);
    Run(1.0f);
    // The aim is taken from where the arrow ends. A direction fixed at the start would still be
    // (0, 0, 1).
    ExpectVec(arrow->Forward(), glm::normalize(goal - Vector3(10, 0, 0)));
}

TEST_F(Tweening, FloatThroughGetterAndSetter) {
    GameObject* slider = CreateGameObject("Slider");
    float value = 2.0f;
    std::vector<float> seen;
    Tween tween = Tweens::Float(
                      slider, [&] { return value; },
                      [&](float v) {
                          value = v;
                          seen.push_back(v);
                      },
                      6.0f, 1.0f)
                      .SetEase(Ease::Linear);
    // The getter supplied the start value 2, so halfway to 6 is 4.
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 4.0f);
    // The object given as target is what the tween is found by; the getter and setter play no part
    // in that.
    EXPECT_TRUE(Tweens::IsTweening(slider));
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_EQ(seen.size(), 16u);  // once a frame
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(Tweening, RelativeAndFromValues) {
    Transform* arrow = Make();
    arrow->SetPosition({0, 3, 0});
    // The end value becomes an offset to the start: 3 + 0.5 = 3.5.
    Tweens::MoveY(arrow, 0.5f, 1.0f).SetRelative();
    Transform* other = Make();
    other->SetLocalPosition({9, 9, 9});
    // From replaces the current position as the start, so the 9s set above must not show in any
    // step.
    Tweens::LocalMove(other, {1, 0, 0}, 1.0f).From(Vector3(0, 0, 0)).SetEase(Ease::Linear);
    float heat = 0.0f;
    Tweens::Float(
        nullptr, nullptr, [&](float v) { heat = v; }, 1.0f, 1.0f)
        .From(3.0f)
        .SetEase(Ease::Linear);
    // A frame of no length puts the start values in place without moving along the line.
    engine.Frame(0.0f);
    ExpectVec(other->GetLocalPosition(), {0, 0, 0});
    EXPECT_FLOAT_EQ(heat, 3.0f);
    Run(0.5f);
    ExpectVec(other->GetLocalPosition(), {0.5f, 0, 0});
    // Halfway down from 3 to 1.
    EXPECT_FLOAT_EQ(heat, 2.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(arrow->GetPosition().y, 3.5f);
}

TEST_F(Tweening, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    Transform* message = Make();
    message->SetLocalScale({0, 0, 0});
    // Shows the message first; the second tween on the same scale waits until this one is long
    // done.
    Tweens::Scale(message, 1.0f, 0.25f);
    int hidden = 0;
    Tween shrink =
        Tweens::Scale(message, 0.0f, 0.25f).SetDelay(2.5f).SetEase(Ease::Linear).OnComplete([&] { ++hidden; });
    Run(0.25f);
    ExpectVec(message->GetLocalScale(), {1, 1, 1});
    // Exactly 2.5 s have passed and the delay has just ended, so the scale is still whole.
    Run(2.25f);
    ExpectVec(message->GetLocalScale(), {1, 1, 1});
    EXPECT_TRUE(shrink.IsActive());
    Run(0.125f);
    // Halfway from 1 to 0. Had the start been read when the tween was created, it would be 0 and
    // the message would vanish at once.
    ExpectVec(message->GetLocalScale(), {0.5f, 0.5f, 0.5f});
    Run(0.125f);
    EXPECT_EQ(hidden, 1);
    ExpectVec(message->GetLocalScale(), {0, 0, 0});
}

TEST_F(Tweening, ZeroDurationJumpsToTheEndInTheNextFrame) {
    Transform* window = Make();
    int closed = 0;
    Tweens::Scale(window, 0.0f, 0.0f).OnComplete([&] { ++closed; });
    // Creating the tween changes nothing yet, even with no duration. The value waits for the next
    // frame.
    ExpectVec(window->GetLocalScale(), {1, 1, 1});
    // No time passes, and still the tween starts, reaches its end and completes in this one frame.
    engine.Frame(0.0f);
    EXPECT_EQ(closed, 1);
    ExpectVec(window->GetLocalScale(), {0, 0, 0});
}

TEST_F(Tweening, GlobalTimeScaleSlowsTweensUnlessTheyAskForUnscaledTime) {
    Transform* scaled = Make();
    Transform* unscaled = Make();
    Tweens::LocalMove(scaled, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tweens::LocalMove(unscaled, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetUnscaledTime();
    Time::SetTimeScale(0.5f);
    // Half a second of real time is 0.25 s for the scaled tween and 0.5 s for the unscaled one.
    Run(0.5f);
    EXPECT_FLOAT_EQ(scaled->GetLocalPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(unscaled->GetLocalPosition().x, 0.5f);
    // With time stopped, the scaled tween keeps its value while the unscaled one goes on, as a
    // menu over a halted game would need.
    Time::SetTimeScale(0.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(scaled->GetLocalPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(unscaled->GetLocalPosition().x, 0.75f);
}

TEST_F(Tweening, PauseKeepsTheValueAndPlayResumesFromThere) {
    Transform* wheel = Make();
    Tween spin = Tweens::LocalRotate(wheel, {360, 0, 0}, 1.0f, RotateMode::Beyond360)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Incremental);
    // Pausing before the first frame: the tween is held before it has started, yet counts as
    // active.
    spin.Pause();
    EXPECT_TRUE(spin.IsActive());
    EXPECT_FALSE(spin.IsPlaying());
    Run(0.5f);
    ExpectRotation(wheel->GetLocalRotation(), IdentityRotation());
    spin.Play();
    EXPECT_TRUE(spin.IsPlaying());
    // The paused half second does not count, so a quarter of a turn follows and not three
    // quarters.
    Run(0.25f);
    ExpectRotation(wheel->GetLocalRotation(), EulerToRotation({90, 0, 0}));
    spin.Pause();
    Run(1.0f);
    ExpectRotation(wheel->GetLocalRotation(), EulerToRotation({90, 0, 0}));
    spin.Play();
    // Goes on from 90, not from where it would be had the pause counted.
    Run(0.25f);
    ExpectRotation(wheel->GetLocalRotation(), EulerToRotation({180, 0, 0}));
}

TEST_F(Tweening, KillByTargetStopsOnlyThatTargetsTweens) {
    Transform* window = Make("Window");
    Transform* other = Make("Other");
    std::vector<std::string> calls;
    Tweens::Scale(window, 0.0f, 1.0f).OnComplete([&] { calls.push_back("shrink"); });
    Tweens::LocalMove(window, {1, 0, 0}, 1.0f).OnComplete([&] { calls.push_back("move"); });
    Tweens::LocalMove(other, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("other"); });
    Run(0.5f);
    // The scale stops partway, and Kill without completing must leave it there.
    const Vector3 scale = window->GetLocalScale();
    // Both tweens on this transform are stopped, and the count returned says so.
    EXPECT_EQ(Tweens::Kill(window), 2);
    EXPECT_EQ(Tweens::Kill(window->GetGameObject()), 0);  // the object is not the transform
    EXPECT_FALSE(Tweens::IsTweening(window));
    Run(1.0f);
    ExpectVec(window->GetLocalScale(), scale);
    // Killed tweens do not report completion.
    EXPECT_EQ(calls, std::vector<std::string>{"other"});
    ExpectVec(other->GetLocalPosition(), {1, 0, 0});
}

TEST_F(Tweening, KillWithCompleteJumpsToTheEndAndRunsOnComplete) {
    Transform* t = Make();
    int done = 0;
    Tween move = Tweens::LocalMove(t, {1, 2, 3}, 1.0f).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++done; });
    Run(0.25f);
    // Completing skips the loops still to come. Three yoyo loops end on a forward pass, so the
    // result is the target and not the start.
    move.Complete();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(move.IsActive());
    ExpectVec(t->GetLocalPosition(), {1, 2, 3});

    Transform* endless = Make();
    Tweens::LocalMove(endless, {4, 0, 0}, 1.0f).SetLoops(-1);
    Run(0.25f);
    // An endless tween has no last loop to jump to, so completing it goes to its target value.
    EXPECT_EQ(Tweens::Kill(endless, true), 1);
    ExpectVec(endless->GetLocalPosition(), {4, 0, 0});
}

TEST_F(Tweening, PauseAndPlayByTarget) {
    Transform* a = Make();
    Transform* b = Make();
    Tweens::LocalMove(a, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tweens::Scale(a, 2.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::LocalMove(b, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    // Both tweens on the transform are paused by one call, while the tween on the other transform
    // keeps its time.
    EXPECT_EQ(Tweens::Pause(a), 2);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a->GetLocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(b->GetLocalPosition().x, 0.5f);
    EXPECT_EQ(Tweens::Play(a), 2);
    // Half a second after resuming, both are halfway: the paused time is not made up for.
    Run(0.5f);
    EXPECT_FLOAT_EQ(a->GetLocalPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(a->GetLocalScale().x, 1.5f);
}

TEST_F(Tweening, ADestroyedTargetStopsTheTweenQuietly) {
    GameObject* coin = CreateGameObject("Coin");
    GameObject* roll = CreateGameObject("Roll");
    int callbacks = 0;
    // Both callbacks of this tween raise the same counter, so a call of either kind after the coin
    // is gone will show.
    Tween move = Tweens::Move(coin->GetTransform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; }).OnUpdate([&] {
        ++callbacks;
    });
    Tween shrink = Tweens::Scale(roll->GetTransform(), 0.0f, 1.0f).OnComplete([&] { ++callbacks; });
    Tween heat = Tweens::Float(
        roll, [] { return 0.0f; }, [&](float) { ++callbacks; }, 1.0f, 1.0f);
    Run(0.25f);
    // The count so far includes the updates of the move and the calls of the heat setter, so later
    // checks look at the difference only.
    const int before = callbacks;
    DestroyImmediate(coin);
    Destroy(roll);  // at the end of this frame
    // The coin is gone already and its tween must stay silent, but the roll is destroyed only
    // after the tweens of this frame have stepped.
    engine.Frame(0.0625f);
    const int afterRollFrame = callbacks;
    Run(1.0f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(shrink.IsActive());
    EXPECT_FALSE(heat.IsActive());
    EXPECT_EQ(afterRollFrame, before + 1);  // only the heat setter of the frame the roll still lived
    EXPECT_EQ(callbacks, afterRollFrame);
    // No tween is left active, and below, no record is still held for one that ended by itself.
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(tweens.RecordsInUse(), 0u);
}

TEST_F(Tweening, ADestroyedTargetBeforeTheFirstFrameNeverStarts) {
    GameObject* level = CreateGameObject("Level");
    int done = 0;
    // The delay keeps the tween from starting, so its target goes while it is still waiting.
    Tween slide = Tweens::Move(level->GetTransform(), {0, 0, 10}, 0.5f).SetDelay(0.25f).OnComplete([&] { ++done; });
    DestroyImmediate(level);
    // Long enough for the delay and the move, had the tween gone on.
    Run(1.0f);
    EXPECT_FALSE(slide.IsActive());
    EXPECT_EQ(done, 0);
}

TEST_F(Tweening, HandlesNeverReachALaterTweenInTheSameStorage) {
    Transform* t = Make();
    // Lasts a single frame, so its record is free again before the second tween is made.
    Tween first = Tweens::LocalMove(t, {1, 0, 0}, 0.0625f);
    Run(0.0625f);
    EXPECT_FALSE(first.IsActive());
    Tween second = Tweens::LocalMove(t, {2, 0, 0}, 1.0f);
    EXPECT_TRUE(second.IsActive());
    // These calls go through the handle of the finished tween. If a handle named only a place in
    // the storage, they would kill, pause or change the second tween.
    first.Kill();
    first.Pause();
    first.SetLoops(5);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_EQ(second.Duration(), 1.0f);
    EXPECT_FALSE(Tween().IsActive());
    Tween().Kill();  // an empty handle does nothing
}

TEST_F(Tweening, CallbacksMayKillAndStartTweens) {
    Transform* t = Make();
    Transform* u = Make();
    Tween other = Tweens::LocalMove(u, {1, 0, 0}, 2.0f);
    // Declared before the tween is built, because the callback captures the variable by reference
    // and reads it only when it runs.
    Tween self;
    int chained = 0;
    self = Tweens::LocalMove(t, {1, 0, 0}, 0.25f).OnComplete([&] {
        other.Kill();
        // The tween is already completing, so killing it here must neither disturb the end nor
        // report it again.
        self.Kill();
        // Started during the manager's own step, on the transform whose tween is just ending.
        Tweens::LocalMove(t, {0, 0, 0}, 0.25f).OnComplete([&] { ++chained; });
    });
    Tween stepper;
    int steps = 0;
    stepper = Tweens::Scale(u, 2.0f, 0.125f).SetLoops(-1).OnStepComplete([&] {
        // Steps end every 0.125 s, so the third comes at 0.375 and the endless tween stops there.
        if (++steps == 3) stepper.Kill();
    });
    Run(1.0f);
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(steps, 3);
    // The move started from the callback at 0.25 has brought the transform back to the origin.
    ExpectVec(t->GetLocalPosition(), {0, 0, 0});
}

TEST_F(Tweening, ASetterThatKillsItsOwnTweenStopsItThere) {
    GameObject* panel = CreateGameObject("Panel");
    Tween fade;
    int sets = 0, updates = 0, completes = 0;
    fade = Tweens::Float(
               panel, nullptr,
               [&](float v) {
                   ++sets;
                   // Each frame adds 0.0625. The eighth value is exactly 0.5 and does not pass the
                   // test yet.
                   if (v > 0.5f) fade.Kill();
               },
               1.0f, 1.0f)
               .SetEase(Ease::Linear)
               .OnUpdate([&] { ++updates; })
               .OnComplete([&] { ++completes; });
    Run(1.0f);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(sets, 9);  // 0.5625 is the first value past the half
    // One less than the setter calls: the frame in which the setter killed the tween does not go
    // on to the update callback.
    EXPECT_EQ(updates, 8);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(tweens.RecordsInUse(), 0u);
}

TEST_F(Tweening, StorageGrowsPastItsCapacityAndRecordsAreReused) {
    const size_t capacity = tweens.Capacity();
    // Starts ten more tweens than there is room for, so the storage has to grow while tweens are
    // held in it.
    for (size_t i = 0; i < capacity + 10; ++i) Tweens::LocalMove(Make(), {1, 0, 0}, 0.125f);
    EXPECT_GT(tweens.Capacity(), capacity);
    EXPECT_EQ(tweens.ActiveCount(), capacity + 10);
    Run(0.125f);
    // All of them ended in the same run, and every record must be free again.
    EXPECT_EQ(tweens.RecordsInUse(), 0u);
    const size_t grown = tweens.Capacity();
    for (size_t i = 0; i < capacity; ++i) Tweens::LocalMove(Make(), {1, 0, 0}, 0.125f);
    // This batch fits into the freed records. If they were not reused, the capacity would go up
    // again.
    EXPECT_EQ(tweens.Capacity(), grown);
}

TEST_F(Tweening, MisuseIsLoggedAndIgnored) {
    LogCapture log;
    // Without a transform there is nothing to drive, so the caller gets an inactive handle it can
    // still call.
    EXPECT_FALSE(Tweens::LocalMove(nullptr, {1, 0, 0}, 1.0f).IsActive());
    Transform* t = Make();
    Tween move = Tweens::LocalMove(t, {1, 0, 0}, 1.0f);
    move.Append(Tweens::Scale(t, 2.0f, 1.0f));  // not a sequence
    // Lets the move start, because a delay can no longer be set after that.
    Run(0.25f);
    move.SetDelay(1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a tween needs a transform"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "works on sequences only"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetDelay"));
}

TEST(TweenManagerLife, TweensWithoutAManagerAreInactiveAndLogged) {
    // This test does not use the fixture, since the fixture brings its own manager.
    Engine engine;
    LogCapture log;
    Transform* t = CreateGameObject()->GetTransform();
    Tween tween = Tweens::LocalMove(t, {1, 0, 0}, 1.0f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no TweenManager"));
    // Works by target without a manager too: nothing is found and zero is returned.
    EXPECT_EQ(Tweens::Kill(t), 0);
}

TEST(TweenManagerLife, AHandleFromAnEarlierManagerDoesNotReachALaterOne) {
    Engine engine;
    // Outlives the inner block, so the handle is still there when its manager is gone.
    Tween old;
    {
        TweenManager first(engine);
        old = Tweens::LocalMove(CreateGameObject()->GetTransform(), {1, 0, 0}, 1.0f);
        EXPECT_TRUE(old.IsActive());
    }
    TweenManager second(engine);
    // Made just like the first tween in a new manager, so the two may well sit in the same place
    // of their storages.
    Tween fresh = Tweens::LocalMove(CreateGameObject()->GetTransform(), {1, 0, 0}, 1.0f);
    EXPECT_TRUE(fresh.IsActive());
    // The old handle must be told apart by its manager as well, not only by its place in the
    // storage.
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

TEST(TweenManagerLife, EngineShutdownKillsTweensWithoutCallbacks) {
    int done = 0;
    Engine engine;
    TweenManager tweens(engine);
    Tweens::LocalMove(CreateGameObject()->GetTransform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++done; });
    // Shuts down while the manager object still exists, so the manager can be asked afterwards
    // what it has kept.
    engine.Shutdown();
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(tweens.RecordsInUse(), 0u);
    // Shutting down is a kill and not a completion, so OnComplete does not run.
    EXPECT_EQ(done, 0);
}
