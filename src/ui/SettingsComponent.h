#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"

// The game's settings panel on the HUD: the settings button opens and shuts
// it (the panel's animator gets "Open" / "Close"), and its vibration button
// switches the player's vibration choice, saved with the player record and
// applied to the haptics switch. The choice is also applied once, one second
// after the panel starts.
class SettingsComponent : public engine::Component {
    VERDANT_OBJECT(SettingsComponent, engine::Component)

    SettingsComponent() = default;
    SettingsComponent(const SettingsComponent& other);

    void Start() override;

    void SettingsClick();
    void HapticClick();
    // Shows the vibration-off mark exactly while vibration is off.
    void UpdateView();
    // After 1000 ms of real time, sets the haptics switch to the player's choice.
    void SetVibrateStatus();

    engine::Ref<engine::Animator> settingAnimator;
    engine::Ref<engine::Button> settingButton;
    engine::Ref<engine::Button> hapticButton;
    engine::Ref<engine::GameObject> hapticOff;
    bool settingsIsOpen = false;

    static constexpr int kApplyDelayMilliseconds = 1000;

private:
    engine::SubscriptionList subscriptions;
};
