/*
 * Pins down when component callbacks run and in what order, and how references, scene loads,
 * template copies and the scheduler behave around them. Small components write to a shared journal
 * or raise counters, and the tests compare these with exact expectations. Time moves only through
 * engine.Frame, so frame numbers and due times can be worked out by hand. Free functions such as
 * CreateGameObject take no engine argument and act on the fixture's one, so they need a live
 * Engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ResultCheck.h"
#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"

using namespace engine;

namespace {

// Global because the engine calls the components, which have no path to a test's locals. The
// fixture clears it before each test, and some tests clear it again halfway to look at one phase
// alone.
std::vector<std::string> journal;

// An entry holds the label as it stands when the callback runs. A component that wakes inside
// AddComponent therefore writes the default "r", whatever label the test sets afterwards.
class Recorder : public Component {
    VERDANT_OBJECT(Recorder, Component)
    std::string label = "r";
    // Lets the template test see whether a copied reference points into the copy or still at the
    // original target.
    Ref<Component> buddy;
    void Awake() override { journal.push_back("awake " + label); }
    void Start() override { journal.push_back("start " + label); }
    void OnDestroy() override { journal.push_back("destroy " + label); }
};
// Declares both fields to the type; the template test expects both to carry over into a copy.
VERDANT_DEFINE(Recorder) { type.Field("label", &Recorder::label).Field("buddy", &Recorder::buddy); }

class LateStarter : public Recorder {
    VERDANT_OBJECT(LateStarter, Recorder)
};
// Lower orders start first. A plain Recorder declares none and is expected ahead of this one.
VERDANT_DEFINE(LateStarter) { type.StartOrder(500); }

class LastStarter : public Recorder {
    VERDANT_OBJECT(LastStarter, Recorder)
};
VERDANT_DEFINE(LastStarter) { type.StartOrder(600); }

class Ticker : public Component {
    VERDANT_OBJECT(Ticker, Component)
    int updates = 0, lates = 0, fixed = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lates; }
    void FixedUpdate() override { ++fixed; }
};
VERDANT_DEFINE(Ticker) {}

// Overrides nothing, so it must not appear in a frame pass. It also serves as a neutral owner for
// scheduled work.
class Idle : public Component {
    VERDANT_OBJECT(Idle, Component)
};
VERDANT_DEFINE(Idle) {}

// Inherits Ticker's Update: still visited.
class DerivedTicker : public Ticker {
    VERDANT_OBJECT(DerivedTicker, Ticker)
};
VERDANT_DEFINE(DerivedTicker) {}

// Uses both ways of destroying in one Update: the victim goes at once, in the middle of the pass,
// while its own object waits for the end of the frame.
class SelfDestroyer : public Component {
    VERDANT_OBJECT(SelfDestroyer, Component)
    Ref<GameObject> victim;
    void Update() override {
        // An unset reference and one whose target is already gone both read as false, so the
        // victim is optional.
        if (victim) DestroyImmediate(victim.Get());
        Destroy(GetGameObject());
    }
};
VERDANT_DEFINE(SelfDestroyer) {}

// Removes its own object while the scene load is waking it.
class SelfRemover : public Component {
    VERDANT_OBJECT(SelfRemover, Component)
    void Awake() override {
        // The name is written down first, because the object must not be used after the call below
        // removes it.
        journal.push_back("remove " + GetGameObject()->GetName());
        DestroyImmediate(GetGameObject());
    }
};
VERDANT_DEFINE(SelfRemover) {}

// Counts the recorders it can find while it wakes.
class Finder : public Component {
    VERDANT_OBJECT(Finder, Component)
    size_t foundOnWake = 0;
    // Called without the flag for inactive objects, so the number also tells how much of the scene
    // was active at that moment.
    void Awake() override { foundOnWake = FindObjectsOfType<Recorder>().size(); }
};
VERDANT_DEFINE(Finder) {}

// The engine is a member, so each test gets a new one that already exists when its body starts.
struct LifecycleTest : testing::Test {
    void SetUp() override { journal.clear(); }
    Engine engine;
};

}  // namespace

TEST_F(LifecycleTest, WakeBeforeAnyStartThenStartsByOrder) {
    // Built in a storage scene and made live together, as a scene load does.
    engine.SetSceneList({{"s", [](Scene& scene) -> engine::Result<void> {
                              // Created in the reverse of the expected start order, so creation
                              // order cannot pass for the right answer. The labels repeat the
                              // start orders.
                              scene.CreateGameObject("a")->AddComponent<LastStarter>()->label = "600";
                              scene.CreateGameObject("b")->AddComponent<LateStarter>()->label = "500";
                              scene.CreateGameObject("c")->AddComponent<Recorder>()->label = "0";
                              return engine::Result<void>::Ok();
                          }}});
    ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(0)));
    // Labels were set after Awake ran (AddComponent on a storage scene does not wake).
    EXPECT_EQ(journal, (std::vector<std::string>{"awake 600", "awake 500", "awake 0"}));
    journal.clear();
    // Start belongs to the first frame, not to the load: up to here the journal held wake-ups
    // alone.
    engine.Frame(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0", "start 500", "start 600"}));
    engine.Frame(0.016f);
    EXPECT_EQ(journal.size(), 3u) << "start runs once";
}

TEST_F(LifecycleTest, ALoadedSceneIsWhollyActiveBeforeTheFirstWakeUp) {
    // Filled in by the builder, which runs inside LoadSceneNow, so it can be read only after a
    // load that succeeded.
    Finder* finder = nullptr;
    engine.SetSceneList({{"s", [&](Scene& scene) -> engine::Result<void> {
                              finder = scene.CreateGameObject("first")->AddComponent<Finder>();
                              GameObject* later = scene.CreateGameObject("later");
                              // Sits under a root created after the Finder's. If the load
                              // activated and woke one root at a time, the Finder would count 0
                              // here instead of 1.
                              scene.CreateGameObject("child", later->GetTransform())->AddComponent<Recorder>();
                              return engine::Result<void>::Ok();
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_EQ(finder->foundOnWake, 1u) << "objects under later roots are found from an early Awake";
}

TEST_F(LifecycleTest, FixedStepsFollowSimulatedTime) {
    auto* t = CreateGameObject("t")->AddComponent<Ticker>();
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(t->updates, 60);
    EXPECT_EQ(t->lates, 60);
    EXPECT_EQ(t->fixed, 50);  // one second of 0.02 s steps

    // A long frame runs at most the capped number of steps.
    engine.GetTime().maximumDeltaTime = 10.0f;
    engine.Frame(1.0f);
    EXPECT_EQ(t->fixed, 50 + engine.GetTime().maxFixedStepsPerFrame);

    // Time scale slows the fixed steps too.
    engine.GetTime().timeScale = 0.5f;
    const int before = t->fixed;
    engine.Frame(0.0f);  // drains nothing
    // 100 frames of 0.02 s at half speed give one simulated second, so 50 steps. The tolerance of
    // one covers time left over from earlier frames.
    for (int i = 0; i < 100; ++i) engine.Frame(0.02f);
    EXPECT_NEAR(t->fixed - before, 50, 1);
}

TEST_F(LifecycleTest, LoopVisitsOnlyComponentsThatOverrideACallback) {
    for (int i = 0; i < 10; ++i) CreateGameObject()->AddComponent<Idle>();
    auto* derived = CreateGameObject()->AddComponent<DerivedTicker>();
    engine.Frame(0.016f);
    // Eleven components exist, but just one has an Update, and it inherits that from its base
    // class.
    EXPECT_EQ(engine.PassSize(FramePass::Update), 1u);
    EXPECT_EQ(derived->updates, 1);
    EXPECT_TRUE(Idle::StaticType().Overrides("Awake") == false);
    EXPECT_TRUE(DerivedTicker::StaticType().Overrides("Update"));

    derived->GetGameObject()->SetActive(false);
    engine.Frame(0.016f);
    EXPECT_EQ(derived->updates, 1) << "inactive objects are not updated";
    derived->GetGameObject()->SetActive(true);
    engine.Frame(0.016f);
    // Two, not three: the frame spent inactive is not made up for.
    EXPECT_EQ(derived->updates, 2);
}

TEST_F(LifecycleTest, DestroyedReferencesReadAsNone) {
    auto* go = CreateGameObject("doomed");
    auto* rec = go->AddComponent<Recorder>();
    // References to the object, a component and its transform; destroying the object must empty
    // all three.
    Ref<GameObject> goRef(go);
    Ref<Recorder> recRef(rec);
    Ref<Transform> tRef(go->GetTransform());

    Destroy(go);
    EXPECT_TRUE(goRef) << "Destroy waits for the end of the frame";
    // The destroy asked for above takes effect in this frame.
    engine.Frame(0.016f);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(recRef);
    EXPECT_FALSE(tRef);
    EXPECT_EQ(journal.back(), "destroy r");

    // Destroying during a pass: the walk skips what is gone.
    auto* killer = CreateGameObject("killer")->AddComponent<SelfDestroyer>();
    auto* victim = CreateGameObject("victim");
    auto* ticker = victim->AddComponent<Ticker>();
    killer->victim = victim;
    Ref<Ticker> tickerRef(ticker);
    engine.Frame(0.016f);
    EXPECT_FALSE(tickerRef);
    engine.Frame(0.016f);
    // The killer's own delayed destroy has also gone through, which leaves the scene empty.
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, FindByClassWithAndWithoutInactive) {
    auto* root = CreateGameObject("root");
    auto* a = CreateGameObject("a", root->GetTransform())->AddComponent<Recorder>();
    auto* hidden = CreateGameObject("hidden", root->GetTransform());
    // A subclass below a parent that gets hidden, so this one object tests both the class match
    // and inherited inactivity.
    auto* b = CreateGameObject("b", hidden->GetTransform())->AddComponent<LateStarter>();
    hidden->SetActive(false);

    EXPECT_EQ(FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{a}));
    EXPECT_EQ(FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{a, b})) << "subclasses count";
    EXPECT_EQ(FindObjectOfType<LateStarter>(), nullptr);
    EXPECT_EQ(FindObjectOfType<LateStarter>(true), b);
    EXPECT_EQ(FindObjectsOfType(Recorder::StaticType(), true).size(), 2u);
    // The object's own flag stays on; it is inactive because its parent is.
    EXPECT_FALSE(b->GetGameObject()->IsActiveInHierarchy());
    EXPECT_TRUE(b->GetGameObject()->IsActiveSelf());
}

TEST_F(LifecycleTest, TemplateCopyRepointsInternalReferences) {
    Scene& store = engine.TemplateScene();
    GameObject* tmpl = store.CreateGameObject("tmpl");
    GameObject* inner = store.CreateGameObject("inner", tmpl->GetTransform());
    // Made in the live scene, so it wakes at once and writes the single "awake r"; the template's
    // two recorders stay silent.
    auto* outside = CreateGameObject("outside")->AddComponent<Recorder>();
    auto* r1 = tmpl->AddComponent<Recorder>();
    auto* r2 = inner->AddComponent<Recorder>();
    r1->label = "root";
    r1->buddy = r2;       // inside the template: re-pointed
    r2->buddy = outside;  // outside: kept
    EXPECT_EQ(journal, (std::vector<std::string>{"awake r"})) << "only the live one wakes, never a template";
    journal.clear();

    // The copies wake inside this call, with their fields already filled in: the journal shows
    // "awake root" and not the default label. The inner one kept "r" because its label was not
    // changed.
    GameObject* copy = Instantiate(*tmpl, Vector3(1, 2, 3), IdentityRotation());
    auto* c1 = copy->GetComponent<Recorder>();
    auto* c2 = copy->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Recorder>();
    ASSERT_TRUE(c1 && c2);
    EXPECT_EQ(c1->label, "root");
    EXPECT_EQ(c1->buddy.Get(), c2);
    EXPECT_EQ(c2->buddy.Get(), outside);
    EXPECT_EQ(copy->GetTransform()->GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(journal, (std::vector<std::string>{"awake root", "awake r"})) << "copy wakes in hierarchy order";
    EXPECT_NE(copy, tmpl);
    // Pointing the copy's reference at its own child must not rewrite the source.
    EXPECT_EQ(r1->buddy.Get(), r2) << "the template is untouched";
}

TEST_F(LifecycleTest, WaitsResumeInTheRightFrame) {
    auto* owner = CreateGameObject("owner")->AddComponent<Idle>();
    std::vector<std::string> log;
    // The captures live in the lambda object, not in the coroutine's frame, so `routine` must stay
    // in scope for as long as the coroutine may resume.
    auto routine = [&]() -> Coroutine {
        log.push_back("begin@" + std::to_string(Time::FrameCount()));
        co_await WaitForNextFrame{};
        log.push_back("frame@" + std::to_string(Time::FrameCount()));
        co_await WaitForSeconds{0.1f};
        log.push_back("seconds@" + std::to_string(Time::FrameCount()));
    };
    // Runs up to the first wait straight away, which is why "begin" is logged at frame 0, before a
    // frame has run.
    engine.GetScheduler().Start(owner, routine());
    // Frames last 20 ms: frame 2 ends at 40 ms, too early, and frame 3 at 60 ms is the first past
    // 50.
    engine.GetScheduler().Delay(owner, 50, [&] { log.push_back("ms@" + std::to_string(Time::FrameCount())); });
    // With no owner, no object's end can drop it. A delay of zero still waits for the next frame
    // instead of running inside the call.
    engine.GetScheduler().Delay(nullptr, 0, [&] { log.push_back("zero@" + std::to_string(Time::FrameCount())); });
    for (int i = 0; i < 10; ++i) engine.Frame(0.02f);
    // 0.1 s after frame 1 is frame 6; 50 ms from time 0 is frame 3.
    EXPECT_EQ(log, (std::vector<std::string>{"begin@0", "frame@1", "zero@1", "ms@3", "seconds@6"}));

    // An owner destroyed before the wait ends drops the routine.
    bool ran = false;
    engine.GetScheduler().Delay(owner, 10, [&] { ran = true; });
    DestroyImmediate(owner);
    // A frame of 100 ms is well past the 10 ms delay, so the callback stays silent because its
    // owner is gone, not because it was too early.
    engine.Frame(0.1f);
    EXPECT_FALSE(ran);
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

TEST_F(LifecycleTest, KeptObjectsSurviveSceneLoads) {
    engine.SetSceneList({{"one",
                          [](Scene& s) -> engine::Result<void> {
                              s.CreateGameObject("level")->AddComponent<Recorder>()->label = "level";
                              return engine::Result<void>::Ok();
                          }},
                         {"bad", [](Scene&) -> engine::Result<void> { return engine::Result<void>::Fail("broken"); }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    auto* keeper = CreateGameObject("keeper");
    keeper->AddComponent<Recorder>()->label = "keeper";
    // Has to come before the next load, which replaces the rest of the scene.
    DontDestroyOnLoad(keeper);
    Ref<GameObject> keep(keeper);
    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_TRUE(keep);
    // The keeper's recorder and the one from the newly loaded level. A level left over from the
    // first load would make it three.
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    // The builder's own failure text comes back unchanged through the load.
    const auto broken = engine.LoadSceneNow(1);
    EXPECT_FALSE(broken);
    EXPECT_EQ(broken.Message(), "broken");
    // The list holds indexes 0 and 1; one beyond it gives a failed result whose message names the
    // index.
    const auto missing = engine.LoadSceneNow(7);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.Message().find("no scene with index 7"), std::string::npos);
}

TEST_F(LifecycleTest, ObjectRemovingItselfWhileWakingLeavesTheLoadIntact) {
    engine.SetSceneList({{"s", [](Scene& scene) -> engine::Result<void> {
                              GameObject* doomed = scene.CreateGameObject("doomed");
                              doomed->AddComponent<SelfRemover>();
                              scene.CreateGameObject("child", doomed->GetTransform())->AddComponent<Recorder>()->label =
                                  "child";
                              // A root that follows the removed one, to show that waking carries
                              // on past the gap.
                              scene.CreateGameObject("after")->AddComponent<Recorder>()->label = "after";
                              return engine::Result<void>::Ok();
                          }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    // The child never woke: it went with its parent.
    EXPECT_EQ(journal, (std::vector<std::string>{"remove doomed", "awake after"}));
    // Only "after" is left: the removed object took its child with it.
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), 1u);
}

TEST_F(LifecycleTest, QuitRequestKeepsTheFirstFailureStatus) {
    EXPECT_EQ(engine.ExitCode(), 0);
    engine.RequestQuit(3);
    // A later status does not replace the first one, so the exit code stays 3.
    engine.RequestQuit(1);
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(engine.ExitCode(), 3);
}
