#include "tutorial/GameTutorialSteps.h"

#include "components/FactoryComponent.h"
#include "components/LevelComponent.h"
#include "components/MapComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "components/UpgradeComponent.h"
#include "engine/types/FieldReaders.h"
#include "framework/GameData.h"

VERDANT_DEFINE(FactoryTutorialStep) {
    type.Field("tutorialStartedEventKey", &FactoryTutorialStep::tutorialStartedEventKey)
        .Field("tutorialEventKey", &FactoryTutorialStep::tutorialEventKey);
}
VERDANT_DEFINE(WaitEmptyStackTutorialStep) {}
VERDANT_DEFINE(GrassTutorialStep) { type.Field("tutorialEventKey", &GrassTutorialStep::tutorialEventKey); }
VERDANT_DEFINE(StarsWaitTutorialStep) {}
VERDANT_DEFINE(UpgradesTutorialStep) { type.Field("tutorialEventKey", &UpgradesTutorialStep::tutorialEventKey); }
VERDANT_DEFINE(MapTutorialStep) {
    type.Field("tutorialEventKey", &MapTutorialStep::tutorialEventKey)
        .Field("tutorialEndedEventKey", &MapTutorialStep::tutorialEndedEventKey);
}

namespace {
template <class C>
engine::Transform* PlaceOf(const engine::Ref<C>& component) {
    C* c = component.Get();
    return c ? c->GetTransform() : nullptr;
}
}  // namespace

void FactoryTutorialStep::OnBegin() {
    SendEvent(tutorialStartedEventKey);
    SendEvent(tutorialEventKey);
    GameData* game = Game();
    if (!game) return;
    PointAt(PlaceOf(game->factoryComponent));
    Listen(game->actions.OnPlayerInFactoryZone, [this] { Complete(); });
}

void WaitEmptyStackTutorialStep::OnBegin() {
    GameData* game = Game();
    PlayerComponent* vehicle = game ? game->playerComponent.Get() : nullptr;
    StackComponent* stack = vehicle ? vehicle->StackComponent() : nullptr;
    if (!stack) return;
    Listen(stack->OnStackChanged, [this, stack = engine::Ref<StackComponent>(stack)] {
        if (stack && stack->ItemsCount() == 0) Complete();
    });
}

void GrassTutorialStep::OnBegin() {
    SendEvent(tutorialEventKey);
    GameData* game = Game();
    if (!game) return;
    PointAt(PlaceOf(game->levelComponent));
    Listen(game->actions.OnGrassInteract, [this] { Complete(); });
}

void GrassTutorialStep::OnComplete() {
    HideArrow();
    StopListening();
}

void StarsWaitTutorialStep::OnBegin() {
    GameData* game = Game();
    if (!game) return;
    Listen(game->actions.OnStarGiven, [this](int32_t star) {
        if (star == 1) Complete();
    });
}

void UpgradesTutorialStep::OnBegin() {
    SendEvent(tutorialEventKey);
    GameData* game = Game();
    if (!game) return;
    PointAt(PlaceOf(game->upgradeComponent));
    Listen(game->actions.OnPlayerInUpgradeZone, [this] { Complete(); });
}

void UpgradesTutorialStep::OnComplete() {
    HideArrow();
    StopListening();
}

void MapTutorialStep::OnBegin() {
    SendEvent(tutorialEventKey);
    GameData* game = Game();
    if (!game) return;
    PointAt(PlaceOf(game->mapComponent));
    Listen(game->actions.OnPlayerInMapZone, [this] { Complete(); });
}

void MapTutorialStep::OnComplete() {
    SendEvent(tutorialEndedEventKey);
    HideArrow();
    StopListening();
}
