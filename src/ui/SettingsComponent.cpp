/*
 * Runs the settings panel of the play screen: opening and closing it, and the vibration switch.
 * Start connects the two buttons and schedules the stored choice to be applied. The player record
 * holds the vibration choice; the haptics switch and the off mark are set from it, so a change
 * goes to the record first and to those two afterwards. The panel's motion is registered as two
 * named clips built from scale tweens.
 */
#include "ui/SettingsComponent.h"

#include "engine/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"
#include "services/Haptics.h"

namespace {

// Length of the opening in seconds; closing takes 0.6 of it, about 0.108.
constexpr float kPanelSeconds = 0.18f;

// The panel's two animations: it pops open from its corner and shrinks away.
void RegisterPanelClips() {
    // Keeps the clips from being registered again if the type definition runs more than once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::AnimationClips::Register("SettingsPanelOpen", [](engine::Animator& animator) {
        engine::Transform* panel = animator.GetTransform();
        engine::Tweens::Kill(panel);
        // The close clip leaves the children inactive, so they have to be switched on before the
        // panel grows.
        for (engine::Transform* child : panel->Children()) child->GetGameObject()->SetActive(true);
        panel->SetLocalScale(engine::Vector3(0.6f));
        engine::Tweens::Scale(panel, 1.0f, kPanelSeconds);
    });
    engine::AnimationClips::Register("SettingsPanelClose", [](engine::Animator& animator) {
        engine::Transform* panel = animator.GetTransform();
        engine::Tweens::Kill(panel);
        // The panel may be gone when the shrink ends, so the handler keeps a Ref and checks it.
        // Only the children are switched off there; the panel's own object, which carries the
        // animator, is left as it is.
        const engine::Ref<engine::Transform> shrinking(panel);
        engine::Tweens::Scale(panel, 0.6f, kPanelSeconds * 0.6f).OnComplete([shrinking] {
            if (engine::Transform* p = shrinking.Get())
                for (engine::Transform* child : p->Children()) child->GetGameObject()->SetActive(false);
        });
    });
}

// Null while there is no Bootstrap or it has no player record; each caller has to test for it.
PlayerData* Player() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    return bootstrap ? bootstrap->GetPlayerData() : nullptr;
}

}  // namespace

VERDANT_DEFINE(SettingsComponent) {
    RegisterPanelClips();
    type.Field("settingAnimator", &SettingsComponent::settingAnimator)
        .Field("settingButton", &SettingsComponent::settingButton)
        .Field("hapticButton", &SettingsComponent::hapticButton)
        .Field("hapticOff", &SettingsComponent::hapticOff)
        .Field("settingsIsOpen", &SettingsComponent::settingsIsOpen)
        .Method("SettingsClick", &SettingsComponent::SettingsClick)
        .Method("HapticClick", &SettingsComponent::HapticClick);
}

// The subscriptions are not copied: their handlers capture the original's this. A copy connects
// its own in Start.
SettingsComponent::SettingsComponent(const SettingsComponent& other)
    : engine::Component(other),
      settingAnimator(other.settingAnimator),
      settingButton(other.settingButton),
      hapticButton(other.hapticButton),
      hapticOff(other.hapticOff),
      settingsIsOpen(other.settingsIsOpen) {}

void SettingsComponent::Start() {
    if (engine::Button* button = settingButton.Get())
        subscriptions.Add(button->OnClick.Subscribe([this] { SettingsClick(); }));
    if (engine::Button* button = hapticButton.Get())
        subscriptions.Add(button->OnClick.Subscribe([this] { HapticClick(); }));
    SetVibrateStatus();
}

void SettingsComponent::SettingsClick() {
    // The trigger is chosen from the state before the flip: an open panel gets "Close". The flag
    // flips even when no animator is set.
    if (engine::Animator* animator = settingAnimator.Get()) animator->SetTrigger(settingsIsOpen ? "Close" : "Open");
    settingsIsOpen = !settingsIsOpen;
    // The mark is refreshed on opening, since the record may have changed while the panel was
    // shut.
    if (settingsIsOpen) UpdateView();
}

void SettingsComponent::UpdateView() {
    const PlayerData* player = Player();
    // Without a player record the mark stays hidden, as if vibration were on.
    if (engine::GameObject* mark = hapticOff.Get()) mark->SetActive(player && !player->vibrationsOn);
}

void SettingsComponent::HapticClick() {
    PlayerData* player = Player();
    if (!player) return;
    player->vibrationsOn = !player->vibrationsOn;
    // Saved after the flip, so the record written holds the new choice.
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
    Haptics::SetHapticsActive(player->vibrationsOn);
    UpdateView();
}

void SettingsComponent::SetVibrateStatus() {
    engine::Engine::Current().GetScheduler().Delay(this, kApplyDelayMilliseconds, [] {
        // The record is read when the delay ends, not when it is scheduled, so a press on the
        // vibration button in the meantime is respected.
        if (const PlayerData* player = Player()) Haptics::SetHapticsActive(player->vibrationsOn);
    });
}
