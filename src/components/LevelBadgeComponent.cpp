/*
 * Shows the player's current level as a number and a flag, and passes taps on its button on as its
 * own action. Level events carry no data here: they just trigger a refresh, which reads the player
 * record anew. Only the last shown level is remembered, to tell a level change from a plain
 * redraw.
 */
#include "components/LevelBadgeComponent.h"

#include <string>
#include <vector>

#include "components/LevelComponent.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"
#include "framework/PlayerData.h"

VERDANT_DEFINE(LevelBadgeComponent) {
    type.Field("litFlag", &LevelBadgeComponent::litFlag)
        .Field("levelText", &LevelBadgeComponent::levelText)
        .Field("button", &LevelBadgeComponent::button)
        .Field("flagSlot", &LevelBadgeComponent::flagSlot)
        .Method("Refresh", &LevelBadgeComponent::Refresh)
        // After Bootstrap, whose start-up makes the records it reads.
        .StartOrder(510);
}

// The subscriptions are left out, as their handlers capture the original's `this`; a copy makes
// its own when it starts.
LevelBadgeComponent::LevelBadgeComponent(const LevelBadgeComponent& other)
    : engine::Component(other),
      litFlag(other.litFlag),
      levelText(other.levelText),
      button(other.button),
      flagSlot(other.flagSlot) {}

void LevelBadgeComponent::Start() {
    if (engine::Button* tap = button.Get())
        subscriptions.Add(tap->OnClick.Subscribe([this] { OnClickAction.Raise(); }));
    Bootstrap* bootstrap = Bootstrap::Instance();
    if (GameData* game = bootstrap ? bootstrap->GetGameData() : nullptr) {
        subscriptions.Add(game->actions.OnLevelChanged.Subscribe([this] { Refresh(); }));
        // The chosen level's number shows at once, not once the old level has gone.
        subscriptions.Add(game->actions.OnLevelNeedChange.Subscribe([this] { Refresh(); }));
    }
    // Runs without game data too: the badge is then drawn once but follows no level events.
    Refresh();
}

void LevelBadgeComponent::Refresh() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    if (!player) return;
    // Levels are stored from 0 and shown from 1, so index 4 reads "5". Widening first keeps the
    // largest 32-bit index from overflowing.
    if (engine::Text* label = levelText.Get())
        label->SetText(std::to_string(static_cast<int64_t>(player->levelIndex) + 1));
    if (engine::GameObject* flag = litFlag.Get()) flag->SetActive(FlagLit());
    // Flags flown in on the star of a level no longer in play.
    const bool changed = shownLevel >= 0 && shownLevel != player->levelIndex;
    // Has to follow the comparison above, which needs the old value. Going from level 3 to 4
    // clears the slot once; the next refresh compares 4 with 4 and leaves new flags alone.
    shownLevel = player->levelIndex;
    if (engine::Transform* slot = flagSlot.Get(); slot && changed) {
        // Gathered before any is destroyed, so the walk by index cannot skip a child if the list
        // shrinks.
        std::vector<engine::GameObject*> flown;
        for (int i = 0; i < slot->ChildCount(); ++i) flown.push_back(slot->GetChild(i)->GetGameObject());
        for (engine::GameObject* copy : flown) engine::Destroy(copy);
    }
}

// Two stars on the current level light the flag and one does not; without a player record it stays
// unlit.
bool LevelBadgeComponent::FlagLit() const {
    Bootstrap* bootstrap = Bootstrap::Instance();
    PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    return player && player->levelsData->GetStars(player->levelIndex) >= 2;
}
