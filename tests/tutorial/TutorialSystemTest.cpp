/*
 * Drives TutorialSystem with small recording steps and checks the order in which it begins,
 * completes and stores things. Each step writes to a shared journal from its own hooks, and the
 * fixture adds lines from the system's events, so one list shows how the two interleave. A launch
 * is imitated by building a new system over the same nodes, and reopening the settings file in
 * between shows what survives on disk. The last tests leave the system aside and load nodes from
 * JSON, checking both the steps that are built and the place and wording of load errors.
 */
#include "tutorial/TutorialSystem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/SettingsStore.h"
#include "engine/types/FieldReaders.h"
#include "support/ScratchDir.h"

namespace {

// What the recording steps did, as "<label> begin" / "<label> complete" and
// the engine's events as "<label> event-begin" / "event-complete".
std::vector<std::string>& Journal() {
    // One journal serves the whole process, so it outlives each test and the fixture's constructor
    // has to clear it.
    static std::vector<std::string> journal;
    return journal;
}

// Completes inside its begin when `completeAtBegin`, else when Finish() is called.
class RecordingStep : public TutorialStep {
    // Registers the class under this name. The system's log lines print it, and the "class" member
    // in JSON refers to it.
    VERDANT_OBJECT(RecordingStep, TutorialStep)

    void OnUpdate() override { ++updates; }
    // Completes the step from outside at a moment the test picks, whether or not the step is the
    // current one.
    void Finish() { Complete(); }

    std::string label;
    bool completeAtBegin = false;
    int updates = 0;

protected:
    // The journal line comes before Complete(), since completing can begin the next step within
    // this same call and its lines would otherwise come first.
    void OnBegin() override {
        Journal().push_back(label + " begin");
        if (completeAtBegin) Complete();
    }
    void OnComplete() override { Journal().push_back(label + " complete"); }
};

// Makes the two fields settable from JSON by these names. `updates` is left out because it is a
// counter for the tests and not data.
VERDANT_DEFINE(RecordingStep) {
    type.Field("label", &RecordingStep::label).Field("completeAtBegin", &RecordingStep::completeAtBegin);
}

std::shared_ptr<RecordingStep> Step(std::string label, bool atBegin = false) {
    auto step = std::make_shared<RecordingStep>();
    step->label = std::move(label);
    step->completeAtBegin = atBegin;
    return step;
}

class TutorialSystemTest : public testing::Test {
protected:
    TutorialSystemTest() {
        Journal().clear();
        OpenStore();
    }

    // Closes the store and opens the same file again, as a restart would. The engine keeps a plain
    // pointer to the store, so it is detached before the old one is destroyed and attached again
    // once the new one is in place.
    void OpenStore() {
        engine.SetSettings(nullptr);
        store.reset();
        auto opened = engine::SettingsStore::Open(dir / engine::SettingsStore::FileName);
        EXPECT_TRUE(opened) << opened.Message();
        store.emplace(std::move(opened.Value()));
        engine.SetSettings(&*store);
    }

    // The asset id becomes the key under which the node is recorded as completed. The returned
    // pointer stays valid as more nodes are added, because `owned` holds pointers and not the
    // nodes themselves.
    TutorialNode* Node(const std::string& key, std::vector<std::shared_ptr<RecordingStep>> steps) {
        auto node = std::make_unique<TutorialNode>();
        node->SetAssetId(key);
        for (auto& s : steps) node->steps.push_back(s);
        owned.push_back(std::move(node));
        return owned.back().get();
    }

    // A fresh engine object over `nodes`, as a new launch makes.
    TutorialSystem* Launch(const std::vector<TutorialNode*>& nodes) {
        // Each call adds another system to the same engine and does not remove the earlier one, so
        // tests that launch twice clear the journal in between.
        auto* system = engine::CreateGameObject("Tutorial")->AddComponent<TutorialSystem>();
        for (TutorialNode* n : nodes) system->nodes.emplace_back(n);
        // Subscribed before Begin(), which already begins the first step. The cast is unchecked,
        // so the nodes launched here must hold nothing but RecordingSteps.
        kept.Add(system->OnStepBegin.Subscribe(
            [](TutorialStep* s) { Journal().push_back(static_cast<RecordingStep*>(s)->label + " event-begin"); }));
        kept.Add(system->OnStepComplete.Subscribe(
            [](TutorialStep* s) { Journal().push_back(static_cast<RecordingStep*>(s)->label + " event-complete"); }));
        system->Begin();
        return system;
    }

    // The fallback text tells "nothing was ever stored" apart from any record that was.
    std::string Stored() const { return store->GetString(TutorialDataController::saveKey, "<none>"); }

    // Nodes outlive the engine's objects, as the asset database's do.
    verdant::test::ScratchDir dir;
    std::vector<std::unique_ptr<TutorialNode>> owned;
    // Declared before the engine, so it is destroyed after the engine that points to it. The
    // optional lets OpenStore() close and replace it in place.
    std::optional<engine::SettingsStore> store;
    engine::Engine engine;
    // Declared last and so released first, before the engine and the systems whose events it
    // listens to.
    engine::SubscriptionList kept;
};

using Lines = std::vector<std::string>;

TEST_F(TutorialSystemTest, AStepThatCompletesInsideItsBeginMovesOnWithinThatCall) {
    auto a1 = Step("a1", true), a2 = Step("a2");
    engine::LogCapture log;
    TutorialSystem* system = Launch({Node("A", {a1, a2})});
    // Since a1 completes inside its begin, a2 begins and is announced while the call for a1 is
    // still running. When that call unwinds, the begin event is raised once more, for the step
    // that is current by then. So a2 is announced twice and a1 not at all, and listeners must cope
    // with both.
    EXPECT_EQ(Journal(),
              (Lines{"a1 begin", "a1 complete", "a1 event-complete", "a2 begin", "a2 event-begin", "a2 event-begin"}));
    std::vector<std::string> stepLines;
    for (const engine::LogLine& line : log.Lines())
        if (line.text.starts_with("Tutorial step ")) stepLines.push_back(line.text);
    // The log has one line for each real begin, which confirms that a2 began once even though its
    // event came twice.
    EXPECT_EQ(stepLines, (Lines{"Tutorial step RecordingStep begins", "Tutorial step RecordingStep completed",
                                "Tutorial step RecordingStep begins"}));
    EXPECT_EQ(system->CurrentStep(), a2.get());
    EXPECT_TRUE(system->shouldUpdate);
    // A frame's update goes to the current step alone: a2 counts one and the completed a1 none.
    system->Update();
    EXPECT_EQ(a2->updates, 1);
    EXPECT_EQ(a1->updates, 0);
}

TEST_F(TutorialSystemTest, NodesAreStoredInTheOrderTheyCompleteAndSkippedAtTheNextLaunch) {
    auto a = Step("a"), b = Step("b"), c = Step("c");
    TutorialNode* nodeA = Node("A", {a});
    TutorialNode* nodeB = Node("B", {b});
    TutorialNode* nodeC = Node("C", {c});
    engine::LogCapture log;
    Launch({nodeA, nodeB, nodeC});
    a->Finish();
    EXPECT_EQ(Stored(), R"({"CompletedNodes":["A"]})");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Node with key: A completed"));
    b->Finish();
    EXPECT_EQ(Stored(), R"({"CompletedNodes":["A","B"]})");
    // The node's completion is logged before the next node's first step begins.
    const auto lines = log.Lines();
    // Each index keeps its last match, so `nextBeginsAt` ends on the begin of c and not on those
    // of a or b. If the completion line is missing, `completedAt` stays at the list's size and the
    // check fails.
    size_t completedAt = lines.size(), nextBeginsAt = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text == "Node with key: B completed") completedAt = i;
        if (lines[i].text == "Tutorial step RecordingStep begins") nextBeginsAt = i;
    }
    EXPECT_LT(completedAt, nextBeginsAt);

    // Reading the file again shows that the record reached the disk and was not just held in
    // memory.
    OpenStore();
    Journal().clear();
    TutorialSystem* again = Launch({nodeA, nodeB, nodeC});
    EXPECT_EQ(again->CurrentStep(), c.get());
    EXPECT_EQ(Journal(), (Lines{"c begin", "c event-begin"}));
}

TEST_F(TutorialSystemTest, AnUnfinishedNodeStartsAgainFromItsFirstStep) {
    auto s1 = Step("s1"), s2 = Step("s2"), s3 = Step("s3");
    TutorialNode* node = Node("A", {s1, s2, s3});
    Launch({node});
    s1->Finish();
    s2->Finish();
    // Two of three steps are done and still nothing is stored: progress is saved by whole nodes,
    // so a restart repeats the steps of an unfinished one.
    EXPECT_EQ(Stored(), "<none>");

    OpenStore();
    Journal().clear();
    TutorialSystem* again = Launch({node});
    EXPECT_EQ(again->stepIndex, 0);
    EXPECT_EQ(again->CurrentStep(), s1.get());
    EXPECT_EQ(Journal(), (Lines{"s1 begin", "s1 event-begin"}));
}

TEST_F(TutorialSystemTest, AStepCompletedOutsideItsTurnDoesNothing) {
    auto s1 = Step("s1"), s2 = Step("s2");
    TutorialSystem* system = Launch({Node("A", {s1, s2})});
    Journal().clear();
    s2->Finish();  // not current: the engine does not listen to it
    EXPECT_EQ(system->CurrentStep(), s1.get());
    // The step's own completion hook still runs, but no "event-complete" line follows and s1 stays
    // current. Completing a step moves the tutorial on only when it is that step's turn.
    EXPECT_EQ(Journal(), (Lines{"s2 complete"}));
}

TEST_F(TutorialSystemTest, EverythingDoneLogsTutorialPassedAndBeginsNothing) {
    {
        // This capture ends with its block, so the "Tutorial passed" looked for further down must
        // come from the second launch.
        engine::LogCapture log;
        TutorialSystem* empty = Launch({});
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Tutorial passed"));
        EXPECT_EQ(empty->CurrentStep(), nullptr);
        EXPECT_FALSE(empty->shouldUpdate);
    }
    auto last = Step("last", true);
    engine::LogCapture log;
    // The only step completes inside its begin, so the node is stored and the tutorial passes
    // before Launch() returns.
    TutorialSystem* system = Launch({Node("A", {last})});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Tutorial passed"));
    EXPECT_EQ(Stored(), R"({"CompletedNodes":["A"]})");
    EXPECT_EQ(system->CurrentStep(), nullptr);
    EXPECT_FALSE(system->shouldUpdate);
    // An update after the end must find no current step and reach nobody.
    system->Update();
    EXPECT_EQ(last->updates, 0);
}

TEST_F(TutorialSystemTest, ResetEmptiesTheRecordButNotTheStoredText) {
    auto a = Step("a"), b = Step("b");
    TutorialSystem* system = Launch({Node("A", {a}), Node("B", {b})});
    a->Finish();
    // Clears the record in memory without saving it, so the stored text still names A and a later
    // launch from this store would skip that node.
    system->dataController->Reset();
    EXPECT_FALSE(system->dataController->HasKey("A"));
    EXPECT_EQ(Stored(), R"({"CompletedNodes":["A"]})");
}

// A stored text that is not the record: the tutorial starts from its
// beginning, the text is kept under a backup key, and the log says so.
TEST_F(TutorialSystemTest, AnUnreadableStoredTutorialIsKeptAsideAndTheTutorialStartsOver) {
    const std::vector<std::string> bad = {
        "{\"CompletedNodes\":[\"A\"",       // cut short
        "[\"A\"]",                          // not an object
        "{\"CompletedNodes\":\"A\"}",       // not an array
        "{\"CompletedNodes\":[\"A\", 3]}",  // not strings
        "{\"Completed\":[\"A\"]}",          // another member
        "",                                 // empty
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        // Starts each case from an empty store, so the single backup found below belongs to this
        // text.
        store->DeleteAll();
        store->SetString(TutorialDataController::saveKey, text);
        auto a = Step("a");
        engine::LogCapture log;
        TutorialSystem* system = Launch({Node("A", {a})});
        EXPECT_EQ(system->CurrentStep(), a.get());
        // Backups share a fixed prefix with a varying end, so they are found by prefix and the
        // full key is then looked for in the log.
        const std::vector<std::string> backups =
            store->KeysStartingWith(std::string(TutorialDataController::saveKey) + ".unreadable.");
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(store->GetString(backups[0]), text);
        bool logged = false;
        for (const engine::LogLine& line : log.Lines())
            logged |= line.level == engine::LogLevel::Error && line.text.find(backups[0]) != std::string::npos &&
                      line.text.find("\"TutorialDataController\"") != std::string::npos;
        EXPECT_TRUE(logged);
        // Completing a node writes a good record under the main key, and the backup must come
        // through that save unchanged.
        a->Finish();
        EXPECT_EQ(Stored(), R"({"CompletedNodes":["A"]})");
        EXPECT_EQ(store->GetString(backups[0]), text);
    }
    // An integer under the key is no record either.
    store->DeleteAll();
    store->SetInt(TutorialDataController::saveKey, 5);
    auto a = Step("a");
    TutorialSystem* system = Launch({Node("A", {a})});
    EXPECT_EQ(system->CurrentStep(), a.get());
    EXPECT_EQ(store->KeysStartingWith(std::string(TutorialDataController::saveKey) + ".unreadable.").size(), 1u);
}

TEST(TutorialNodeData, StepsAreWrittenInlineWithTheirClass) {
    engine::Engine engine;
    engine::AssetDatabase assets;
    engine::DataLoader loader(assets);
    // The second step's class is given by name alone. The loader has to find it among the
    // registered classes, and the test checks it through its type name.
    ASSERT_TRUE(loader.AddAssetFile("tutorial.json", R"({"assets": [
        {"id": "first", "class": "TutorialNode", "steps": [
            {"class": "RecordingStep", "label": "x", "completeAtBegin": true}, {"class": "TestStep3"}]}]})"));
    auto built = loader.BuildContent(engine);
    ASSERT_TRUE(built) << built.Message();
    auto* node = assets.Find<TutorialNode>("first");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->Steps().size(), 2u);
    // Nodes hold their steps as the base class, so the cast proves that the loader built the
    // derived class before its fields are read.
    auto* recording = dynamic_cast<RecordingStep*>(node->Steps()[0].get());
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->label, "x");
    EXPECT_TRUE(recording->completeAtBegin);
    EXPECT_EQ(node->Steps()[1]->GetType().Name(), "TestStep3");
}

TEST(TutorialNodeData, AStepOfAWrongClassIsNamedWithItsPlace) {
    // One faulty step, with the place and the message the loader must report. A message that ends
    // in "..." is compared only up to the dots.
    struct Case {
        const char* step;
        const char* place;
        const char* problem;
    };
    // The place gets as narrow as the fault allows: the step itself when "class" is missing, its
    // "class" member when the name cannot be used, and the misspelt member when the class is fine.
    const Case cases[] = {
        {R"({"label": "x"})", "assets[0].steps[0]",
         "expected \"class\": the name of TutorialStep or a class derived from it"},
        {R"({"class": "NoSuchStep"})", "assets[0].steps[0].class", "unknown class \"NoSuchStep\""},
        {R"({"class": "TutorialNode"})", "assets[0].steps[0].class",
         "class TutorialNode is not TutorialStep nor derived from it"},
        {R"({"class": "TutorialStep"})", "assets[0].steps[0].class", "class TutorialStep is abstract"},
        {R"({"class": "RecordingStep", "lable": "x"})", "assets[0].steps[0].lable", "class RecordingStep has no..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Fresh objects for each case, since every file defines the same asset id "n" and a failed
        // build should not affect the next one.
        engine::Engine engine;
        engine::AssetDatabase assets;
        engine::DataLoader loader(assets);
        const std::string text =
            std::string(R"({"assets": [{"id": "n", "class": "TutorialNode", "steps": [)") + c.step + "]}]}";
        ASSERT_TRUE(loader.AddAssetFile("tutorial.json", text));
        auto built = loader.BuildContent(engine);
        ASSERT_FALSE(built);
        EXPECT_EQ(built.Error().file, "tutorial.json");
        EXPECT_EQ(built.Error().place, c.place);
        // For "class RecordingStep has no...", the last three characters are cut off and the
        // reported problem must start with "class RecordingStep has no". Other messages must match
        // in full.
        const std::string problem = c.problem;
        if (problem.ends_with("..."))
            EXPECT_TRUE(built.Error().problem.starts_with(problem.substr(0, problem.size() - 3)))
                << built.Error().problem;
        else
            EXPECT_EQ(built.Error().problem, problem);
    }
}

}  // namespace
