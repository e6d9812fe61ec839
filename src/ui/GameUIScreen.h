#pragma once

#include <cstdint>

#include "engine/scene/Transform.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/UIScreen.h"

class ProgressPanelComponent;

// The heads-up display of normal play. The systems that own each element
// drive it: movement reads the joystick, the stack fills the capacity bar,
// the money system flies coins under MoneyParent, the stars system drives
// the progress panel. Its own behaviour is refreshing the money counter.
class GameUIScreen : public UIScreen {
    VERDANT_OBJECT(GameUIScreen, UIScreen)

    GameUIScreen() = default;
    GameUIScreen(const GameUIScreen& other) = default;

    // MoneyText shows the player record's money as a plain decimal number,
    // less what coins still in the air carry: their money is the player's
    // (and saved) from the moment they start, the counter catches up as
    // they land.
    void UpdateValue();
    // CapacityText: "carried / capacity", or "FULL" once nothing more fits.
    void ShowCapacity(int32_t carried, int32_t capacity);
    // LevelText: the level's number as players count (the first is 1).
    void ShowLevel(int32_t levelIndex);

    // Money credited for coins that have not landed yet; kept by the money
    // system, not saved.
    int32_t moneyInFlight = 0;

    engine::Ref<engine::Joystick> Joystick;
    engine::Ref<engine::Text> MoneyText;
    engine::Ref<engine::Slider> CapacitySlider;
    engine::Ref<engine::Text> CapacityText;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<::ProgressPanelComponent> ProgressPanelComponent;
    engine::Ref<engine::Transform> MoneyParent;
};
