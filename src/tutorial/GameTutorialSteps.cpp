/*
 * Defines what starts and ends the game's tutorial steps. Typically OnBegin sends an analytics
 * event, points the arrow and subscribes to a game event whose handler calls Complete, and
 * OnComplete drops the subscription. The purchase step can also complete inside its own begin,
 * when there is nothing left to buy, and the closing step does so each time. Complete may begin
 * the next step before it returns, so a step does its own work before calling it.
 */
#include "tutorial/GameTutorialSteps.h"

#include <algorithm>

#include "components/FactoryComponent.h"
#include "components/LevelComponent.h"
#include "components/MapComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "components/UpgradeComponent.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"
#include "framework/UIManager.h"
#include "engine/log/Log.h"
#include "model/UpgradeConfig.h"
#include "systems/UpgradesSystem.h"
#include "ui/UpgradesUIScreen.h"

VERDANT_DEFINE(FactoryTutorialStep) {
    type.Field("tutorialStartedEventKey", &FactoryTutorialStep::tutorialStartedEventKey)
        .Field("tutorialEventKey", &FactoryTutorialStep::tutorialEventKey);
}
VERDANT_DEFINE(WaitEmptyStackTutorialStep) {}
VERDANT_DEFINE(GrassTutorialStep) { type.Field("tutorialEventKey", &GrassTutorialStep::tutorialEventKey); }
VERDANT_DEFINE(StarsWaitTutorialStep) {}
VERDANT_DEFINE(UpgradesTutorialStep) { type.Field("tutorialEventKey", &UpgradesTutorialStep::tutorialEventKey); }
VERDANT_DEFINE(BuyUpgradeTutorialStep) {
    type.Field("needOpenHolderType", &BuyUpgradeTutorialStep::needOpenHolderType)
        .Field("needBuyUpgradeType", &BuyUpgradeTutorialStep::needBuyUpgradeType)
        .Field("index", &BuyUpgradeTutorialStep::index)
        .Field("moneyCount", &BuyUpgradeTutorialStep::moneyCount)
        .Field("tutorialEventKey", &BuyUpgradeTutorialStep::tutorialEventKey);
    // Any index past the window's hints hides them all.
    engine::FieldRange(type.Info(), "index", 0, 1000);
    // The lower bound of 0 means a grant never takes money away.
    engine::FieldRange(type.Info(), "moneyCount", 0, PlayerData::kMaxMoney);
}
VERDANT_DEFINE(CloseUpgradesTutorialStep) {}
VERDANT_DEFINE(MapTutorialStep) {
    type.Field("tutorialEventKey", &MapTutorialStep::tutorialEventKey)
        .Field("tutorialEndedEventKey", &MapTutorialStep::tutorialEndedEventKey);
}

namespace {
// The transform of the component a record refers to, or null when the reference is empty, which
// PointAt accepts.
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
    // The completion of this step does not hide the arrow, so it keeps the factory as its target
    // until something else moves or hides it.
    PointAt(PlaceOf(game->factoryComponent));
    Listen(game->actions.OnPlayerInFactoryZone, [this] { Complete(); });
}

void WaitEmptyStackTutorialStep::OnBegin() {
    GameData* game = Game();
    PlayerComponent* vehicle = game ? game->playerComponent.Get() : nullptr;
    StackComponent* stack = vehicle ? vehicle->StackComponent() : nullptr;
    if (!stack) return;
    // The handler keeps its own reference and tests it on each call, since the stack may be gone
    // by then. The count is read at the time of the event: a change from 2 to 1 is passed over,
    // one from 1 to 0 completes the step.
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

// Without StopListening the next contact with grass would run Complete again, and HideArrow would
// then take away the arrow of a later step.
void GrassTutorialStep::OnComplete() {
    HideArrow();
    StopListening();
}

void StarsWaitTutorialStep::OnBegin() {
    GameData* game = Game();
    if (!game) return;
    Listen(game->actions.OnStarGiven, [this](int32_t star) {
        // Indices count from 0, so a raise with 0 or 2 is ignored. A star given before this step
        // began is not noticed.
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

// The subscriptions are made before the first point where this method may call Complete, so that
// StopListening finds them all; one added afterwards would outlive the step. The money part comes
// last because it may return early, and the tab, hint and handlers must be in place by then.
void BuyUpgradeTutorialStep::OnBegin() {
    SendEvent(tutorialEventKey);
    upgradesScreen = engine::Ref<UpgradesUIScreen>(UIManager::GetUIScreen<UpgradesUIScreen>());
    UpgradesUIScreen* window = upgradesScreen.Get();
    if (!window) return;
    window->SwitchHolders(needOpenHolderType);
    window->SetTutorialStep(index);
    Listen(window->OnClickUpgradeAction, [this](EUpgrade tapped) {
        if (tapped == needBuyUpgradeType) Complete();
    });
    // Closed before the purchase: the arrow leads back to the pad, and goes
    // again once the vehicle is there.
    Listen(window->OnClickCloseAction, [] {
        if (GameData* game = Game()) PointAt(PlaceOf(game->upgradeComponent));
    });
    if (GameData* game = Game()) Listen(game->actions.OnPlayerInUpgradeZone, [] { HideArrow(); });
    Bootstrap* bootstrap = Bootstrap::Instance();
    PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    if (!player) return;
    // The sum is formed in 64 bits because two int32_t amounts can overflow 32 bits before the
    // clamp bounds them. A balance of 40 and a moneyCount of 100 give 140; a sum above kMaxMoney
    // is cut to it.
    const int64_t granted = static_cast<int64_t>(player->GetMoney()) + moneyCount;
    player->SetMoney(static_cast<int32_t>(std::clamp<int64_t>(granted, 0, PlayerData::kMaxMoney)));

    // A greyed-out button takes no tap, so a hinted upgrade the grant does
    // not pay for (the player bought it before) would hold the tutorial
    // forever: the grant covers its price, and one at its last level has
    // nothing left to teach.
    UpgradesSystem* upgrades = bootstrap->GetSystem<UpgradesSystem>();
    const UpgradeConfig* config = upgrades ? upgrades->ConfigFor(needBuyUpgradeType) : nullptr;
    if (!config) return;
    const int32_t level = player->upgradesData->GetLevel(needBuyUpgradeType);
    // Levels count from 0, so with a MaxLevel() of 5 the last one is 4: level 4 completes the step
    // here, while level 3 goes on to its price.
    if (level >= config->MaxLevel() - 1) {
        engine::Log::Info("Tutorial: the hinted upgrade is at its last level; nothing to buy");
        Complete();
        // The next step may already have begun inside Complete, so nothing more of this one may
        // run.
        return;
    }
    const int32_t price = config->GetPrice(level);
    // The balance is only ever raised here: with a price of 150, a balance of 120 becomes 150 and
    // one of 200 stays.
    if (player->GetMoney() < price) {
        engine::Log::Info("Tutorial: the grant raised to the hinted upgrade's price {}", price);
        player->SetMoney(price);
    }
    // Has to follow both changes of the money, since the buyable look of the buttons is worked out
    // from the balance.
    upgrades->UpdateWindow();
}

void BuyUpgradeTutorialStep::OnComplete() {
    StopListening();
    // The close handler may have pointed the arrow at the pad, so it is hidden here too.
    HideArrow();
}

void CloseUpgradesTutorialStep::OnBegin() {
    if (UpgradesUIScreen* window = UIManager::GetUIScreen<UpgradesUIScreen>()) {
        window->SetTutorialStep(kNoHint);
        window->Hide(true);
    }
    // Runs without a window as well, so the tutorial does not stall. It comes last because the
    // next step may begin inside it, and the hint reset and Hide above would then undo that step's
    // work.
    Complete();
}

void MapTutorialStep::OnBegin() {
    SendEvent(tutorialEventKey);
    GameData* game = Game();
    if (!game) return;
    PointAt(PlaceOf(game->mapComponent));
    Listen(game->actions.OnPlayerInMapZone, [this] { Complete(); });
}

void MapTutorialStep::OnComplete() {
    // Sent on completion, so the ended event goes out when the map zone is reached and not when
    // the step begins.
    SendEvent(tutorialEndedEventKey);
    HideArrow();
    StopListening();
}
