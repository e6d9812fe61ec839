/*
 * Runs the upgrade shop from arrival to purchase. When the vehicle enters an upgrade zone the dock
 * parks it, and the dock's callback then shows the window and moves the camera; closing the window
 * releases the vehicle and restores the default view. A click goes through Upgrade and
 * CheckOpportunityToBuy to Buy, which changes money and level, refreshes the buttons, reports the
 * purchase, tells the other systems and saves. The same check, without buying, decides which
 * buttons are enabled.
 */
#include "systems/UpgradesSystem.h"

#include <string>

#include "components/PlayerComponent.h"
#include "components/TutorialArrowComponent.h"
#include "components/UpgradeButtonComponent.h"
#include "components/UpgradeComponent.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"
#include "framework/CollisionListener.h"
#include "model/UpgradeConfig.h"
#include "services/Analytics.h"

VERDANT_DEFINE(AnalyticsInfo) { type.Field("Type", &AnalyticsInfo::Type).Field("EventKey", &AnalyticsInfo::EventKey); }

VERDANT_DEFINE(UpgradesSystem) {
    type.Field("upgradeConfigs", &UpgradesSystem::upgradeConfigs)
        .Field("defaultDistance", &UpgradesSystem::defaultDistance)
        .Field("upgradeDistance", &UpgradesSystem::upgradeDistance)
        .Field("defaultRotation", &UpgradesSystem::defaultRotation)
        .Field("upgradeRotation", &UpgradesSystem::upgradeRotation)
        .Field("analyticsInfos", &UpgradesSystem::analyticsInfos)
        .Method("UpdateWindow", &UpgradesSystem::UpdateWindow);
    GameSystem::DescribeCallbacks(type);
}

// A copy has the settings; it parks nothing until it is started itself.
UpgradesSystem::UpgradesSystem(const UpgradesSystem& other)
    : GameSystemWithScreen<UpgradesUIScreen>(other),
      upgradeConfigs(other.upgradeConfigs),
      defaultDistance(other.defaultDistance),
      upgradeDistance(other.upgradeDistance),
      defaultRotation(other.defaultRotation),
      upgradeRotation(other.upgradeRotation),
      analyticsInfos(other.analyticsInfos) {}

// Empty entries are skipped and the first config of the type wins, so a later duplicate has no
// effect. Null means the upgrade is not configured, and it then cannot be bought.
const UpgradeConfig* UpgradesSystem::ConfigFor(EUpgrade type) const {
    for (const engine::Ref<UpgradeConfig>& ref : upgradeConfigs)
        if (const UpgradeConfig* config = ref.Get(); config && config->Type() == type) return config;
    return nullptr;
}

void UpgradesSystem::OnInit() {
    // The dock looks up its camera first, before a trigger can lead to a camera move.
    dock.FindCamera();
    UpdateWindow();
    if (PlayerComponent* vehicle = game->playerComponent.Get())
        if (CollisionListener* listener = vehicle->InteractListener())
            subscriptions.Add(
                listener->TriggerEnterEvent.Subscribe([this](engine::Transform* other) { OpenUpgradesWindow(other); }));
    UpgradesUIScreen* window = screen.Get();
    if (!window) {
        engine::Log::Error("UpgradesSystem: no upgrades window; nothing can be bought");
        return;
    }
    subscriptions.Add(window->OnClickUpgradeAction.Subscribe([this](EUpgrade type) { Upgrade(type); }));
    subscriptions.Add(window->OnClickCloseAction.Subscribe([this] {
        // Clearing the flag lets the next zone entry park the vehicle again.
        parked = false;
        if (TutorialArrowComponent* arrow = game->tutorialArrowComponent.Get()) arrow->SetHiddenByView(false);
        dock.Release(*game, defaultDistance, defaultRotation);
    }));
}

void UpgradesSystem::UpdateWindow() {
    UpgradesUIScreen* window = screen.Get();
    if (!window) return;
    for (const engine::Ref<UpgradeButtonComponent>& ref : window->UpgradeComponents()) {
        UpgradeButtonComponent* c = ref.Get();
        if (!c) continue;
        const UpgradeConfig* config = ConfigFor(c->Type);
        if (!config) {
            engine::Log::Error("UpgradesSystem: no configuration for the upgrade of button {}",
                               c->GetGameObject()->GetName());
            // A button without a config is disabled, and the loop goes on to the others.
            c->SetCanBuyStatus(false);
            continue;
        }
        const int32_t level = player->upgradesData->GetLevel(c->Type);
        // Levels count from 0, so with a MaxLevel of 5 the last one is 4. CheckOpportunityToBuy
        // uses the same bound; change both together, or a button could show as full and still
        // sell.
        const bool isMax = level >= config->MaxLevel() - 1;
        c->SetSlider(level, isMax);
        if (engine::Text* price = c->PriceText.Get()) price->SetText(std::to_string(config->GetPrice(level)));
        if (engine::Text* shown = c->LevelText.Get()) shown->SetText(std::to_string(level));
        if (engine::GameObject* max = c->MaxObject.Get()) max->SetActive(isMax);
        // Passing false asks the question without spending anything.
        c->SetCanBuyStatus(CheckOpportunityToBuy(c->Type, false));
    }
}

void UpgradesSystem::OpenUpgradesWindow(engine::Transform* other) {
    // The trigger reports whatever was entered; objects without an UpgradeComponent are ignored.
    UpgradeComponent* zone = other ? other->GetGameObject()->GetComponent<UpgradeComponent>() : nullptr;
    if (!zone) return;
    // Each of the vehicle's colliders (body, roller) reports its own entry;
    // one visit parks once.
    if (parked || dock.IsParking()) return;
    // Raised after the repeat test, so one visit announces itself once.
    game->actions.PlayerInUpgradeZone();
    const engine::Transform* spot = zone->PlayerPos.Get();
    // The callback sets `parked`; until it runs, IsParking() is what holds back repeated entries.
    // The zone's own transform serves when no parking spot is assigned.
    dock.Park(*game, spot ? *spot : *zone->GetTransform(), [this] {
        parked = true;
        if (TutorialArrowComponent* arrow = game->tutorialArrowComponent.Get()) arrow->SetHiddenByView(true);
        if (UpgradesUIScreen* window = screen.Get()) window->Show();
        SetCameraPosition(upgradeDistance, upgradeRotation);
        // The balance may have changed since the last refresh, so prices and buttons are brought
        // up to date on opening.
        UpdateWindow();
    });
}

void UpgradesSystem::SetCameraPosition(float distance, const engine::Vector3& rotation) {
    dock.SetCameraPosition(distance, rotation);
}

bool UpgradesSystem::CheckOpportunityToBuy(EUpgrade type, bool needBuy) {
    const UpgradeConfig* config = ConfigFor(type);
    if (!config) return false;
    const int32_t level = player->upgradesData->GetLevel(type);
    const int32_t price = config->GetPrice(level);
    // With a MaxLevel of 5, level 3 can still be raised to 4, while level 4 is refused however
    // much money there is.
    const bool canBuy = player->GetMoney() >= price && level < config->MaxLevel() - 1;
    if (canBuy && needBuy) {
        // Money and level are tested in the same call that spends, so a click does not rely on how
        // the button was last drawn.
        Buy(type, price);
        return true;
    }
    return canBuy;
}

void UpgradesSystem::Upgrade(EUpgrade type) { CheckOpportunityToBuy(type, true); }

void UpgradesSystem::Buy(EUpgrade type, int32_t price) {
    // Expects a price already checked against the balance, as CheckOpportunityToBuy does; nothing
    // here tests it again.
    player->SetMoney(player->GetMoney() - price);
    // The level rises before the window, the analytics event and the Upgraded listeners, because
    // they read the new one; PlayerMovementSystem, for instance, recomputes its speed factor from
    // it.
    player->upgradesData->AddLevel(type);
    UpdateWindow();
    SendEvent(type);
    // FactorySpeed does not improve the vehicle, so the vehicle's effect is left out for it.
    if (type != EUpgrade::FactorySpeed)
        if (PlayerComponent* vehicle = game->playerComponent.Get())
            if (engine::ParticleSystemComponent* effect = vehicle->UpgradeEffect()) effect->Play();
    game->actions.Upgraded(type);
    // Saving comes last, so changes that listeners make to the player's data while handling the
    // event are included.
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
}

void UpgradesSystem::SendEvent(EUpgrade type) {
    for (const AnalyticsInfo& info : analyticsInfos) {
        if (info.Type != type) continue;
        // The level has already been raised by Buy and 1 is added on top, so the first purchase,
        // from level 0 to 1, sends the key with the suffix 2.
        Analytics::SendDesignEvent(info.EventKey + std::to_string(player->upgradesData->GetLevel(type) + 1), 0.0f);
        return;
    }
    // Reached when no entry matches the type; the purchase itself still goes through.
    engine::Log::Error("UpgradesSystem: no analytics key for upgrade {}", static_cast<int>(type));
}
