/*
 * Drives the look of an upgrade button from values handed in by its callers; nothing here reads
 * the player's money or level. SetCanBuyStatus handles presses and greying, SetSlider the level
 * bar, and the two share no state. The one thing kept between calls is the running bar tween,
 * which each SetSlider call ends before it moves the bar again.
 */
#include "components/UpgradeButtonComponent.h"

#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(ProgressSliderBar) {
    type.Field("Slider", &ProgressSliderBar::Slider)
        .Field("Background", &ProgressSliderBar::Background)
        .Field("Fill", &ProgressSliderBar::Fill)
        .Field("Sprites", &ProgressSliderBar::Sprites);
}

VERDANT_DEFINE(UpgradeButtonComponent) {
    type.Field("PriceText", &UpgradeButtonComponent::PriceText)
        .Field("LevelText", &UpgradeButtonComponent::LevelText)
        .Field("Button", &UpgradeButtonComponent::Button)
        .Field("ProgressSlider", &UpgradeButtonComponent::ProgressSlider)
        .Field("Type", &UpgradeButtonComponent::Type)
        .Field("MaxObject", &UpgradeButtonComponent::MaxObject)
        .Field("GrayMaterial", &UpgradeButtonComponent::GrayMaterial);
}

// A copy shows the same but runs no tween of the original.
UpgradeButtonComponent::UpgradeButtonComponent(const UpgradeButtonComponent& other)
    : engine::Component(other),
      PriceText(other.PriceText),
      LevelText(other.LevelText),
      Button(other.Button),
      ProgressSlider(other.ProgressSlider),
      Type(other.Type),
      MaxObject(other.MaxObject),
      GrayMaterial(other.GrayMaterial) {}

void UpgradeButtonComponent::SetCanBuyStatus(bool canBuy) {
    engine::Button* button = Button.Get();
    if (!button) return;
    button->SetInteractable(canBuy);
    // An empty reference is handed over when the button can be bought, so one loop serves both
    // directions.
    const engine::Ref<engine::Object> look =
        canBuy ? engine::Ref<engine::Object>() : engine::Ref<engine::Object>(GrayMaterial.Get());
    for (engine::Image* image : button->GetGameObject()->GetComponentsInChildren<engine::Image>())
        image->SetMaterial(look);
}

// Level 7 gives block 1 and rem 2: Sprites[1] behind, Sprites[2] as fill, slider to 2. Level 10 as
// the maximum gives block 2 and rem 0, but the target is 5, so the bar stands full instead of
// empty.
void UpgradeButtonComponent::SetSlider(int32_t level, bool isMaxLevel) {
    const int32_t block = level / kLevelsPerBlock;
    const int32_t rem = level - kLevelsPerBlock * block;
    const float target = isMaxLevel ? static_cast<float>(kLevelsPerBlock) : static_cast<float>(rem);
    const std::vector<engine::Ref<engine::Sprite>>& sprites = ProgressSlider.Sprites;
    // A negative block would turn into a huge index in the cast, so it is held at 0.
    const size_t bg = block < 0 ? 0 : static_cast<size_t>(block);
    // Written as an addition because size() - 1 would wrap round on an empty list. Three sprites
    // cover blocks 0 and 1, levels 0 to 9; beyond that the old sprites stay and the slider still
    // moves.
    if (bg + 1 < sprites.size()) {
        if (engine::Image* back = ProgressSlider.Background.Get()) back->SetSprite(sprites[bg]);
        if (engine::Image* fill = ProgressSlider.Fill.Get()) fill->SetSprite(sprites[bg + 1]);
    } else {
        engine::Log::Error("UpgradeButtonComponent {}: level {} needs {} bar sprites, it has {}",
                           GetGameObject()->GetName(), level, bg + 2, sprites.size());
    }
    // Must come before either way of setting the value, or the earlier tween would go on writing
    // over it.
    sliderTween.Kill();
    engine::Slider* slider = ProgressSlider.Slider.Get();
    if (!slider) return;
    if (isMaxLevel || rem == 0) {
        slider->SetValue(target);
        return;
    }
    sliderTween = engine::Tweens::Float(
        slider, [slider] { return slider->GetValue(); }, [slider](float v) { slider->SetValue(v); }, target,
        kSliderSeconds);
}
