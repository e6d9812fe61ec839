#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/types/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "framework/UIScreen.h"
#include "model/EUpgrade.h"
#include "model/EUpgradeButton.h"

class UpgradeButtonComponent;

// One tab of the upgrades window: its button and the page it brings forward.
struct UpgradeHolder {
    VERDANT_VALUE(UpgradeHolder)

    EUpgradeButton Type = EUpgradeButton::Factory;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::GameObject> Object;
};

// The upgrades window: a panel that pops in by scale and shrinks away, with
// a page of upgrade buttons per tab, a close button and the tutorial's hint
// overlays. It only reports presses; the upgrades system fills the buttons
// and does the buying.
//
// Every Hide raises OnClickCloseAction at once (so the vehicle is freed and
// the camera swings back while the panel shrinks) and closes the screen when
// the shrink ends; a Show in between stops the shrink and keeps it open.
class UpgradesUIScreen : public UIScreen {
    VERDANT_OBJECT(UpgradesUIScreen, UIScreen)

    UpgradesUIScreen() = default;
    // A copy has the settings, not the subscribers nor a running tween.
    UpgradesUIScreen(const UpgradesUIScreen& other);

    // Connects the buttons, the tabs and the close button, shows the Factory
    // tab and closes the window without animation.
    void Subscribe() override;
    // Opens the screen and scales the panel from 0 to 1 in animDuration.
    void Show();
    // Raises OnClickCloseAction, then shrinks the panel to 0 (in animDuration
    // when `needAnim`, else in the next frame) and closes the screen when it
    // is done, then runs `callback`.
    void Hide(bool needAnim, std::function<void()> callback = {});
    // Brings the page of `type` in front of the others and hides its tab
    // button (the chosen tab shows its selected look); every other tab's
    // button is shown.
    void SwitchHolders(EUpgradeButton type);
    // Shows hint overlay `index` only; an index outside the list hides all.
    void SetTutorialStep(int32_t index);

    const std::vector<engine::Ref<UpgradeButtonComponent>>& UpgradeComponents() const { return upgradeComponents; }
    // The tab in front.
    EUpgradeButton CurrentHolder() const { return currentHolder; }

    engine::Ref<engine::GameObject> upgradesWindow;
    std::vector<UpgradeHolder> holders;
    std::vector<engine::Ref<UpgradeButtonComponent>> upgradeComponents;
    std::vector<engine::Ref<engine::GameObject>> tutorialSteps;
    engine::Ref<engine::Button> closeButton;
    float animDuration = 0.2f;

    engine::Event<EUpgrade> OnClickUpgradeAction;
    engine::Event<> OnClickCloseAction;

private:
    engine::Tween windowTween;
    // The callback of the hide in progress.
    std::function<void()> hidden;
    EUpgradeButton currentHolder = EUpgradeButton::Factory;
};
