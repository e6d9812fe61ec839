/*
 * Watches the level in play and stages a celebration when its last point is laid. Start wires the
 * events: each grass interaction runs CheckLevel, which calls Celebrate on a full level, while the
 * banner's button, entry into the map zone and a level change call Settle. The level and the map
 * zone are looked up through GameData at each use, so no pointer to them is kept here. `pulsing`
 * links the two halves: Celebrate sets it once the pad's pulse runs, and Settle touches the pad
 * only while it is set.
 */
#include "components/LevelCompleteComponent.h"

#include "components/LevelComponent.h"
#include "components/MapComponent.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"
#include "framework/GameData.h"

VERDANT_DEFINE(LevelCompleteComponent) {
    type.Field("banner", &LevelCompleteComponent::banner)
        .Field("mapButton", &LevelCompleteComponent::mapButton)
        .Field("bannerSeconds", &LevelCompleteComponent::bannerSeconds)
        .Field("pulseScale", &LevelCompleteComponent::pulseScale)
        .Field("pulseSeconds", &LevelCompleteComponent::pulseSeconds)
        .Method("Celebrate", &LevelCompleteComponent::Celebrate)
        .Method("Settle", &LevelCompleteComponent::Settle)
        // After Bootstrap, whose start-up makes the records it reads.
        .StartOrder(510);
}

namespace {

GameData* Game() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    return bootstrap ? bootstrap->GetGameData() : nullptr;
}

}  // namespace

LevelCompleteComponent::LevelCompleteComponent(const LevelCompleteComponent& other)
    : engine::Component(other),
      banner(other.banner),
      mapButton(other.mapButton),
      bannerSeconds(other.bannerSeconds),
      pulseScale(other.pulseScale),
      pulseSeconds(other.pulseSeconds) {}

void LevelCompleteComponent::Start() {
    if (engine::Button* button = mapButton.Get())
        subscriptions.Add(button->OnClick.Subscribe([this] {
            Settle();
            OnClickAction.Raise();
        }));
    if (GameData* game = Game()) {
        subscriptions.Add(game->actions.OnGrassInteract.Subscribe([this] { CheckLevel(); }));
        subscriptions.Add(game->actions.OnPlayerInMapZone.Subscribe([this] { Settle(); }));
        subscriptions.Add(game->actions.OnLevelNeedChange.Subscribe([this] { Settle(); }));
    }
    if (engine::GameObject* shown = banner.Get()) shown->SetActive(false);
}

engine::Transform* LevelCompleteComponent::Pad() const {
    GameData* game = Game();
    MapComponent* zone = game ? game->mapComponent.Get() : nullptr;
    // The zone's first child is its pad; the zone itself carries the trigger.
    return zone && zone->GetTransform()->ChildCount() > 0 ? zone->GetTransform()->GetChild(0) : nullptr;
}

void LevelCompleteComponent::CheckLevel() {
    GameData* game = Game();
    const LevelComponent* level = game ? game->levelComponent.Get() : nullptr;
    // A total of zero is ruled out first, since a level whose points are not indexed yet would
    // otherwise pass as 0 of 0. With 40 points, 39 filled returns here and 40 goes on.
    if (!level || level->TotalPoints() == 0 || level->FilledPoints() < level->TotalPoints()) return;
    // Grass events can keep coming after completion, so the celebrated index is remembered. The
    // same index celebrates again only after a different one has done so in between.
    if (celebratedLevel == level->index) return;
    celebratedLevel = level->index;
    Celebrate();
}

void LevelCompleteComponent::Celebrate() {
    if (engine::GameObject* shown = banner.Get()) {
        engine::Transform* t = shown->GetTransform();
        // Tweens left from an earlier showing go first; otherwise their delayed shrink could hide
        // the banner that is popping in now.
        engine::Tweens::Kill(t);
        shown->SetActive(true);
        t->SetLocalScale(engine::Vector3(0.0f));
        engine::Tweens::Scale(t, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
        // The callback runs seconds later, so it holds a Ref and tests it in case the banner is
        // gone by then.
        engine::Ref<engine::GameObject> hidden(shown);
        engine::Tweens::Scale(t, 0.0f, 0.25f).SetDelay(bannerSeconds).OnComplete([hidden] {
            if (hidden) hidden->SetActive(false);
        });
    }
    GameData* game = Game();
    if (MapComponent* zone = game ? game->mapComponent.Get() : nullptr)
        for (engine::ParticleSystemComponent* burst :
             zone->GetGameObject()->GetComponentsInChildren<engine::ParticleSystemComponent>())
            burst->Play();
    if (engine::Transform* pad = Pad()) {
        pulse.Kill();
        // Back to 1 before the new tween, so a pulse cut off midway does not become the low point
        // of the next.
        pad->SetLocalScale(engine::Vector3(1.0f));
        pulse = engine::Tweens::Scale(pad, engine::Vector3(pulseScale, 1.0f, pulseScale), pulseSeconds)
                    .SetEase(engine::Ease::InOutQuad)
                    .SetLoops(-1, engine::LoopType::Yoyo);
        pulsing = true;
    }
}

void LevelCompleteComponent::Settle() {
    if (pulsing) {
        pulse.Kill();
        // Killing the tween leaves the pad at whatever size it had reached, so its rest scale is
        // put back by hand.
        if (engine::Transform* pad = Pad()) pad->SetLocalScale(engine::Vector3(1.0f));
        pulsing = false;
    }
    if (engine::GameObject* shown = banner.Get(); shown && shown->IsActiveSelf()) {
        engine::Transform* t = shown->GetTransform();
        engine::Tweens::Kill(t);
        engine::Ref<engine::GameObject> hidden(shown);
        engine::Tweens::Scale(t, 0.0f, 0.2f).OnComplete([hidden] {
            if (hidden) hidden->SetActive(false);
        });
    }
}
