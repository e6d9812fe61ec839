#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/MaterialAsset.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/types/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "model/EUpgrade.h"

// The level bar of an upgrade button. It counts the levels of one block of
// five (a slider from 0 to 5); each block has its colour: Background shows
// Sprites[block], Fill Sprites[block + 1], so a full block's fill colour is
// the empty colour of the next.
struct ProgressSliderBar {
    VERDANT_VALUE(ProgressSliderBar)

    engine::Ref<engine::Slider> Slider;
    engine::Ref<engine::Image> Background;
    engine::Ref<engine::Image> Fill;
    std::vector<engine::Ref<engine::Sprite>> Sprites;
};

// One upgrade button of the upgrades window. It only shows what the upgrades
// system gives it and passes presses on; the window raises them.
class UpgradeButtonComponent : public engine::Component {
    VERDANT_OBJECT(UpgradeButtonComponent, engine::Component)

    UpgradeButtonComponent() = default;
    UpgradeButtonComponent(const UpgradeButtonComponent& other);

    // The button takes presses only when `canBuy`; its images, and those of
    // its active descendants, are drawn with GrayMaterial while it cannot.
    void SetCanBuyStatus(bool canBuy);
    // Shows `level` on the bar: the block's sprites, and the slider moved to
    // the level within its block in 0.1 s, or at once when it starts a new
    // block (a jump back to 0) or at the maximum (full at once).
    void SetSlider(int32_t level, bool isMaxLevel);

    // Seconds the bar takes to move within a block.
    static constexpr float kSliderSeconds = 0.1f;
    static constexpr int32_t kLevelsPerBlock = 5;

    engine::Ref<engine::Text> PriceText;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Button> Button;
    ProgressSliderBar ProgressSlider;
    EUpgrade Type = EUpgrade::PlayerSpeed;
    engine::Ref<engine::GameObject> MaxObject;
    engine::Ref<engine::MaterialAsset> GrayMaterial;

private:
    engine::Tween sliderTween;
};
