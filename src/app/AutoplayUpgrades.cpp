/*
 * Runs a whole shopping trip: drive to the upgrade pad, tap through the window, close it and drive
 * off again. IsActive moves the trip between its stages by watching whether the window is open,
 * and Step acts on the stage it finds, so IsActive has to run first each frame. Inside the window
 * Step makes at most one tap, then idles for some frames so that the next decision sees its
 * result. A button pointed out by a tutorial hint goes before the goal's own choice, which weighs
 * usefulness against price and level.
 */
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
#include "engine/ui/RectTransform.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"
#include "model/UpgradeConfig.h"
#include "systems/UpgradesSystem.h"
#include "ui/UpgradesUIScreen.h"

namespace {

// The order matters twice: Best keeps the earlier kind when scores are equal, and Summary lists
// purchases in this order.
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

// Without player data the balance reads as 0, so it stays non-negative in that case and can't be
// mistaken for the -1 that marks no pending tap.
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

// Null when the window has no button for the kind; Step then closes the window.
UpgradeButtonComponent* ButtonOf(const UpgradesUIScreen& window, EUpgrade type) {
    for (const auto& ref : window.UpgradeComponents())
        if (ref && ref->Type == type) return ref.Get();
    return nullptr;
}

// The tab whose page holds `object`; null for one on no page.
const UpgradeHolder* PageOf(const UpgradesUIScreen& window, const engine::Transform& object) {
    for (const UpgradeHolder& h : window.holders)
        if (h.Object && object.IsChildOf(*h.Object->GetTransform())) return &h;
    return nullptr;
}

// The tab whose page holds the button.
const UpgradeHolder* HolderOf(const UpgradesUIScreen& window, const UpgradeButtonComponent& button) {
    return PageOf(window, *button.GetTransform());
}

// Height is ignored, so a pad set above or below the vehicle's origin doesn't look further away.
float GroundDistanceTo(const UpgradeComponent& zone, engine::Vector3 at) {
    const engine::Vector3 to = zone.GetTransform()->GetPosition() - at;
    return glm::length(engine::Vector2(to.x, to.z));
}

// An object without a RectTransform yields a default rectangle rather than an error.
engine::UiRect ScreenRectOf(const engine::GameObject& object) {
    const auto* rect = object.GetComponent<engine::RectTransform>();
    return rect ? rect->GetScreenRect() : engine::UiRect{};
}

// The buy button a shown hint points at, as a player reads it: the button
// on the page in front nearest to the hint's pointer. None without a hint
// in sight (a hint on a page behind the front one is covered).
UpgradeButtonComponent* HintedButton(const UpgradesUIScreen& window) {
    const engine::GameObject* hint = nullptr;
    for (const auto& ref : window.tutorialSteps) {
        if (!ref || !ref->IsActiveInHierarchy()) continue;
        const UpgradeHolder* page = PageOf(window, *ref->GetTransform());
        // A hint that sits on no page counts as visible whichever tab is in front. The loop runs
        // on, so with several hints in sight the last one in the list is used.
        if (!page || page->Type == window.CurrentHolder()) hint = ref.Get();
    }
    if (!hint) return nullptr;
    const engine::Vector2 pointer = ScreenRectOf(*hint).Center();
    UpgradeButtonComponent* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const auto& ref : window.UpgradeComponents()) {
        UpgradeButtonComponent* c = ref.Get();
        if (!c || !c->Button || !c->Button->GetGameObject()->IsActiveInHierarchy()) continue;
        const UpgradeHolder* tab = HolderOf(window, *c);
        // Buttons on pages behind the front one are left out, as they could lie at the same screen
        // position as a visible one.
        if (tab && tab->Type != window.CurrentHolder()) continue;
        const float distance = glm::distance(ScreenRectOf(*c->Button->GetGameObject()).Center(), pointer);
        if (!nearest || distance < nearestDistance) {
            nearest = c;
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace

// Relative worth of one level of each kind; only the ratios matter, because Best compares the
// scores with each other.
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

// `best` is written only when the result is true. With `affordable` false, the money is ignored
// and the choice is made among all kinds that can still be raised.
bool BuyUpgradesGoal::Best(const UpgradesSystem& system, int32_t money, bool affordable, EUpgrade& best) {
    float bestScore = 0.0f;
    bool found = false;
    for (EUpgrade type : kKinds) {
        const UpgradeConfig* config = system.ConfigFor(type);
        if (!config) continue;
        const int32_t level = LevelOf(type);
        // Levels count from 0, so the last is MaxLevel() - 1. With a MaxLevel of 5, a kind at
        // level 4 is finished and has no further price to look up.
        if (level >= config->MaxLevel() - 1) continue;
        const int32_t price = config->GetPrice(level);
        if (affordable && price > money) continue;
        // Each level of a kind counts for less than the one before, so the
        // money spreads over every kind, as a player tries each of them.
        const float score = Weight(type) / (static_cast<float>(price > 1 ? price : 1) * static_cast<float>(1 + level));
        if (!found || score > bestScore) {
            best = type;
            bestScore = score;
            found = true;
        }
    }
    return found;
}

UpgradesUIScreen* BuyUpgradesGoal::Window(const AutoplayView&) {
    // The search runs only while the reference is empty; after that the found window is reused
    // each frame.
    if (!window) window = engine::Ref<UpgradesUIScreen>(engine::FindObjectOfType<UpgradesUIScreen>());
    return window.Get();
}

bool BuyUpgradesGoal::IsActive(const AutoplayView& view) {
    UpgradesUIScreen* shop = Window(view);
    UpgradesSystem* system = System();
    if (!shop || !system || !view.game || !view.vehicle) return false;
    const UpgradeComponent* zone = view.game->upgradeComponent.Get();
    if (shop->IsOpen()) {
        // Set on every frame the window is open, so that the vehicle has to drive clear of the pad
        // once it closes.
        leaveFirst = true;
        // Runs once per visit, on the first frame the window is seen open. It ends the drive and
        // gives the window time to settle before the first tap.
        if (!shopping) {
            shopping = true;
            going = false;
            waitFrames = kSettleFrames;
            ++visits;
        }
        return true;
    }
    shopping = false;
    // The pad opens the window on entry only: after a visit the vehicle
    // drives off it before it can come back.
    if (leaveFirst && (!zone || GroundDistanceTo(*zone, view.position) > kLeaveDistance)) leaveFirst = false;
    // Parked and waiting for the window.
    if (system->IsParked() || system->Dock().IsParking()) return true;
    if (!view.game->canMove) return false;
    if (!going) {
        // Only with an empty vehicle: it is on its way to the factory then.
        const StackComponent* carried = view.vehicle->StackComponent();
        EUpgrade best;
        // The best upgrade is picked regardless of money, and the system then decides whether it
        // justifies a trip. Once `going` is set it holds until the window opens, even if the load
        // or the balance changes on the way.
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
        if (leaveFirst) {
            // Off the pad toward the field (the level lies before the pads).
            const engine::Vector3 away = view.position - zone->GetTransform()->GetPosition();
            // The added 1 on z bends the way off the pad toward +z. Standing exactly on the middle
            // gives (0, 1) instead of a zero vector with no direction.
            const engine::Vector2 flat(away.x, away.z + 1.0f);
            if (glm::length(flat) > 1e-3f) action.stick = glm::normalize(flat);
            return action;
        }
        // The pad may name its own parking spot; its transform is the fallback.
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
    // A tap is judged only after the gap has passed, by whether the balance fell. With 120 before
    // and 70 now, the purchase is counted and logged at 50; an unchanged balance counts nothing.
    if (moneyBeforeTap >= 0) {
        if (Money() < moneyBeforeTap) {
            // The enum's value is the index into the counters, here and in Summary, so a new kind
            // needs a slot of its own.
            ++bought[static_cast<size_t>(tapped)];
            engine::Log::Info("autoplay: bought {} level {} for {}", KindName(tapped), LevelOf(tapped),
                              moneyBeforeTap - Money());
        }
        moneyBeforeTap = -1;
    }
    EUpgrade best;
    UpgradeButtonComponent* button = HintedButton(*shop);
    if (button) {
        best = button->Type;
        // The flag limits the log to one line; later hints are still followed and tapped.
        if (!hintTapped) {
            hintTapped = true;
            engine::Log::Info("autoplay: tapping the hinted {} button", KindName(best));
        }
    } else if (Best(*system, Money(), true, best)) {
        button = ButtonOf(*shop, best);
    }
    // Set ahead of the branches so that closing, switching tabs and buying are all followed by the
    // same pause.
    waitFrames = kTapGapFrames;
    // Reached when nothing can be afforded or the chosen kind has no usable button; the visit ends
    // here.
    if (!button || !button->Button) {
        action.press = shop->closeButton.Get();
        return action;
    }
    const UpgradeHolder* tab = HolderOf(*shop, *button);
    // Switching tabs uses up this tap. The choice is made again after the pause, and no balance is
    // stored because nothing has been bought.
    if (tab && tab->Type != shop->CurrentHolder()) {
        action.press = tab->Button.Get();
        return action;
    }
    // The balance has to be noted before the press is handed back, since the later comparison
    // needs the amount from before the purchase.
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
        // Kinds never bought are left out. Two speed levels and one capacity level over 3 visits
        // read "3 visits to the upgrade pad (bought 2 speed, 1 capacity)".
        if (n == 0) continue;
        list += (list.empty() ? "" : ", ") + std::to_string(n) + " " + KindName(type);
    }
    return line + (list.empty() ? "" : " (bought " + list + ")");
}
