/*
 * Drives a two-state panel through triggers and checks which state it lands in, which clips ran
 * and which triggers are left over. The fixture builds the animator on an inactive object, and its
 * clips write to a shared list that the tests compare. Triggers on an active animator are
 * evaluated inside SetTrigger, so the tests look at results straight away without advancing a
 * frame. The last test needs no scene: it loads transitions from JSON through the type's described
 * field and checks the errors for malformed entries.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Animator.h"

using namespace engine;

namespace {

// The settings panel's controller: Closed --Open--> Opened --Close--> Closed.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        GameObject* go = CreateGameObject("panel");
        go->SetActive(false);  // set up before it wakes, as a loaded scene would be
        animator = go->AddComponent<Animator>();
        animator->SetDefaultState("Closed");
        // The second argument names the clip to play on entering the state, which is looked up
        // among the clips added below.
        animator->AddState("Opened", "PanelOpen");
        animator->AddState("Closed", "PanelClose");
        animator->AddTransition("Closed", "Open", "Opened");
        animator->AddTransition("Opened", "Close", "Closed");
        animator->AddClip("PanelOpen", [this](Animator&) { played.push_back("open"); });
        animator->AddClip("PanelClose", [this](Animator&) { played.push_back("close"); });
        // Waking in the default state plays no clip: the tests expect the first entry in played to
        // come from the first transition, not a leading "close".
        go->SetActive(true);
    }

    Engine engine;
    Animator* animator = nullptr;
    std::vector<std::string> played;
};

// Throws on the first error, like the data loader does.
class ThrowingReader : public FieldReader {
public:
    [[noreturn]] void Fail(const std::string& problem) override { throw std::runtime_error(path + ": " + problem); }
    void PushPath(const std::string& segment) override { path += "/" + segment; }
    // Drops the last segment, so "/[0]/from" becomes "/[0]". Each call must match an earlier
    // PushPath, and a segment must not contain a slash itself.
    void PopPath() override { path.erase(path.rfind('/')); }
    void ResolveLater(const std::string&, const TypeInfo&, std::function<void(Object*)>) override {}
    std::string path;
};

}  // namespace

TEST_F(AnimatorTest, TriggersTakeTransitionsAndPlayTheirStatesClips) {
    engine::SubscriptionList subscriptions;
    EXPECT_EQ(animator->CurrentState(), "Closed");
    std::vector<std::string> entered;
    subscriptions.Add(animator->OnStateEntered.Subscribe([&](const std::string& s) { entered.push_back(s); }));

    animator->SetTrigger("Open");
    animator->SetTrigger("Close");
    EXPECT_EQ(played, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(entered, (std::vector<std::string>{"Opened", "Closed"}));
    EXPECT_EQ(animator->CurrentState(), "Closed");
    // Taking a transition uses its trigger up, otherwise Open would still be waiting after the
    // panel closed and would open it again.
    EXPECT_FALSE(animator->IsTriggerSet("Open"));
}

TEST_F(AnimatorTest, ATriggerNoTransitionTakesWaitsUntilOneDoes) {
    animator->SetTrigger("Close");  // already closed: kept
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(animator->IsTriggerSet("Close"));
    animator->SetTrigger("Open");  // opens, then the waiting Close closes it again
    EXPECT_EQ(played, (std::vector<std::string>{"open", "close"}));
    EXPECT_FALSE(animator->IsTriggerSet("Close"));

    // The panel is closed again here, so Close is kept as before. ResetTrigger withdraws it, which
    // is why the following Open stays in Opened instead of closing straight away.
    animator->SetTrigger("Close");
    animator->ResetTrigger("Close");
    animator->SetTrigger("Open");
    EXPECT_EQ(animator->CurrentState(), "Opened");
}

TEST_F(AnimatorTest, AnInactiveAnimatorEvaluatesWhenItIsActiveAgain) {
    animator->GetGameObject()->SetActive(false);
    animator->SetTrigger("Open");
    EXPECT_TRUE(played.empty());
    animator->GetGameObject()->SetActive(true);
    // The trigger set while inactive was remembered, and waking again adds just the one clip for
    // the state it leads to.
    EXPECT_EQ(played, (std::vector<std::string>{"open"}));
}

TEST_F(AnimatorTest, ClipsCanBeProcessWideByNameAndTheAnimatorsOwnWin) {
    // This registration outlives the fixture while its lambda holds this, so it has to be
    // unregistered before the test ends.
    AnimationClips::Register("Bounce",
                             [this](Animator& a) { played.push_back("shared " + a.GetGameObject()->GetName()); });
    animator->AddState("Bouncing", "Bounce");
    animator->AddTransition("", "Poke", "Bouncing");  // from any state
    animator->SetTrigger("Poke");
    animator->AddClip("Bounce", [this](Animator&) { played.push_back("own"); });
    // The any-state transition also applies from Bouncing itself, so the second Poke enters the
    // state again and now finds the animator's own clip first.
    animator->SetTrigger("Poke");
    AnimationClips::Unregister("Bounce");
    animator->Play("Closed");  // a direct jump plays the state's clip too
    EXPECT_EQ(played, (std::vector<std::string>{"shared panel", "own", "close"}));
    EXPECT_EQ(AnimationClips::Find("Bounce"), nullptr);
}

TEST_F(AnimatorTest, AClipSettingTriggersChainsAndALoopIsCutOffAndLogged) {
    // Replaces the fixture's PanelOpen clip, so "open" is not recorded. Open enters Opened, its
    // clip sets Close, and the panel is back in Closed with only "close" played.
    animator->AddClip("PanelOpen", [](Animator& a) { a.SetTrigger("Close"); });  // auto-closing panel
    animator->SetTrigger("Open");
    EXPECT_EQ(animator->CurrentState(), "Closed");
    EXPECT_EQ(played, (std::vector<std::string>{"close"}));

    // Spinning is never passed to AddState; being a transition's target is enough, and the clip
    // under the state's own name is played. That clip sets Spin again, which re-enters Spinning
    // without end unless the animator stops it.
    animator->AddTransition("", "Spin", "Spinning");
    animator->AddClip("Spinning", [](Animator& a) { a.SetTrigger("Spin"); });
    LogCapture log;
    animator->SetTrigger("Spin");
    EXPECT_EQ(animator->CurrentState(), "Spinning");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "loop"));
    EXPECT_FALSE(animator->IsTriggerSet("Spin"));  // the runaway trigger is dropped
    animator->SetTrigger("Open");
    EXPECT_EQ(animator->CurrentState(), "Spinning");  // no transition from Spinning on Open
}

TEST(AnimatorData, StatesAndTransitionsReadFromDataAndBadInputIsNamed) {
    const TypeInfo& type = Animator::StaticType();
    Animator animator;
    ThrowingReader reader;
    // The second entry leaves out "from", which loads as the empty string, the same value that
    // means any state in AddTransition.
    const auto transitions = nlohmann::json::parse(R"([{"from": "Closed", "trigger": "Open", "to": "Opened"},
                                                      {"trigger": "Reset", "to": "Closed"}])");
    type.FindField("transitions")->load(type.Self(&animator), transitions, reader);
    const auto saved = type.FindField("transitions")->save(type.Self(&animator));
    EXPECT_EQ(saved[1]["from"], "");
    EXPECT_EQ(saved[1]["trigger"], "Reset");

    // Each message is a piece that the error must contain, so a failure has to point at the entry
    // and, where there is one, the member.
    struct Bad {
        const char* json;
        const char* message;
    } bad[] = {
        {R"([{"from": "A", "trigger": "T", "too": "B"}])", "/[0]/too: unknown member \"too\""},
        {R"([{"from": 3}])", "/[0]/from"},
        {R"([["A", "T", "B"]])", "[0]"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.json);
        try {
            type.FindField("transitions")->load(type.Self(&animator), nlohmann::json::parse(b.json), reader);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
        // A throw can leave segments behind in path, and the next case would then report its error
        // below the previous one's.
        reader.path.clear();
    }
}
