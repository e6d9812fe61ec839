/*
 * Writes the texts of the play screen: the money counter, the carried load and the level number.
 * Each method looks up its label on every call and leaves quietly when it is not set, so callers
 * need no check. Money is pulled from the player record; load and level are pushed in as
 * arguments.
 */
#include "ui/GameUIScreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "components/ProgressPanelComponent.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"

VERDANT_DEFINE(GameUIScreen) {
    type.Field("Joystick", &GameUIScreen::Joystick)
        .Field("MoneyText", &GameUIScreen::MoneyText)
        .Field("CapacitySlider", &GameUIScreen::CapacitySlider)
        .Field("CapacityText", &GameUIScreen::CapacityText)
        .Field("LevelText", &GameUIScreen::LevelText)
        .Field("ProgressPanelComponent", &GameUIScreen::ProgressPanelComponent)
        .Field("MoneyParent", &GameUIScreen::MoneyParent)
        .Method("UpdateValue", &GameUIScreen::UpdateValue);
}

void GameUIScreen::UpdateValue() {
    engine::Text* label = MoneyText.Get();
    Bootstrap* bootstrap = Bootstrap::Instance();
    const PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    if (!label || !player) return;
    // The inner max ignores a negative amount in flight, the outer one keeps the counter from
    // going below zero: 120 with 50 in flight shows 70, 30 with 50 in flight shows 0.
    label->SetText(std::to_string(std::max(0, player->GetMoney() - std::max(0, moneyInFlight))));
}

void GameUIScreen::ShowCapacity(int32_t carried, int32_t capacity) {
    engine::Text* label = CapacityText.Get();
    if (!label) return;
    // Short enough for the string's own buffer: a roll picked up allocates nothing.
    char buffer[32];
    // Without the capacity > 0 test a stack of no capacity would read as full; it shows "0 / 0"
    // instead.
    const bool full = capacity > 0 && carried >= capacity;
    const auto end = full ? fmt::format_to_n(buffer, sizeof buffer, "FULL")
                          : fmt::format_to_n(buffer, sizeof buffer, "{} / {}", carried, capacity);
    // format_to_n writes no terminating zero, so the text's length has to come from end.out.
    label->SetText(std::string(buffer, end.out));
}

void GameUIScreen::ShowLevel(int32_t levelIndex) {
    engine::Text* label = LevelText.Get();
    if (!label) return;
    char buffer[16];
    const auto end = fmt::format_to_n(buffer, sizeof buffer, "{}", levelIndex + 1);
    label->SetText(std::string(buffer, end.out));
}
