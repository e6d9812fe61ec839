/*
 * Drives the upgrades window: its buttons, tabs, scale animation and hint overlays. Subscribe
 * connects everything, selects a tab and hides the window. Show and Hide share one tween and one
 * pending callback, so whichever is called last wins: it kills the running tween and replaces or
 * drops the callback that was waiting for it. Presses on upgrade buttons leave as
 * OnClickUpgradeAction with the upgrade's kind.
 */
#include "ui/UpgradesUIScreen.h"

#include <utility>

#include "components/UpgradeButtonComponent.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(UpgradeHolder) {
    type.Field("Type", &UpgradeHolder::Type)
        .Field("Button", &UpgradeHolder::Button)
        .Field("Object", &UpgradeHolder::Object);
}

VERDANT_DEFINE(UpgradesUIScreen) {
    type.Field("upgradesWindow", &UpgradesUIScreen::upgradesWindow)
        .Field("holders", &UpgradesUIScreen::holders)
        .Field("upgradeComponents", &UpgradesUIScreen::upgradeComponents)
        .Field("tutorialSteps", &UpgradesUIScreen::tutorialSteps)
        .Field("closeButton", &UpgradesUIScreen::closeButton)
        .Field("animDuration", &UpgradesUIScreen::animDuration);
}

// windowTween and hidden belong to the original's running animation and are not copied; the
// selected tab is.
UpgradesUIScreen::UpgradesUIScreen(const UpgradesUIScreen& other)
    : UIScreen(other),
      upgradesWindow(other.upgradesWindow),
      holders(other.holders),
      upgradeComponents(other.upgradeComponents),
      tutorialSteps(other.tutorialSteps),
      closeButton(other.closeButton),
      animDuration(other.animDuration),
      currentHolder(other.currentHolder) {}

void UpgradesUIScreen::Subscribe() {
    for (const engine::Ref<UpgradeButtonComponent>& ref : upgradeComponents) {
        UpgradeButtonComponent* c = ref.Get();
        if (!c || !c->Button) continue;
        // Read once here: a later change of the component's Type does not reach the handler.
        const EUpgrade kind = c->Type;
        subscriptions.Add(c->Button->OnClick.Subscribe([this, kind] { OnClickUpgradeAction.Raise(kind); }));
    }
    for (const UpgradeHolder& h : holders) {
        if (!h.Button) continue;
        const EUpgradeButton tab = h.Type;
        subscriptions.Add(h.Button->OnClick.Subscribe([this, tab] { SwitchHolders(tab); }));
    }
    if (engine::Button* close = closeButton.Get()) subscriptions.Add(close->OnClick.Subscribe([this] { Hide(true); }));
    SwitchHolders(EUpgradeButton::Factory);
    // This also raises OnClickCloseAction, so whoever has subscribed by now hears a close although
    // the window was never shown.
    Hide(false);
}

void UpgradesUIScreen::Show() {
    Open();
    engine::GameObject* window = upgradesWindow.Get();
    if (!window) return;
    window->GetTransform()->SetLocalScale(engine::Vector3(0.0f));
    windowTween.Kill();
    // Show cancels a hide in progress, and the callback given to that Hide is dropped without
    // being run.
    hidden = {};
    window->SetActive(true);
    windowTween = engine::Tweens::Scale(window->GetTransform(), 1.0f, animDuration);
}

void UpgradesUIScreen::Hide(bool needAnim, std::function<void()> callback) {
    OnClickCloseAction.Raise();
    windowTween.Kill();
    // A second Hide during a shrink replaces the first one's callback, which then never runs, and
    // starts a new tween from the scale reached so far.
    hidden = std::move(callback);
    engine::GameObject* window = upgradesWindow.Get();
    if (!window) {
        Close();
        // The exchange empties hidden before the call, so a callback that itself calls Hide can
        // store a new one without it being wiped afterwards.
        if (auto done = std::exchange(hidden, {})) done();
        return;
    }
    windowTween =
        engine::Tweens::Scale(window->GetTransform(), 0.0f, needAnim ? animDuration : 0.0f).OnComplete([this] {
            Close();
            if (auto done = std::exchange(hidden, {})) done();
        });
}

void UpgradesUIScreen::SwitchHolders(EUpgradeButton type) {
    const int count = static_cast<int>(holders.size());
    for (const UpgradeHolder& h : holders) {
        if (h.Type == type) {
            // The other pages are only covered, not deactivated.
            if (engine::GameObject* page = h.Object.Get()) page->GetTransform()->SetSiblingIndex(count);
        }
        // The chosen tab's button object is switched off, so the tab in front cannot be pressed
        // again until another one is chosen.
        if (engine::Button* button = h.Button.Get()) button->GetGameObject()->SetActive(h.Type != type);
    }
    currentHolder = type;
}

void UpgradesUIScreen::SetTutorialStep(int32_t index) {
    const int32_t count = static_cast<int32_t>(tutorialSteps.size());
    // Each set overlay is switched on or off on every call, so no earlier hint lingers: with three
    // overlays, index 1 shows the second, while -1 or 3 matches none and hides all.
    for (int32_t i = 0; i < count; ++i)
        if (engine::GameObject* hint = tutorialSteps[static_cast<size_t>(i)].Get())
            hint->SetActive(index < count && i == index);
}
