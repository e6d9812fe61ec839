#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "ui/SettingsData.h"

// A reusable settings widget: a sound toggle and a haptics toggle, each
// stored at once under its own key (SettingsData), its button showing the
// picture of the state. The sound toggle also switches the game's sound.
// The close button is there for whoever embeds the widget; the widget
// attaches nothing to it. A button left unset is simply not offered.
class SettingsUI : public engine::Component {
    VERDANT_OBJECT(SettingsUI, engine::Component)

    SettingsUI() = default;
    SettingsUI(const SettingsUI& other);

    void Start() override;

    void SwitchSound();
    void SwitchHaptic();
    void UpdateSoundVisual();
    void UpdateHapticVisual();

    [[nodiscard]] bool SoundState() const { return _data && _data->SoundState; }
    [[nodiscard]] bool HapticState() const { return _data && _data->HapticState; }
    [[nodiscard]] engine::Button* CloseButton() const { return _closeButton.Get(); }

    engine::Ref<engine::Sprite> _soundEnabledSprite;
    engine::Ref<engine::Sprite> _soundDisabledSprite;
    engine::Ref<engine::Sprite> _hapticEnabledSprite;
    engine::Ref<engine::Sprite> _hapticDisabledSprite;
    engine::Ref<engine::Button> _soundButton;
    engine::Ref<engine::Button> _hapticButton;
    engine::Ref<engine::Button> _closeButton;
    engine::Event<bool> OnSoundStateChanged;
    engine::Event<bool> OnHapticStateChanged;
    std::unique_ptr<SettingsData> _data;

private:
    engine::SubscriptionList subscriptions;
};
