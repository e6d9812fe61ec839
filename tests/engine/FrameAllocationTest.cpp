/*
 * Holds the frame loop, physics, drawing, the settings store and tweens to zero heap allocations
 * once they are warm. The tests build their subject, run it until its lists have grown, then run a
 * further stretch inside a CountingScope and copy the count out before the scope closes.
 * Expectations stay outside the scope so that they cannot add to the count. Further checks prove
 * that the counted stretch did its work, since an idle loop would allocate nothing too. One test
 * allocates on purpose, to show that the counter notices.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/CountingAllocator.h"
#include "support/ScratchDir.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Changes its transform in both Update and LateUpdate, so a frame has to deal with poses that
// change twice, and counts the fixed steps in between.
class Spinner : public Component {
    VERDANT_OBJECT(Spinner, Component)
    float angle = 0.0f;
    void Update() override {
        // Ninety degrees a second: a frame of 1/60 s adds 1.5. The angle is not wrapped, so it
        // keeps growing and a test can check that it is above zero.
        angle += 90.0f * Time::DeltaTime();
        GetTransform()->SetLocalEulerAngles(Vector3(0.0f, angle, 0.0f));
    }
    void LateUpdate() override { GetTransform()->Translate(Vector3(0.0f, 0.0f, 0.01f)); }
    void FixedUpdate() override { steps++; }
    int steps = 0;
};

// Counts the trigger points its object enters.
class EnterCounter : public Component {
    VERDANT_OBJECT(EnterCounter, Component)
    int enters = 0;
    int exits = 0;
    // The other collider is not looked at, so a repeated report for the same pair would raise the
    // count and show up in the totals.
    void OnTriggerEnter(Collider& /*other*/) override { ++enters; }
    void OnTriggerExit(Collider& /*other*/) override { ++exits; }
};

// Has no callbacks of its own. The routine, the delayed call and the tween callbacks in these
// tests change its counters from outside.
class Pulse : public Component {
    VERDANT_OBJECT(Pulse, Component)
    int beats = 0;
    int delayed = 0;
};

}  // namespace

VERDANT_DEFINE(Spinner) {}
VERDANT_DEFINE(Pulse) {}
VERDANT_DEFINE(EnterCounter) {}

namespace {

// A routine that runs for ever, one step a frame.
Coroutine Beat(Pulse* pulse) {
    // The beat comes before the wait, so one is counted as soon as the routine first runs. `pulse`
    // is a raw pointer kept in the coroutine's frame: the object must outlive the routine, which
    // is why the caller also names it as the owner.
    for (;;) {
        pulse->beats++;
        co_await WaitForNextFrame{};
    }
}

}  // namespace

TEST(FrameAllocation, AFrameOfARunningSceneAllocatesNothing) {
    Engine engine;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < 200; ++i) {
        GameObject* go = CreateGameObject("spinner " + std::to_string(i));
        spinners.push_back(go->AddComponent<Spinner>());
        // Twenty of the 200 spinners get a child, so moving a parent also touches a hierarchy.
        if (i % 10 == 0) CreateGameObject("child", go->GetTransform());
    }
    Pulse* pulse = CreateGameObject("pulse")->AddComponent<Pulse>();
    engine.GetScheduler().Start(pulse, Beat(pulse));
    // The delay is in milliseconds. The whole test runs 123 frames of 1/60 s, about two seconds,
    // so a minute's wait is still pending at the end.
    engine.GetScheduler().Delay(pulse, 60'000, [pulse] { pulse->delayed++; });
    // The first frames start components and settle the loop's lists.
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
    // Beats from the warm-up are subtracted, which lets the check below ask for exactly one beat
    // per counted frame.
    const int beatsBefore = pulse->beats;

    uint64_t allocations = 0;
    {
        verdant::test::CountingScope counting;
        for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // The frames did their work: updates, fixed steps, the routine; the delay still waits.
    EXPECT_EQ(pulse->beats - beatsBefore, 120);
    EXPECT_EQ(pulse->delayed, 0);
    // The endless routine and the pending delay.
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 2u);
    // 123 frames of 1/60 s make 2.05 s, or 102 fixed steps of 0.02 s; the bound leaves room for
    // rounding.
    EXPECT_GE(spinners[0]->steps, 100);
    EXPECT_GT(spinners[199]->angle, 0.0f);
}

// A roller sweeping back and forth over a field of trigger points: moves
// pushed from its transform, steps, poses written back, reports delivered.
TEST(FrameAllocation, PhysicsStepsWithReportsAllocateNothing) {
    Engine engine;
    // Declared after the engine it is given, so it is destroyed before it.
    PhysicsModule physics(engine);
    GameObject* level = CreateGameObject("level");
    std::vector<EnterCounter*> points;
    // A grid of 400 points, half a unit apart, covering 0 to 9.5 on both x and z.
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            GameObject* point = CreateGameObject("point", level->GetTransform());
            point->GetTransform()->SetLocalPosition(Vector3(i * 0.5f, 0.0f, j * 0.5f));
            auto* sphere = point->AddComponent<SphereCollider>();
            // Neighbours 0.5 apart with a radius of 0.1 leave a gap of 0.3, so points do not enter
            // one another. The equality at the end of the test depends on that.
            sphere->SetRadius(0.1f);
            sphere->SetTrigger(true);
            points.push_back(point->AddComponent<EnterCounter>());
        }
    }
    GameObject* roller = CreateGameObject("roller");
    roller->GetTransform()->SetPosition(Vector3(-1.0f, 0.0f, 5.0f));
    roller->AddComponent<BoxCollider>()->SetTrigger(true);
    // Kinematic, because `sweep` moves the roller by setting its position rather than by forces.
    roller->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* counter = roller->AddComponent<EnterCounter>();
    float direction = 1.0f;
    const auto sweep = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            Transform* t = roller->GetTransform();
            const Vector3 p = t->GetPosition();
            // Turns round only while still heading outwards. Without the test on direction, a
            // roller just past the limit could flip again on its way back and get stuck there.
            if ((p.x > 11.0f && direction > 0.0f) || (p.x < -1.0f && direction < 0.0f)) direction = -direction;
            t->SetPosition(p + Vector3(direction * 0.1f, 0.0f, 0.0f));
            // As long as one fixed step, so a move of 0.1 is stepped before the next one is made.
            engine.Frame(0.02f);
        }
    };
    // 300 moves of 0.1 are 30 units. There and back between -1 and 11 takes 24, so the warm-up
    // covers a full round and a bit more.
    sweep(300);  // there and back: every pair has been seen once
    const int entersBefore = counter->enters;

    uint64_t allocations = 0;
    {
        verdant::test::CountingScope counting;
        // 240 moves make one more full round, so the counted stretch crosses the field in both
        // directions.
        sweep(240);
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // Each pass crosses the points of the rows it covers; both sides hear each.
    EXPECT_GT(counter->enters - entersBefore, 40);
    int pointEnters = 0;
    for (EnterCounter* p : points) pointEnters += p->enters;
    // Taken over the whole run, warm-up included: a meeting is reported once to the roller and
    // once to the point, so the two sums must agree.
    EXPECT_EQ(pointEnters, counter->enters);
}

TEST(FrameAllocation, TheCounterSeesAllocations) {
    std::vector<std::unique_ptr<int>> kept;
    // Reserving up front keeps the vector's own growth out of the count, leaving exactly the three
    // ints.
    kept.reserve(3);
    uint64_t counted = 0;
    {
        verdant::test::CountingScope counting;
        for (int i = 0; i < 3; ++i) kept.push_back(std::make_unique<int>(i));
        counted = counting.Count();
    }
    EXPECT_EQ(counted, 3u);
    EXPECT_EQ(*kept[2], 2);
}

TEST(FrameAllocation, AFrameThatDrawsTheSceneAndItsUiAllocatesNothing) {
    Engine engine;
    UiSystem ui;
    auto made = RenderModule::Create(std::make_unique<render::NullDevice>());
    ASSERT_TRUE(made) << made.Error();
    RenderModule& module = *made.Value();
    engine.AddModule(&ui);
    engine.AddModule(&module);
    module.SetUi(&ui);
    ui.SetScreenSize(540, 960);

    GameObject* camera = CreateGameObject("camera");
    camera->GetTransform()->SetPosition({0, 3, -10});
    camera->AddComponent<engine::Camera>();
    CreateGameObject("sun")->AddComponent<Light>();
    for (int i = 0; i < 100; ++i) {
        GameObject* go = CreateGameObject("thing");
        // Rows of ten: i = 37 gives x = 2 and z = 3. The integer division by ten picks the row.
        go->GetTransform()->SetPosition({static_cast<float>(i % 10) - 5.0f, 0.0f, static_cast<float>(i / 10)});
        go->AddComponent<Spinner>();
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetPrimitive(i % 2 ? PrimitiveShape::Box : PrimitiveShape::Sphere);
        // Fifteen of the hundred get a colour of their own, so the frame mixes changed and
        // unchanged materials.
        if (i % 7 == 0) r->GetMaterial().SetColor("_Color", {1, 0, 0, 1});
    }
    CreateGameObject("sparks")->AddComponent<ParticleSystemComponent>();
    GameObject* canvas = CreateGameObject("canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 20; ++i) {
        GameObject* element = CreateGameObject("element", canvas->GetTransform());
        // Twenty elements 80 units apart, from -800 up to 720, with texts at even and images at
        // odd places.
        element->AddComponent<RectTransform>()->SetAnchoredPosition({0.0f, static_cast<float>(i) * 80.0f - 800.0f});
        if (i % 2) {
            element->AddComponent<engine::Image>()->SetShape(UiShape::RoundedRectangle);
        } else {
            element->AddComponent<Text>()->SetText("Score 1234");
        }
    }
    // Warm-up: starts, first uploads, lists growing to their size, particles filling up.
    for (int i = 0; i < 400; ++i) engine.Frame(1.0f / 60.0f);

    uint64_t allocations = 0;
    {
        verdant::test::CountingScope counting;
        for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // The stats describe the last counted frame: the hundred things were submitted in it, so the
    // zero above does not come from an empty scene.
    EXPECT_EQ(module.LastFrameStats().meshesSubmitted, 100);
    EXPECT_GT(module.LastFrameStats().particles, 0);
    // The images and texts, though interleaved, go out together in one call.
    EXPECT_EQ(module.LastFrameStats().uiDrawCalls, 1);
    // The modules are locals declared after the engine and so die before it, which is why they are
    // taken out by hand. The engine shuts down first, then the link to the UI is cut, then the
    // modules go in the reverse of the order they were added.
    engine.Shutdown();
    module.SetUi(nullptr);
    engine.RemoveModule(&module);
    engine.RemoveModule(&ui);
}

// The player record saved over and over as it changes and grows a little,
// each save committed: once the store's entries, strings and SQLite's
// blocks exist, a commit allocates nothing.
TEST(FrameAllocation, CommittingARecordAgainAndAgainAllocatesNothing) {
    verdant::test::ScratchDir folder;
    auto opened = SettingsStore::Open(folder / "settings.sqlite3");
    ASSERT_TRUE(opened) << opened.Message();
    SettingsStore store = std::move(opened.Value());
    std::string record(2000, 'a');
    double clock = 0.0;
    int saves = 0;
    const auto save = [&](int times) {
        for (int i = 0; i < times; ++i, ++saves) {
            // Walks one place further per save and writes a letter from b to z: save 27 puts 'd'
            // at place 27. The 500 saves stay below the 2000 characters, so they replace an 'a'
            // that is still there, and no save repeats the previous text.
            record[static_cast<size_t>(saves) % record.size()] = static_cast<char>('b' + saves % 25);
            // Grows at saves 0, 50, 100 and so on. The first growth falls in the warm-up, where
            // the string gains spare room; the counted run adds four more characters.
            if (saves % 50 == 0) record.push_back('+');
            store.SetString("PlayerData", record);
            // Moves a made-up clock on by exactly one interval, so a commit is due after every
            // save without real waiting.
            clock += SettingsStore::CommitInterval;
            store.CommitIfDue(clock);
        }
    };
    save(300);
    const uint64_t commits = store.CommitCount();

    uint64_t allocations = 0;
    {
        verdant::test::CountingScope counting;
        save(200);
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // One commit per save: nothing was skipped or merged to reach zero allocations.
    EXPECT_EQ(store.CommitCount() - commits, 200u);
    EXPECT_EQ(store.GetString("PlayerData"), record);
}

// A trigger whose size follows a tween every step, as the roller does with
// the stack: resized in place, it allocates nothing and still finds what it
// grows over, once each time.
TEST(FrameAllocation, ATriggerThatGrowsAndShrinksEveryStepAllocatesNothing) {
    Engine engine;
    PhysicsModule physics(engine);
    TweenManager tweens(engine);
    GameObject* point = CreateGameObject("point");
    point->GetTransform()->SetPosition(Vector3(1.5f, 0.0f, 0.0f));
    auto* sphere = point->AddComponent<SphereCollider>();
    sphere->SetRadius(0.1f);
    sphere->SetTrigger(true);
    auto* seen = point->AddComponent<EnterCounter>();
    GameObject* roller = CreateGameObject("roller");
    // At its widest the box reaches 2 units to each side and covers the point at 1.5; at its
    // narrowest it reaches 0.25 and leaves it.
    roller->AddComponent<BoxCollider>()->SetTrigger(true);  // 1 x 1 x 1
    roller->AddComponent<Rigidbody>()->SetKinematic(true);
    // Between half a unit and four units wide: the point is reached past three.
    Tweens::Scale(roller->GetTransform(), Vector3(4.0f, 1.0f, 1.0f), 0.5f)
        .From(Vector3(0.5f, 1.0f, 1.0f))
        .SetLoops(-1, LoopType::Yoyo);
    // Two seconds are four loops of half a second, so the warm-up already holds two growths and
    // two shrinks and ends back at the narrow size.
    for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
    const int entersBefore = seen->enters;

    uint64_t allocations = 0;
    {
        verdant::test::CountingScope counting;
        for (int i = 0; i < 100; ++i) engine.Frame(0.02f);  // four loops: two growths
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(seen->enters - entersBefore, 2);
    // Counted from the start of the test, unlike the enters above.
    EXPECT_GE(seen->exits, 2);
}

// Tweens made in play with callbacks that hold references, as game code
// makes them per laid point: the callbacks live in the tween records.
TEST(FrameAllocation, TweensWithCallbacksAllocateNothing) {
    Engine engine;
    TweenManager tweens(engine);
    GameObject* thing = CreateGameObject("thing");
    Pulse* pulse = thing->AddComponent<Pulse>();
    int completed = 0;
    const auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // Made anew each frame and copied into both callbacks, so the counted stretch includes
            // creating, copying and dropping references.
            Ref<GameObject> ref(thing);
            // Lasts 0.1 s, or five frames, while a new one starts every frame. Several are
            // therefore alive at once, and finished ones keep making room for new ones.
            Tweens::Scale(thing->GetTransform(), 1.0f + 0.01f * static_cast<float>(i % 7), 0.1f)
                .OnComplete([ref, pulse, &completed] {
                    if (ref) ++completed;
                    pulse->beats++;
                });
            // Starts from the value the getter returns and heads for 5 over 0.05 s; the setter
            // cuts the float down to an int.
            Tweens::Float(
                pulse, [pulse] { return static_cast<float>(pulse->delayed); },
                [ref, pulse](float v) {
                    if (ref) pulse->delayed = static_cast<int>(v);
                },
                5.0f, 0.05f);
            engine.Frame(0.02f);
        }
    };
    play(60);
    const int before = completed;

    uint64_t allocations = 0;
    {
        verdant::test::CountingScope counting;
        play(120);
        allocations = counting.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // 120 tweens start in the counted stretch and finish about five frames later, as do those left
    // from the warm-up; the bound leaves slack at both ends.
    EXPECT_GE(completed - before, 110);
}
