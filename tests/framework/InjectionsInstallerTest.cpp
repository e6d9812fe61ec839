/*
 * Checks how the fields of game systems are filled with shared objects by type. An injection pass
 * takes a list of systems and a list of objects and sets the registered reference fields that an
 * object fits; two tests reach it through a whole start-up with Bootstrap, the others call Inject
 * directly. The small classes at the top build the cases that matter: a subclass, a private field
 * in a base, a list, a plain value and a component that is no system.
 */
#include "engine/types/FieldReaders.h"
#include "framework/InjectionsInstaller.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/FrameworkTestScene.h"
#include "framework/GameSystemWithScreen.h"

using namespace verdant::test;

namespace verdant::test {

// Stands in for a UI screen class.
class InjectedStubScreen : public engine::Component {
    VERDANT_OBJECT(InjectedStubScreen, engine::Component)
};
VERDANT_DEFINE(InjectedStubScreen) {}

// Registers its screen for injection during its own start-up, before
// Bootstrap's (as the UI manager does).
class InjectedScreenRegistrar : public engine::Component {
    VERDANT_OBJECT(InjectedScreenRegistrar, engine::Component)
    void Start() override { Bootstrap::Instance()->itemsToInject.emplace_back(GetComponent<InjectedStubScreen>()); }
};
VERDANT_DEFINE(InjectedScreenRegistrar) {}

class InjectedTuningConfig : public engine::Asset {
    VERDANT_OBJECT(InjectedTuningConfig, engine::Asset)
};
VERDANT_DEFINE(InjectedTuningConfig) {}

// A subclass of the tuning config, so it fits fields of both types, while an object of the base
// class fits only fields of its own type.
class InjectedSpecialConfig : public InjectedTuningConfig {
    VERDANT_OBJECT(InjectedSpecialConfig, InjectedTuningConfig)
};
VERDANT_DEFINE(InjectedSpecialConfig) {}

// Declares no field of its own: the accessors expose inherited ones, so the test can see what the
// injection put there.
class InjectedScreenSystem : public GameSystemWithScreen<InjectedStubScreen> {
    VERDANT_OBJECT(InjectedScreenSystem, GameSystemWithScreen<InjectedStubScreen>)
    InjectedStubScreen* Screen() const { return screen.Get(); }
    PlayerData* Player() const { return player.Get(); }
    GameConfig* Config() const { return config.Get(); }
    GameData* Game() const { return game.Get(); }
};
VERDANT_DEFINE(InjectedScreenSystem) {}

// A base that keeps one field to itself.
class InjectedSecretiveSystem : public GameSystem {
    VERDANT_OBJECT(InjectedSecretiveSystem, GameSystem)
    InjectedTuningConfig* Hidden() const { return hidden.Get(); }

private:
    engine::Ref<InjectedTuningConfig> hidden;
};
// C++ access control cannot be read at run time, so the registration has to flag the field as
// private; the flag is what carries that fact to the installer.
VERDANT_DEFINE(InjectedSecretiveSystem) { type.Field("hidden", &InjectedSecretiveSystem::hidden, /*isPrivate=*/true); }

class InjectedTuningSystem : public InjectedSecretiveSystem {
    VERDANT_OBJECT(InjectedTuningSystem, InjectedSecretiveSystem)
    engine::Ref<InjectedTuningConfig> tuning;
    // Same type as tuning, to show that one object may fill several fields of a system.
    engine::Ref<InjectedTuningConfig> tuningAgain;
    engine::Ref<InjectedSpecialConfig> special;
    std::vector<engine::Ref<InjectedTuningConfig>> tuningList;
    // Not a reference, so injection must leave the 4 in place.
    int plain = 4;

private:
    // Private, but declared by the concrete class itself.
    engine::Ref<InjectedTuningConfig> own;

public:
    InjectedTuningConfig* Own() const { return own.Get(); }
};
VERDANT_DEFINE(InjectedTuningSystem) {
    type.Field("tuning", &InjectedTuningSystem::tuning)
        .Field("tuningAgain", &InjectedTuningSystem::tuningAgain)
        .Field("special", &InjectedTuningSystem::special)
        .Field("tuningList", &InjectedTuningSystem::tuningList)
        .Field("plain", &InjectedTuningSystem::plain)
        .Field("own", &InjectedTuningSystem::own, /*isPrivate=*/true);
}

// Not a system: never injected into.
class InjectionBystander : public engine::Component {
    VERDANT_OBJECT(InjectionBystander, engine::Component)
    engine::Ref<GameData> game;
};
VERDANT_DEFINE(InjectionBystander) { type.Field("game", &InjectionBystander::game); }

}  // namespace verdant::test

namespace {

struct InjectionsInstallerTest : FrameworkFixture {
    // Wraps raw pointers as the references Inject takes. The order is kept, and it decides which
    // object wins.
    std::vector<engine::Ref<engine::Object>> Items(std::initializer_list<engine::Object*> objects) {
        std::vector<engine::Ref<engine::Object>> out;
        for (engine::Object* o : objects) out.emplace_back(o);
        return out;
    }

    InjectedTuningConfig plainTuning;
    InjectedSpecialConfig specialTuning;
    InjectedTuningConfig sceneTuning;
};

TEST_F(InjectionsInstallerTest, StartUpFillsRecordsAndTheScreen) {
    GameConfig config;
    AddBootstrap({GameStateID::Game})->config = &config;
    GameObject* ui = engine::CreateGameObject("HUD");
    auto* screen = ui->AddComponent<InjectedStubScreen>();
    ui->AddComponent<InjectedScreenRegistrar>();
    auto* system = AddSystem<InjectedScreenSystem>(AddState(GameStateID::Game, "GameState"), "money");
    auto* bystander = engine::CreateGameObject("bystander")->AddComponent<InjectionBystander>();
    Step();

    ASSERT_FALSE(bootstrap->HasFailed()) << bootstrap->FailureMessage();
    EXPECT_EQ(system->Screen(), screen);
    EXPECT_EQ(system->Player(), bootstrap->GetPlayerData());
    EXPECT_NE(system->Player(), nullptr);
    EXPECT_EQ(system->Game(), bootstrap->GetGameData());
    EXPECT_NE(system->Game(), nullptr);
    EXPECT_EQ(system->Config(), &config);
    // The bystander has a GameData field that the record would fit, yet it stays null because the
    // component is not a GameSystem.
    EXPECT_EQ(bystander->game, nullptr);
}

TEST_F(InjectionsInstallerTest, AdditionalInjectionReplacesWhatTheSceneSet) {
    AddBootstrap({GameStateID::Game});
    auto* system = AddSystem<InjectedTuningSystem>(AddState(GameStateID::Game, "GameState"), "tuning");
    system->tuning = &sceneTuning;
    // An installer on an object of its own contributes to the same start-up. Its object overwrites
    // the value set by the scene; injection does not stop at fields that are null.
    engine::CreateGameObject("more")->AddComponent<InjectionsInstaller>()->additionalInjections = {&plainTuning};
    Step();

    EXPECT_EQ(system->tuning.Get(), &plainTuning);
}

TEST_F(InjectionsInstallerTest, LastFittingObjectWinsAndEqualTypesGetTheSameObject) {
    auto* system = AddSystem<InjectedTuningSystem>(engine::CreateGameObject("state"), "tuning");
    const std::vector<engine::Ref<GameSystem>> systems{system};

    // Both objects fit the tuning fields, and the later one, specialTuning, replaces the earlier.
    InjectionsInstaller::Inject(systems, Items({&plainTuning, &specialTuning}));
    EXPECT_EQ(system->tuning.Get(), &specialTuning);
    EXPECT_EQ(system->tuningAgain.Get(), &specialTuning);
    EXPECT_EQ(system->special.Get(), &specialTuning);

    // With the order reversed plainTuning wins the tuning fields, while special gets
    // specialTuning, the one object here that fits it.
    InjectionsInstaller::Inject(systems, Items({&specialTuning, &plainTuning}));
    EXPECT_EQ(system->tuning.Get(), &plainTuning);
    EXPECT_EQ(system->tuningAgain.Get(), &plainTuning);
    EXPECT_EQ(system->special.Get(), &specialTuning) << "a base-class object does not fit a subclass field";
}

TEST_F(InjectionsInstallerTest, PrivateFieldsOfABaseAreNotInherited) {
    auto* derived = AddSystem<InjectedTuningSystem>(engine::CreateGameObject("state"), "derived");
    auto* base = AddSystem<InjectedSecretiveSystem>(engine::CreateGameObject("other"), "base");

    // The same hidden field gives two results: null in derived, where it belongs to a base class,
    // and set in base, whose concrete class declares it.
    InjectionsInstaller::Inject({derived, base}, Items({&plainTuning}));
    EXPECT_EQ(derived->Own(), &plainTuning) << "the concrete class's own private field";
    EXPECT_EQ(derived->Hidden(), nullptr);
    EXPECT_EQ(base->Hidden(), &plainTuning);
}

TEST_F(InjectionsInstallerTest, EmptyInjectionsTouchNothing) {
    auto* system = AddSystem<InjectedScreenSystem>(engine::CreateGameObject("state"), "money");
    auto* tuning = AddSystem<InjectedTuningSystem>(engine::CreateGameObject("other"), "tuning");
    tuning->tuning = &sceneTuning;
    const std::vector<engine::Ref<GameSystem>> systems{system, tuning};

    InjectionsInstaller::Inject(systems, {});
    // An empty list of systems is as valid as an empty list of objects; neither call touches a
    // field.
    InjectionsInstaller::Inject({}, Items({&plainTuning}));
    EXPECT_EQ(tuning->tuning.Get(), &sceneTuning);
    EXPECT_EQ(system->Game(), nullptr);
}

TEST_F(InjectionsInstallerTest, ListsValuesAndUnfittingFieldsAreLeftAlone) {
    auto* system = AddSystem<InjectedTuningSystem>(engine::CreateGameObject("state"), "tuning");
    system->tuningList = {&sceneTuning};
    system->special = &specialTuning;

    GameData record;
    // plainTuning fits tuning but not special, so special must keep its old object instead of
    // being cleared.
    InjectionsInstaller::Inject({system}, Items({&record, &plainTuning}));
    EXPECT_EQ(system->tuning.Get(), &plainTuning);
    EXPECT_EQ(system->special.Get(), &specialTuning);
    // A vector of references does not count as a reference field, although its elements have a
    // fitting type.
    EXPECT_EQ(system->tuningList, std::vector<engine::Ref<InjectedTuningConfig>>{&sceneTuning});
    EXPECT_EQ(system->plain, 4);
}

}  // namespace
