/*
 * Checks how the FacebookSingleton component drives a social SDK at launch and how it reacts when
 * the SDK hides the game. A scripted SDK is installed before the component is created, and one
 * engine frame is run before the calls it received are counted. The last test exercises
 * LocalSocialSdk directly, without the engine.
 */
#include "services/FacebookSingleton.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Time.h"
#include "engine/log/LogCapture.h"
#include "engine/scene/GameObject.h"

namespace {

// An SDK whose answers the test sets; it notes what it was asked to do.
class ScriptedSdk final : public SocialSdk {
public:
    bool initialized = false;
    bool initSucceeds = true;
    int inits = 0;
    int activations = 0;
    HideGame hideGame;

    [[nodiscard]] bool IsInitialized() const override { return initialized; }
    // The completion callback carries no result, so the initialized flag is set before it runs and
    // the receiver can ask for it. The hide callback is kept for the test to call later.
    void Init(InitComplete onInitComplete, HideGame onHideGame) override {
        ++inits;
        hideGame = std::move(onHideGame);
        initialized = initSucceeds;
        onInitComplete();
    }
    void ActivateApp() override { ++activations; }
};

class FacebookSingletonTest : public testing::Test {
protected:
    FacebookSingletonTest() {
        auto owned = std::make_unique<ScriptedSdk>();
        // Ownership moves to FacebookSingleton on the next line; this plain pointer lets the test
        // go on scripting the SDK.
        sdk = owned.get();
        FacebookSingleton::SetSdk(std::move(owned));
    }
    ~FacebookSingletonTest() override {
        FacebookSingleton::SetSdk(nullptr);
        // The time scale is global and would carry over into later tests if left frozen.
        engine::Time::SetTimeScale(1.0f);
    }

    void Launch() {
        engine::CreateGameObject("Social Network")->AddComponent<FacebookSingleton>();
        engine.Frame(0.02f);
    }

    engine::Engine engine;
    ScriptedSdk* sdk = nullptr;
};

TEST_F(FacebookSingletonTest, AnSdkAlreadyInitializedIsOnlyActivated) {
    sdk->initialized = true;
    Launch();
    EXPECT_EQ(sdk->inits, 0);
    EXPECT_EQ(sdk->activations, 1);
}

TEST_F(FacebookSingletonTest, AFreshSdkIsInitializedThenActivated) {
    Launch();
    EXPECT_EQ(sdk->inits, 1);
    EXPECT_EQ(sdk->activations, 1);
}

TEST_F(FacebookSingletonTest, AFailedInitializationIsLoggedAndNothingIsActivatedOrRetried) {
    sdk->initSucceeds = false;
    engine::LogCapture log;
    Launch();
    // A second frame gives a retry the chance to show up in the counts.
    engine.Frame(0.02f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to Initialize the Facebook SDK"));
    EXPECT_EQ(sdk->inits, 1);
    EXPECT_EQ(sdk->activations, 0);
}

TEST_F(FacebookSingletonTest, HidingTheGameFreezesTimeAndShowingItRestoresNormalSpeed) {
    Launch();
    ASSERT_TRUE(sdk->hideGame);
    engine::Time::SetTimeScale(0.5f);
    // The argument tells whether the game is shown: false freezes time, true sets it running.
    sdk->hideGame(false);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    sdk->hideGame(true);
    // 1, not the 0.5 set before it was hidden.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST(LocalSocialSdk, SucceedsAndCountsActivations) {
    LocalSocialSdk sdk;
    bool completed = false;
    // The flag is read inside the callback, so this passes only if the SDK counts as initialized
    // before it reports completion.
    sdk.Init([&] { completed = sdk.IsInitialized(); }, {});
    EXPECT_TRUE(completed);
    sdk.ActivateApp();
    EXPECT_EQ(sdk.Activations(), 1);
}

}  // namespace
