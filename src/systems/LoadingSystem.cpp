/*
 * Brings the player record up to date for this run, then fills the shared game data with the
 * scene's components. Other systems read those references in their own OnInit, for instance to
 * subscribe to the vehicle's listeners, and a reference still null then leaves them unsubscribed.
 */
#include "systems/LoadingSystem.h"

#include <algorithm>
#include <cstdint>

#include "components/FactoryComponent.h"
#include "components/MapComponent.h"
#include "components/PlayerComponent.h"
#include "components/TutorialArrowComponent.h"
#include "components/UpgradeComponent.h"
#include "drawing/GrassController.h"
#include "engine/Engine.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"
#include "services/Analytics.h"

VERDANT_DEFINE(LoadingSystem) {
    type.Field("needAdd", &LoadingSystem::needAdd).Field("moneyToAdd", &LoadingSystem::moneyToAdd);
    engine::FieldRange(type.Info(), "moneyToAdd", 0, PlayerData::kMaxMoney);
}

void LoadingSystem::OnInit() {
    if (!player->playedBefore) {
        // Set before the save, so the saved record already carries it.
        player->playedBefore = true;
        // Saved before the event goes out, so a launch sends it at most once.
        if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
        Analytics::SendDesignEvent("first_game_launch", 0.0f);
    }
    if (needAdd) {
        // Summed wide: the setter clamps, but the sum must not wrap first.
        const int64_t sum = static_cast<int64_t>(player->GetMoney()) + moneyToAdd;
        // Money of 2,147,483,600 plus a grant of 100 would pass the 32-bit limit; the wide sum is
        // cut to 2,147,483,647 before the narrowing cast.
        player->SetMoney(static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
    }

    game->playerComponent = engine::FindObjectOfType<PlayerComponent>();
    game->tutorialArrowComponent = engine::FindObjectOfType<TutorialArrowComponent>(true);
    game->factoryComponent = engine::FindObjectOfType<FactoryComponent>();
    game->upgradeComponent = engine::FindObjectOfType<UpgradeComponent>();
    game->mapComponent = engine::FindObjectOfType<MapComponent>();
    game->grassController = engine::FindObjectOfType<GrassController>();
}
