#include "framework/InjectionsInstaller.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FrameworkTestScene.h"
#include "framework/GameSystemWithScreen.h"

using namespace framework_test;

namespace framework_test {

// Stands in for a UI screen class.
class StubScreen : public engine::Component {
    VERDANT_OBJECT(StubScreen, engine::Component)
};
VERDANT_DEFINE(StubScreen) {}

// Registers its screen for injection during its own start-up, before
// Bootstrap's (as the UI manager does).
class StubScreenRegistrar : public engine::Component {
    VERDANT_OBJECT(StubScreenRegistrar, engine::Component)
    void Start() override { Bootstrap::Instance()->itemsToInject.emplace_back(GetComponent<StubScreen>()); }
};
VERDANT_DEFINE(StubScreenRegistrar) {}

class TuningConfig : public engine::Asset {
    VERDANT_OBJECT(TuningConfig, engine::Asset)
};
VERDANT_DEFINE(TuningConfig) {}

class SpecialTuningConfig : public TuningConfig {
    VERDANT_OBJECT(SpecialTuningConfig, TuningConfig)
};
VERDANT_DEFINE(SpecialTuningConfig) {}

class ScreenSystem : public GameSystemWithScreen<StubScreen> {
    VERDANT_OBJECT(ScreenSystem, GameSystemWithScreen<StubScreen>)
    StubScreen* Screen() const { return screen.Get(); }
    PlayerData* Player() const { return player.Get(); }
    GameConfig* Config() const { return config.Get(); }
    GameData* Game() const { return game.Get(); }
};
VERDANT_DEFINE(ScreenSystem) {}

// A base that keeps one field to itself.
class SecretiveSystem : public GameSystem {
    VERDANT_OBJECT(SecretiveSystem, GameSystem)
    TuningConfig* Hidden() const { return hidden.Get(); }

private:
    engine::Ref<TuningConfig> hidden;
};
VERDANT_DEFINE(SecretiveSystem) { type.Field("hidden", &SecretiveSystem::hidden, /*isPrivate=*/true); }

class TuningSystem : public SecretiveSystem {
    VERDANT_OBJECT(TuningSystem, SecretiveSystem)
    engine::Ref<TuningConfig> tuning;
    engine::Ref<TuningConfig> tuningAgain;
    engine::Ref<SpecialTuningConfig> special;
    std::vector<engine::Ref<TuningConfig>> tuningList;
    int plain = 4;

private:
    // Private, but declared by the concrete class itself.
    engine::Ref<TuningConfig> own;

public:
    TuningConfig* Own() const { return own.Get(); }
};
VERDANT_DEFINE(TuningSystem) {
    type.Field("tuning", &TuningSystem::tuning)
        .Field("tuningAgain", &TuningSystem::tuningAgain)
        .Field("special", &TuningSystem::special)
        .Field("tuningList", &TuningSystem::tuningList)
        .Field("plain", &TuningSystem::plain)
        .Field("own", &TuningSystem::own, /*isPrivate=*/true);
}

// Not a system: never injected into.
class Bystander : public engine::Component {
    VERDANT_OBJECT(Bystander, engine::Component)
    engine::Ref<GameData> game;
};
VERDANT_DEFINE(Bystander) { type.Field("game", &Bystander::game); }

}  // namespace framework_test

namespace {

struct InjectionsInstallerTest : FrameworkFixture {
    std::vector<engine::Ref<engine::Object>> Items(std::initializer_list<engine::Object*> objects) {
        std::vector<engine::Ref<engine::Object>> out;
        for (engine::Object* o : objects) out.emplace_back(o);
        return out;
    }

    TuningConfig plainTuning;
    SpecialTuningConfig specialTuning;
    TuningConfig sceneTuning;
};

TEST_F(InjectionsInstallerTest, StartUpFillsRecordsAndTheScreen) {
    GameConfig config;
    AddBootstrap({GameStateID::Game})->config = &config;
    GameObject* ui = engine::CreateGameObject("HUD");
    auto* screen = ui->AddComponent<StubScreen>();
    ui->AddComponent<StubScreenRegistrar>();
    auto* system = AddSystem<ScreenSystem>(AddState(GameStateID::Game, "GameState"), "money");
    auto* bystander = engine::CreateGameObject("bystander")->AddComponent<Bystander>();
    Step();

    ASSERT_FALSE(bootstrap->HasFailed()) << bootstrap->FailureMessage();
    EXPECT_EQ(system->Screen(), screen);
    EXPECT_EQ(system->Player(), bootstrap->GetPlayerData());
    EXPECT_NE(system->Player(), nullptr);
    EXPECT_EQ(system->Game(), bootstrap->GetGameData());
    EXPECT_NE(system->Game(), nullptr);
    EXPECT_EQ(system->Config(), &config);
    EXPECT_EQ(bystander->game, nullptr);
}

TEST_F(InjectionsInstallerTest, AdditionalInjectionReplacesWhatTheSceneSet) {
    AddBootstrap({GameStateID::Game});
    auto* system = AddSystem<TuningSystem>(AddState(GameStateID::Game, "GameState"), "tuning");
    system->tuning = &sceneTuning;
    engine::CreateGameObject("more")->AddComponent<InjectionsInstaller>()->additionalInjections = {&plainTuning};
    Step();

    EXPECT_EQ(system->tuning.Get(), &plainTuning);
}

TEST_F(InjectionsInstallerTest, LastFittingObjectWinsAndEqualTypesGetTheSameObject) {
    auto* system = AddSystem<TuningSystem>(engine::CreateGameObject("state"), "tuning");
    const std::vector<engine::Ref<GameSystem>> systems{system};

    InjectionsInstaller::Inject(systems, Items({&plainTuning, &specialTuning}));
    EXPECT_EQ(system->tuning.Get(), &specialTuning);
    EXPECT_EQ(system->tuningAgain.Get(), &specialTuning);
    EXPECT_EQ(system->special.Get(), &specialTuning);

    InjectionsInstaller::Inject(systems, Items({&specialTuning, &plainTuning}));
    EXPECT_EQ(system->tuning.Get(), &plainTuning);
    EXPECT_EQ(system->tuningAgain.Get(), &plainTuning);
    EXPECT_EQ(system->special.Get(), &specialTuning) << "a base-class object does not fit a subclass field";
}

TEST_F(InjectionsInstallerTest, PrivateFieldsOfABaseAreNotInherited) {
    auto* derived = AddSystem<TuningSystem>(engine::CreateGameObject("state"), "derived");
    auto* base = AddSystem<SecretiveSystem>(engine::CreateGameObject("other"), "base");

    InjectionsInstaller::Inject({derived, base}, Items({&plainTuning}));
    EXPECT_EQ(derived->Own(), &plainTuning) << "the concrete class's own private field";
    EXPECT_EQ(derived->Hidden(), nullptr);
    EXPECT_EQ(base->Hidden(), &plainTuning);
}

TEST_F(InjectionsInstallerTest, EmptyInjectionsTouchNothing) {
    auto* system = AddSystem<ScreenSystem>(engine::CreateGameObject("state"), "money");
    auto* tuning = AddSystem<TuningSystem>(engine::CreateGameObject("other"), "tuning");
    tuning->tuning = &sceneTuning;
    const std::vector<engine::Ref<GameSystem>> systems{system, tuning};

    InjectionsInstaller::Inject(systems, {});
    InjectionsInstaller::Inject({}, Items({&plainTuning}));
    EXPECT_EQ(tuning->tuning.Get(), &sceneTuning);
    EXPECT_EQ(system->Game(), nullptr);
}

TEST_F(InjectionsInstallerTest, ListsValuesAndUnfittingFieldsAreLeftAlone) {
    auto* system = AddSystem<TuningSystem>(engine::CreateGameObject("state"), "tuning");
    system->tuningList = {&sceneTuning};
    system->special = &specialTuning;

    GameData record;
    InjectionsInstaller::Inject({system}, Items({&record, &plainTuning}));
    EXPECT_EQ(system->tuning.Get(), &plainTuning);
    EXPECT_EQ(system->special.Get(), &specialTuning);
    EXPECT_EQ(system->tuningList, std::vector<engine::Ref<TuningConfig>>{&sceneTuning});
    EXPECT_EQ(system->plain, 4);
}

}  // namespace
