#include "ui/GameUIScreen.h"

#include <algorithm>

#include <string>

#include "components/ProgressPanelComponent.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"

VERDANT_DEFINE(GameUIScreen) {
    type.Field("Joystick", &GameUIScreen::Joystick)
        .Field("MoneyText", &GameUIScreen::MoneyText)
        .Field("CapacitySlider", &GameUIScreen::CapacitySlider)
        .Field("ProgressPanelComponent", &GameUIScreen::ProgressPanelComponent)
        .Field("MoneyParent", &GameUIScreen::MoneyParent)
        .Method("UpdateValue", &GameUIScreen::UpdateValue);
}

void GameUIScreen::UpdateValue() {
    engine::Text* label = MoneyText.Get();
    Bootstrap* bootstrap = Bootstrap::Instance();
    const PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    if (!label || !player) return;
    label->SetText(std::to_string(std::max(0, player->GetMoney() - std::max(0, moneyInFlight))));
}
