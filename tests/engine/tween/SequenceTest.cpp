/*
 * Checks how a sequence places its steps on one timeline and plays them. Each test builds a
 * sequence from ordinary tweens, advances time with Run or with single engine.Frame calls, and
 * compares the pose, the callback log or the handle state with values worked out by hand. A step
 * appended starts where the timeline ends, a joined one starts with the step appended before it,
 * and an inserted one starts at a given time. Steps belong to their sequence, so they are
 * completed, killed and released together with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "support/TweenTestSupport.h"

using verdant::test::ExpectRotation;
using verdant::test::ExpectVec;
using verdant::test::TweenFixture;

using namespace engine;

using Sequences = TweenFixture;

TEST_F(Sequences, AppendJoinIntervalAndInsertPlaceTheirSteps) {
    Transform* t = Make();
    std::vector<std::string> log;
    auto note = [&](const char* what) { return [&log, what] { log.emplace_back(what); }; };
    // 0.0-1.0 x to 1; 0.0-0.5 scale to 2 (joined); 1.0-1.5 pause;
    // 1.5-2.0 y to 1; at 0.75 z to 1 over 0.25 (inserted).
    Tween seq = Tweens::Sequence()
                    .Append(Tweens::LocalMove(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete(note("x")))
                    .Join(Tweens::Scale(t, 2.0f, 0.5f).SetEase(Ease::Linear).OnComplete(note("scale")))
                    .AppendInterval(0.5f)
                    .Append(Tweens::LocalMove(t, {1, 1, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(note("y")))
                    .Insert(0.75f, Tweens::Float(
                                       nullptr, nullptr,
                                       [&](float v) {
                                           // The tween has no getter, so its value runs from 0 to
                                           // the end value 90 and is used here as the angle about
                                           // y.
                                           t->SetLocalEulerAngles({0, v, 0});
                                       },
                                       90.0f, 0.25f)
                                       .SetEase(Ease::Linear)
                                       .OnComplete(note("turn")))
                    .OnComplete(note("sequence"));
    // 1.0 for the first move, 0.5 for the pause and 0.5 for the second move. The joined and the
    // inserted step end inside that span and add nothing.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1u);  // the steps belong to the sequence

    // A quarter of the move is done, but half of the joined scale, which lasts only 0.5: 1 + (2 -
    // 1) * 0.5 = 1.5.
    Run(0.25f);
    ExpectVec(t->GetLocalPosition(), {0.25f, 0, 0});
    ExpectVec(t->GetLocalScale(), {1.5f, 1.5f, 1.5f});
    Run(0.5f);
    ExpectVec(t->GetLocalScale(), {2, 2, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"scale"}));
    // 0.875 is halfway through the turn, which runs from 0.75 to 1.0, hence 45 of 90 degrees.
    Run(0.125f);
    ExpectRotation(t->GetLocalRotation(), EulerToRotation({0, 45, 0}));
    Run(0.375f);  // 1.25: inside the interval
    ExpectVec(t->GetLocalPosition(), {1, 0, 0});
    ExpectRotation(t->GetLocalRotation(), EulerToRotation({0, 90, 0}));
    // x and the turn both end at 1.0: steps ending together go in start order.
    EXPECT_EQ(log, (std::vector<std::string>{"scale", "x", "turn"}));
    // Halfway through the second move, which runs from 1.5 to 2.0.
    Run(0.5f);  // 1.75
    ExpectVec(t->GetLocalPosition(), {1, 0.5f, 0});
    EXPECT_TRUE(seq.IsActive());
    Run(0.25f);
    ExpectVec(t->GetLocalPosition(), {1, 1, 0});
    EXPECT_FALSE(seq.IsActive());
    // The last step reports its end before the sequence reports its own.
    EXPECT_EQ(log, (std::vector<std::string>{"scale", "x", "turn", "y", "sequence"}));
}

TEST_F(Sequences, ChainedStepsStayExactWhenOneFrameCrossesSeveral) {
    Transform* coin = Make();
    coin->SetPosition({100, 100, 0});
    int landed = 0;
    // Like a flying coin: a short hop, then the flight to the counter.
    Tweens::Sequence()
        .Append(Tweens::Move(coin, {130, 80, 0}, 0.15f))
        .Join(Tweens::Scale(coin, 0.5f, 0.15f))
        .Append(Tweens::Move(coin, {500, 900, 0}, 0.4f))
        .Join(Tweens::Scale(coin, 1.0f, 0.15f))
        .OnComplete([&] { ++landed; });
    // The first step uses 0.15 of the frame and leaves 0.1 for the flight. If the rest were
    // dropped at the step's end, the coin would still be at (130, 80).
    engine.Frame(0.25f);  // crosses the first step: the second starts from its end
    EXPECT_EQ(landed, 0);
    const Vector3 p = coin->GetPosition();
    // 0.1 of 0.4 is a quarter of the flight. The default ease turns it into 1 - 0.75 * 0.75 =
    // 0.4375, so x is 130 + 370 * 0.4375 = 291.875.
    const float share = EvaluateEase(kDefaultEase, 0.1f / 0.4f);
    // The looser tolerance leaves room for float rounding at coordinates in the hundreds.
    ExpectVec(p, Vector3(130, 80, 0) + (Vector3(500, 900, 0) - Vector3(130, 80, 0)) * share, 1e-3f);
    engine.Frame(0.3125f);  // past 0.55, the end
    EXPECT_EQ(landed, 1);
    ExpectVec(coin->GetPosition(), {500, 900, 0});
    // The second scale starts from the 0.5 left by the first and brings the coin back to full
    // size.
    ExpectVec(coin->GetLocalScale(), {1, 1, 1});
}

TEST_F(Sequences, CallbacksRunInTimelineOrder) {
    Transform* t = Make();
    std::vector<std::string> order;
    Tweens::Sequence()
        .AppendCallback([&] { order.emplace_back("start"); })
        .Append(Tweens::LocalMove(t, {1, 0, 0}, 0.5f).OnComplete([&] { order.emplace_back("move done"); }))
        .AppendCallback([&] { order.emplace_back("after move"); })
        .InsertCallback(0.25f, [&] { order.emplace_back("quarter"); })
        .AppendInterval(0.25f)
        .AppendCallback([&] { order.emplace_back("end"); })
        .OnStepComplete([&] { order.emplace_back("step"); })
        .OnComplete([&] { order.emplace_back("complete"); });
    // A frame of no length still starts the sequence, so a callback placed at time 0 runs, while
    // the one at 0.25 waits.
    engine.Frame(0.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"start"}));
    // The three frames end at 1/3, 2/3 and 1. The first crosses 0.25, the second crosses 0.5 where
    // the move ends, and the third crosses the end at 0.75, so the last three entries come from a
    // single frame.
    engine.Frame(1.0f / 3.0f);
    engine.Frame(1.0f / 3.0f);
    engine.Frame(1.0f / 3.0f);
    EXPECT_EQ(order,
              (std::vector<std::string>{"start", "quarter", "move done", "after move", "end", "step", "complete"}));
}

TEST_F(Sequences, LoopsReplayTheStepsAndTheirCallbacks) {
    Transform* t = Make();
    int hits = 0, steps = 0;
    Tween seq = Tweens::Sequence()
                    .Append(Tweens::LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
                    .AppendCallback([&] { ++hits; })
                    .Append(Tweens::LocalMove(t, {1, 1, 0}, 0.5f).SetEase(Ease::Linear))
                    .SetLoops(3, LoopType::Restart)
                    .OnStepComplete([&] { ++steps; });
    // One loop lasts 1 s, so this is 0.25 into the second loop, halfway through its first move.
    // The callback sits at 0.5 of each loop and is next due at 1.5.
    Run(1.25f);
    ExpectVec(t->GetLocalPosition(), {0.5f, 0, 0});  // back at the start, a quarter in
    EXPECT_EQ(hits, 1);
    Run(1.75f);
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(seq.IsActive());
    ExpectVec(t->GetLocalPosition(), {1, 1, 0});

    Transform* u = Make();
    Tweens::Sequence()
        .Append(Tweens::LocalMove(u, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMove(u, {1, 1, 0}, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // The way back plays the timeline from its end: 0.25 into it is time 0.75 of the sequence,
    // where the second move is half done.
    Run(1.25f);
    ExpectVec(u->GetLocalPosition(), {1, 0.5f, 0});  // on its way back
    // 1.75 mirrors to time 0.25 of the sequence, halfway through the first move.
    Run(0.5f);
    ExpectVec(u->GetLocalPosition(), {0.5f, 0, 0});
    Run(0.25f);
    ExpectVec(u->GetLocalPosition(), {0, 0, 0});
}

TEST_F(Sequences, TwoSequencesOnOneTransformBothRunAndTheLaterEndingOneSetsThePose) {
    Transform* item = Make();
    Tweens::Sequence().Append(Tweens::LocalMove(item, {1, 0, 0}, 0.5f));
    Run(0.25f);
    // Neither the sequence nor its step has the game object as its target, so this kill matches
    // nothing.
    Tweens::Kill(item->GetGameObject());  // the object itself: the flight goes on
    Tween second = Tweens::Sequence().Append(Tweens::LocalMove(item, {0, 0, 3}, 0.5f));
    // The first sequence ends here, at 0.5. Both have written the same position until now, and
    // from here on only the second one does.
    Run(0.25f);
    EXPECT_TRUE(second.IsActive());
    Run(0.25f);
    ExpectVec(item->GetLocalPosition(), {0, 0, 3});
}

TEST_F(Sequences, KillStopsEveryStepAndCompleteRunsTheRest) {
    Transform* t = Make();
    std::vector<std::string> calls;
    Tween inner;
    Tween seq = Tweens::Sequence()
                    .Append(inner = Tweens::LocalMove(t, {1, 0, 0}, 0.5f))
                    .AppendCallback([&] { calls.emplace_back("middle"); })
                    .Append(Tweens::Scale(t, 3.0f, 0.5f))
                    .OnComplete([&] { calls.emplace_back("complete"); });
    Run(0.25f);
    // The handle of a step stays usable after the step was appended and reports the step as
    // playing while its sequence plays.
    EXPECT_TRUE(inner.IsActive());
    EXPECT_TRUE(inner.IsPlaying());
    // Completing a quarter second in finishes the move, runs the callback between the steps,
    // applies the scale that has not started yet, and only then reports completion.
    seq.Complete();
    EXPECT_EQ(calls, (std::vector<std::string>{"middle", "complete"}));
    ExpectVec(t->GetLocalPosition(), {1, 0, 0});
    ExpectVec(t->GetLocalScale(), {3, 3, 3});
    EXPECT_FALSE(inner.IsActive());

    Transform* u = Make();
    calls.clear();
    Tween other = Tweens::Sequence()
                      .Append(Tweens::LocalMove(u, {1, 0, 0}, 0.5f))
                      .AppendCallback([&] { calls.emplace_back("middle"); })
                      .OnComplete([&] { calls.emplace_back("complete"); });
    Run(0.25f);
    // Kill must leave the pose where the last frame put it, so the position is kept for
    // comparison.
    const Vector3 where = u->GetLocalPosition();
    other.Kill();
    Run(1.0f);
    EXPECT_TRUE(calls.empty());
    ExpectVec(u->GetLocalPosition(), where);
    // Neither the completed sequence nor the killed one may leave records behind, and that
    // includes the records of their steps.
    EXPECT_EQ(tweens.RecordsInUse(), 0u);
}

TEST_F(Sequences, ATargetMatchesOnlyWhenGiven) {
    Transform* window = Make();
    Tween plain = Tweens::Sequence().Append(Tweens::Scale(window, 0.0f, 1.0f));
    Tween targeted = Tweens::Sequence().SetTarget(window).Append(Tweens::LocalMove(window, {1, 0, 0}, 1.0f));
    // Only the sequence with SetTarget counts. The scale inside the other one works on the same
    // transform, yet a step in a sequence is not matched by its own target.
    EXPECT_EQ(Tweens::Kill(window), 1);
    EXPECT_TRUE(plain.IsActive());
    EXPECT_FALSE(targeted.IsActive());
}

TEST_F(Sequences, ADestroyedTargetInsideStopsTheWholeSequenceQuietly) {
    GameObject* copy = CreateGameObject("Coin copy");
    Transform* other = Make();
    int callbacks = 0;
    Tween seq = Tweens::Sequence()
                    .Append(Tweens::LocalMove(other, {1, 0, 0}, 0.25f))
                    .Append(Tweens::Move(copy->GetTransform(), {0, 10, 0}, 0.5f))
                    .AppendCallback([&] { ++callbacks; })
                    .OnComplete([&] { ++callbacks; });
    // The first step ended at 0.25, so the step on the copy is running when its target is
    // destroyed.
    Run(0.375f);
    DestroyImmediate(copy);
    Run(1.0f);
    EXPECT_FALSE(seq.IsActive());
    // The callback after the broken step must not run either: the sequence stops as a whole and
    // does not skip ahead.
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(tweens.RecordsInUse(), 0u);

    // A sequence whose own target goes stops the same way.
    GameObject* owner = CreateGameObject("Owner");
    Tween owned = Tweens::Sequence().SetTarget(owner).AppendInterval(1.0f).AppendCallback([&] { ++callbacks; });
    Run(0.25f);
    DestroyImmediate(owner);
    // The interval would have ended within this time, so a callback that survived the owner would
    // show in the count.
    Run(1.0f);
    EXPECT_FALSE(owned.IsActive());
    EXPECT_EQ(callbacks, 0);
}

TEST_F(Sequences, NestedSequencesPlayInsideTheirParent) {
    Transform* t = Make();
    Tween inner = Tweens::Sequence()
                      .Append(Tweens::LocalMove(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
                      .Append(Tweens::LocalMove(t, {1, 1, 0}, 0.5f).SetEase(Ease::Linear));
    Tween outer = Tweens::Sequence().AppendInterval(0.5f).Append(inner).Append(
        Tweens::LocalMove(t, {0, 0, 0}, 0.5f).SetEase(Ease::Linear));
    // The inner sequence counts with its whole length: 0.5 + 1.0 + 0.5.
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    // 1.25 is 0.75 into the inner sequence, halfway through its second move.
    Run(1.25f);
    ExpectVec(t->GetLocalPosition(), {1, 0.5f, 0});
    Run(0.75f);
    ExpectVec(t->GetLocalPosition(), {0, 0, 0});
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(Sequences, BuildingRulesAreLoggedAndIgnored) {
    LogCapture log;
    Transform* t = Make();
    Tween seq = Tweens::Sequence().Append(Tweens::LocalMove(t, {1, 0, 0}, 0.5f));
    Tween step = Tweens::LocalMove(t, {2, 0, 0}, 0.5f);
    // This unnamed sequence takes the step, and its handle is not needed for it to keep the step.
    Tweens::Sequence().Append(step);
    seq.Append(step);  // already in another sequence
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already in a sequence"));
    // A step has no play state of its own to change, because the sequence drives its time.
    step.Pause();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "pause the sequence"));
    Tween endless = Tweens::Scale(t, 2.0f, 0.5f).SetLoops(-1);
    Tween third = Tweens::Sequence().Append(endless);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "plays once"));
    // The endless loop count is dropped and the step counts once, with its 0.5; an endless step
    // would leave the sequence without an end.
    EXPECT_FLOAT_EQ(third.Duration(), 0.5f);
    seq.Append(seq);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot contain itself"));
    // One frame is enough to start the sequence and close it for building.
    engine.Frame(0.0625f);
    seq.Append(Tweens::Scale(t, 2.0f, 0.5f));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "only before it starts playing"));
    // None of the three refused appends has changed the length.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
}
