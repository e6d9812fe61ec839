/*
 * Links the map window to the player record and to the level swap. Zone contacts, the badge and
 * the level-complete view all lead to OpenMap, and a pressed button leads to ChangeLevel, which
 * records the choice and raises LevelNeedChange without touching the level object itself. The
 * answer comes back as OnLevelChanged, which clears levelChanging and refreshes the buttons. The
 * window is redrawn from the record each time, so UpdateMap can be called at any moment.
 */
#include "systems/MapSystem.h"

#include <string>

#include "components/LevelBadgeComponent.h"
#include "components/LevelCompleteComponent.h"
#include "components/LevelComponent.h"
#include "components/MapComponent.h"
#include "components/PlayerComponent.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"
#include "framework/CollisionListener.h"
#include "services/Analytics.h"

VERDANT_DEFINE(MapSystem) {
    type.Field("levelsConfig", &MapSystem::levelsConfig)
        .Method("UpdateMap", &MapSystem::UpdateMap)
        .Method("ChangeLevel", &MapSystem::ChangeLevel)
        .Method("OpenMap", &MapSystem::OpenMap);
    GameSystem::DescribeCallbacks(type);
}

namespace {

// The listener reports whatever the vehicle's body touches, so both handlers filter for the map
// zone first.
bool IsMapZone(engine::Transform* other) { return other && other->GetGameObject()->GetComponent<MapComponent>(); }

}  // namespace

void MapSystem::OnInit() {
    if (MapUIScreen* window = screen.Get())
        subscriptions.Add(window->OnClickAction.Subscribe([this](int32_t index) { ChangeLevel(index); }));
    if (PlayerComponent* vehicle = game->playerComponent.Get()) {
        if (CollisionListener* listener = vehicle->InteractListener()) {
            subscriptions.Add(
                listener->TriggerEnterEvent.Subscribe([this](engine::Transform* other) { EnterMapZone(other); }));
            subscriptions.Add(
                listener->TriggetExitEvent.Subscribe([this](engine::Transform* other) { ExitMapZone(other); }));
        }
    }
    if (LevelBadgeComponent* badge = engine::FindObjectOfType<LevelBadgeComponent>(true))
        subscriptions.Add(badge->OnClickAction.Subscribe([this] { OpenMap(); }));
    if (LevelCompleteComponent* complete = engine::FindObjectOfType<LevelCompleteComponent>(true))
        subscriptions.Add(complete->OnClickAction.Subscribe([this] { OpenMap(); }));
    subscriptions.Add(game->actions.OnLevelChanged.Subscribe([this] {
        // Cleared only here. The flag starts out true, so presses are also ignored until the first
        // level has arrived.
        levelChanging = false;
        UpdateMap();
    }));
    if (!levelsConfig) engine::Log::Error("MapSystem: no levelsConfig; the map locks no level");
}

void MapSystem::EnterMapZone(engine::Transform* other) {
    if (!IsMapZone(other)) return;
    game->actions.PlayerInMapZone();
    OpenMap();
}

void MapSystem::ExitMapZone(engine::Transform* other) {
    if (!IsMapZone(other)) return;
    if (MapUIScreen* window = screen.Get()) window->Hide(true);
}

void MapSystem::OpenMap() {
    MapUIScreen* window = screen.Get();
    if (!window) return;
    window->Show();
    UpdateMap();
}

// Works in two passes: the first sets locks by each template's own level index, the second fills
// stars and the marker by button position. A level unlocks the button after it, so two stars on
// index 0 open button 1, and the lock of button 0 is not touched here.
void MapSystem::UpdateMap() {
    MapUIScreen* window = screen.Get();
    if (!window) return;
    const std::vector<MapButton>& buttons = window->MapButtons();
    if (const LevelsConfig* list = levelsConfig.Get()) {
        const auto& configs = list->Configs();
        for (const SingleLevelConfig& config : configs) {
            const LevelComponent* level = config.Level() ? config.Level()->GetComponent<LevelComponent>() : nullptr;
            if (!level) continue;
            const int32_t index = level->index;
            // The last level has no successor to unlock: with 3 configs, index 2 gives 3 >= 3 and
            // is skipped. The next line applies the same limit to the buttons, which may be fewer
            // than the configs.
            if (index < 0 || index + 1 >= static_cast<int32_t>(configs.size())) continue;
            if (static_cast<size_t>(index) + 1 >= buttons.size()) continue;
            if (MapButtonComponent* next = buttons[static_cast<size_t>(index) + 1].MapButtonComponent.Get())
                next->SetUnlocked(player->levelsData->GetStars(index) >= 2);
        }
    }
    for (size_t j = 0; j < buttons.size(); ++j) {
        MapButtonComponent* view = buttons[j].MapButtonComponent.Get();
        if (!view) continue;
        const auto position = static_cast<int32_t>(j);
        view->SetLevel(position);
        view->SetStars(player->levelsData->GetStars(position));
        // Exactly the button of the recorded level shows its marker; the others are switched off,
        // which clears the one left by the previous level.
        if (engine::GameObject* here = view->IamHere.Get()) here->SetActive(position == player->levelIndex);
    }
}

void MapSystem::ChangeLevel(int32_t index) {
    if (levelChanging) {
        engine::Log::Info("MapSystem: a level change is running; the press on level {} is ignored", index + 1);
        return;
    }
    const LevelComponent* level = game->levelComponent.Get();
    if (!level) return;
    const int32_t current = level->index;
    if (index == current) return;
    // Runs before levelIndex is overwritten, because the event names the level being left. Going
    // from index 1 to 2 can send "level2_completed", while going back from 2 to 1 sends nothing.
    if (current < index && player->analyticsLevelsData->CheckToNeedSendEventLevelCompleted(player->levelIndex))
        SendLevelCompletedEvent(player->levelIndex);
    // The record must name the new level before LevelNeedChange goes out, since the levels system
    // reads the index from it and gets no argument.
    player->levelIndex = index;
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
    // Raised before the action, so a press that arrives while its listeners run is already
    // refused.
    levelChanging = true;
    game->actions.LevelNeedChange();
    UpdateMap();
}

void MapSystem::SendLevelCompletedEvent(int32_t index) {
    // Widened before adding 1, so that the largest 32-bit index cannot overflow.
    Analytics::SendDesignEvent("level" + std::to_string(static_cast<int64_t>(index) + 1) + "_completed", 0.0f);
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
}
