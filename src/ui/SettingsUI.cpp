/*
 * Connects the sound and haptics buttons to a SettingsData and shows its state on them. A switch
 * runs in a fixed order: the data flips and stores the flag, the event reports the new value, then
 * the button's picture is replaced. The data object is created in Start, and before that both
 * switches do nothing.
 */
#include "ui/SettingsUI.h"

#include "engine/scene/GameObject.h"
#include "engine/types/FieldReaders.h"
#include "engine/ui/Image.h"

VERDANT_DEFINE(SettingsUI) {
    type.Field("_soundEnabledSprite", &SettingsUI::_soundEnabledSprite)
        .Field("_soundDisabledSprite", &SettingsUI::_soundDisabledSprite)
        .Field("_hapticEnabledSprite", &SettingsUI::_hapticEnabledSprite)
        .Field("_hapticDisabledSprite", &SettingsUI::_hapticDisabledSprite)
        .Field("_soundButton", &SettingsUI::_soundButton)
        .Field("_hapticButton", &SettingsUI::_hapticButton)
        .Field("_closeButton", &SettingsUI::_closeButton)
        .Method("SwitchSound", &SettingsUI::SwitchSound)
        .Method("SwitchHaptic", &SettingsUI::SwitchHaptic);
}

// _data and the subscriptions are left out; a copy reads the stored flags afresh and connects its
// own handlers in Start.
SettingsUI::SettingsUI(const SettingsUI& other)
    : engine::Component(other),
      _soundEnabledSprite(other._soundEnabledSprite),
      _soundDisabledSprite(other._soundDisabledSprite),
      _hapticEnabledSprite(other._hapticEnabledSprite),
      _hapticDisabledSprite(other._hapticDisabledSprite),
      _soundButton(other._soundButton),
      _hapticButton(other._hapticButton),
      _closeButton(other._closeButton) {}

void SettingsUI::Start() {
    // Has to come before the two picture updates below: without _data both states read as off.
    _data = std::make_unique<SettingsData>();
    if (engine::Button* button = _soundButton.Get())
        subscriptions.Add(button->OnClick.Subscribe([this] { SwitchSound(); }));
    if (engine::Button* button = _hapticButton.Get())
        subscriptions.Add(button->OnClick.Subscribe([this] { SwitchHaptic(); }));
    UpdateSoundVisual();
    UpdateHapticVisual();
}

void SettingsUI::SwitchSound() {
    if (!_data) return;
    _data->SwitchSound();
    // Subscribers are called when the flag is already flipped, but before the button shows its new
    // picture.
    OnSoundStateChanged.Raise(_data->SoundState);
    UpdateSoundVisual();
}

void SettingsUI::SwitchHaptic() {
    if (!_data) return;
    _data->SwitchHaptic();
    OnHapticStateChanged.Raise(_data->HapticState);
    UpdateHapticVisual();
}

namespace {
// Sets the picture on the Image that sits on the button's own object. A missing button or a button
// without an Image is passed over.
void ShowOn(const engine::Ref<engine::Button>& button, const engine::Ref<engine::Sprite>& picture) {
    engine::Button* b = button.Get();
    engine::Image* image = b ? b->GetGameObject()->GetComponent<engine::Image>() : nullptr;
    if (image) image->SetSprite(picture);
}
}  // namespace

void SettingsUI::UpdateSoundVisual() {
    ShowOn(_soundButton, SoundState() ? _soundEnabledSprite : _soundDisabledSprite);
}

void SettingsUI::UpdateHapticVisual() {
    ShowOn(_hapticButton, HapticState() ? _hapticEnabledSprite : _hapticDisabledSprite);
}
