#include "app/AutoplayUpgrades.h"

#include <string>

#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "components/UpgradeButtonComponent.h"
#include "components/UpgradeComponent.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"
#include "model/UpgradeConfig.h"
#include "systems/UpgradesSystem.h"
#include "ui/UpgradesUIScreen.h"

namespace {

constexpr EUpgrade kKinds[] = {EUpgrade::PlayerSpeed, EUpgrade::PlayerStack, EUpgrade::CylinderSize,
                               EUpgrade::CylinderPower, EUpgrade::FactorySpeed};

const char* KindName(EUpgrade type) {
    switch (type) {
        case EUpgrade::PlayerSpeed:
            return "speed";
        case EUpgrade::PlayerStack:
            return "capacity";
        case EUpgrade::CylinderSize:
            return "roller size";
        case EUpgrade::CylinderPower:
            return "roller power";
        case EUpgrade::FactorySpeed:
            return "factory speed";
    }
    return "?";
}

UpgradesSystem* System() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    return bootstrap ? static_cast<UpgradesSystem*>(bootstrap->FindSystem(UpgradesSystem::StaticType())) : nullptr;
}

int32_t Money() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    const PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    return player ? player->GetMoney() : 0;
}

int32_t LevelOf(EUpgrade type) {
    Bootstrap* bootstrap = Bootstrap::Instance();
    PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    return player ? player->upgradesData->GetLevel(type) : 0;
}

UpgradeButtonComponent* ButtonOf(const UpgradesUIScreen& window, EUpgrade type) {
    for (const auto& ref : window.UpgradeComponents())
        if (ref && ref->Type == type) return ref.Get();
    return nullptr;
}

// The tab whose page holds the button.
const UpgradeHolder* HolderOf(const UpgradesUIScreen& window, const UpgradeButtonComponent& button) {
    for (const UpgradeHolder& h : window.holders)
        if (h.Object && button.GetTransform()->IsChildOf(*h.Object->GetTransform())) return &h;
    return nullptr;
}

}  // namespace

float BuyUpgradesGoal::Weight(EUpgrade type) {
    switch (type) {
        case EUpgrade::PlayerStack:
            return 1.0f;
        case EUpgrade::PlayerSpeed:
            return 0.9f;
        case EUpgrade::CylinderSize:
            return 0.7f;
        case EUpgrade::FactorySpeed:
            return 0.6f;
        case EUpgrade::CylinderPower:
            return 0.5f;
    }
    return 0.0f;
}

bool BuyUpgradesGoal::Best(const UpgradesSystem& system, int32_t money, bool affordable, EUpgrade& best) {
    float bestScore = 0.0f;
    bool found = false;
    for (EUpgrade type : kKinds) {
        const UpgradeConfig* config = system.ConfigFor(type);
        if (!config) continue;
        const int32_t level = LevelOf(type);
        if (level >= config->MaxLevel() - 1) continue;
        const int32_t price = config->GetPrice(level);
        if (affordable && price > money) continue;
        const float score = Weight(type) / static_cast<float>(price > 1 ? price : 1);
        if (!found || score > bestScore) {
            best = type;
            bestScore = score;
            found = true;
        }
    }
    return found;
}

UpgradesUIScreen* BuyUpgradesGoal::Window(const AutoplayView&) {
    if (!window) window = engine::Ref<UpgradesUIScreen>(engine::FindObjectOfType<UpgradesUIScreen>());
    return window.Get();
}

bool BuyUpgradesGoal::IsActive(const AutoplayView& view) {
    UpgradesUIScreen* shop = Window(view);
    UpgradesSystem* system = System();
    if (!shop || !system || !view.game || !view.vehicle) return false;
    if (shop->IsOpen()) {
        if (!shopping) {
            shopping = true;
            going = false;
            waitFrames = kSettleFrames;
            ++visits;
        }
        return true;
    }
    shopping = false;
    // Parked and waiting for the window.
    if (system->IsParked() || system->Dock().IsParking()) return true;
    if (!view.game->canMove) return false;
    if (!going) {
        // Only with an empty vehicle: it is on its way to the factory then.
        const StackComponent* carried = view.vehicle->StackComponent();
        EUpgrade best;
        if (carried && carried->ItemsCount() == 0 && Best(*system, Money(), false, best) &&
            system->CheckOpportunityToBuy(best, false))
            going = true;
    }
    return going;
}

AutoplayAction BuyUpgradesGoal::Step(const AutoplayView& view) {
    AutoplayAction action;
    UpgradesUIScreen* shop = Window(view);
    UpgradesSystem* system = System();
    if (!shopping) {
        const UpgradeComponent* zone = view.game->upgradeComponent.Get();
        if (!zone || !view.game->canMove) return action;
        const engine::Transform* spot = zone->PlayerPos ? zone->PlayerPos.Get() : zone->GetTransform();
        const engine::Vector3 to = spot->GetPosition() - view.position;
        const engine::Vector2 flat(to.x, to.z);
        if (glm::length(flat) > 1e-3f) action.stick = glm::normalize(flat);
        return action;
    }
    if (waitFrames > 0) {
        --waitFrames;
        return action;
    }
    if (moneyBeforeTap >= 0) {
        if (Money() < moneyBeforeTap) {
            ++bought[static_cast<size_t>(tapped)];
            engine::Log::Info("autoplay: bought {} level {} for {}", KindName(tapped), LevelOf(tapped),
                              moneyBeforeTap - Money());
        }
        moneyBeforeTap = -1;
    }
    EUpgrade best;
    UpgradeButtonComponent* button = nullptr;
    if (Best(*system, Money(), true, best)) button = ButtonOf(*shop, best);
    waitFrames = kTapGapFrames;
    if (!button || !button->Button) {
        action.press = shop->closeButton.Get();
        return action;
    }
    const UpgradeHolder* tab = HolderOf(*shop, *button);
    if (tab && tab->Type != shop->CurrentHolder()) {
        action.press = tab->Button.Get();
        return action;
    }
    moneyBeforeTap = Money();
    tapped = best;
    action.press = button->Button.Get();
    return action;
}

std::string BuyUpgradesGoal::Summary() const {
    std::string line = std::to_string(visits) + " visit" + (visits == 1 ? "" : "s") + " to the upgrade pad";
    std::string list;
    for (EUpgrade type : kKinds) {
        const int n = bought[static_cast<size_t>(type)];
        if (n == 0) continue;
        list += (list.empty() ? "" : ", ") + std::to_string(n) + " " + KindName(type);
    }
    return line + (list.empty() ? "" : " (bought " + list + ")");
}
