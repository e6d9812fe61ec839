/*
 * Builds the objects a framework test runs on and holds the journal its systems write to. The
 * journal is shared by the whole process, so the fixture clears it on construction to keep tests
 * apart. The installer and the state-changing system both reach Bootstrap through Instance(), so
 * AddBootstrap has to come before they run.
 */
#include "support/FrameworkTestScene.h"

namespace verdant::test {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Note(const engine::Component& who, const char* what) {
    Journal().push_back(who.GetGameObject()->GetName() + "." + what);
}

void TestPlayerDataInstaller::Process() {
    record = std::make_shared<PlayerData>();
    // Only the raw pointer is handed over; `record` keeps the data alive, and a second Process
    // would replace it.
    Bootstrap::Instance()->itemsToInject.emplace_back(record.get());
}

Bootstrap* FrameworkFixture::AddBootstrap(std::vector<GameStateID> launch, bool withPlayer) {
    bootstrap = engine::CreateGameObject("Bootstrap")->AddComponent<Bootstrap>();
    stateInstaller = engine::CreateGameObject("GameStateInstaller")->AddComponent<GameStateInstaller>();
    stateInstaller->useArray = true;
    stateInstaller->gameStatesOrder = std::move(launch);
    if (withPlayer)
        playerInstaller = engine::CreateGameObject("PlayerDataInstaller")->AddComponent<TestPlayerDataInstaller>();
    engine::CreateGameObject("InjectionsInstaller")->AddComponent<InjectionsInstaller>();
    return bootstrap;
}

engine::GameObject* FrameworkFixture::AddState(GameStateID id, const std::string& name, engine::Transform* parent) {
    GameObject* object = engine::CreateGameObject(name, parent);
    object->AddComponent<GameStateComponent>()->id = id;
    return object;
}

void StateChangingSystem::OnStateEnter() {
    Note(*this, "OnStateEnter");
    // The note is written before this check, so later entries still show in the journal though
    // they ask for no change.
    if (once && entered) return;
    entered = true;
    for (GameStateID id : changeTo) Bootstrap::Instance()->ChangeGameState(id);
}

VERDANT_DEFINE(TestPlayerDataInstaller) {}
VERDANT_DEFINE(StateChangingSystem) {}

}  // namespace verdant::test
