/*
 * Moves the tutorial arrow between two resting places, over the vehicle and over the target, by
 * distance. SetTarget starts the first move and Update the later ones. `nearThePlayer` tells which
 * place the arrow belongs to, and `switchnig` is set while a move runs, so Update starts no other
 * until it completes. Each move makes the arrow a child of its destination, which lets it travel
 * along without further work.
 */
#include "components/TutorialArrowComponent.h"

#include "components/PlayerComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/types/FieldReaders.h"
#include "framework/Bootstrap.h"

VERDANT_DEFINE(TutorialArrowComponent) {
    type.Field("distanceForTarget", &TutorialArrowComponent::distanceForTarget)
        .Field("moveDuration", &TutorialArrowComponent::moveDuration)
        .Field("heightOverTarget", &TutorialArrowComponent::heightOverTarget)
        .Method("Deactivate", &TutorialArrowComponent::Deactivate);
}

// Copies the three settings only. The copy has no target and stays idle in Update until SetTarget
// gives it one.
TutorialArrowComponent::TutorialArrowComponent(const TutorialArrowComponent& other)
    : engine::Component(other),
      distanceForTarget(other.distanceForTarget),
      moveDuration(other.moveDuration),
      heightOverTarget(other.heightOverTarget) {}

engine::Transform* TutorialArrowComponent::FindPlayer() const {
    Bootstrap* bootstrap = Bootstrap::Instance();
    GameData* game = bootstrap ? bootstrap->GetGameData() : nullptr;
    PlayerComponent* vehicle = game ? game->playerComponent.Get() : nullptr;
    return vehicle ? vehicle->GetTransform() : nullptr;
}

float TutorialArrowComponent::DistanceToTarget() const {
    const engine::Transform* t = target.Get();
    const engine::Transform* p = playerTransform.Get();
    // Zero would read as "close to the target", so both callers make sure the target and the
    // player exist before asking.
    if (!t || !p) return 0.0f;
    return glm::distance(t->GetPosition(), p->GetPosition());
}

void TutorialArrowComponent::Update() {
    engine::Transform* t = target.Get();
    if (!t || !t->GetGameObject()->IsActiveInHierarchy()) return;
    // Looked up every frame, so the arrow follows whichever vehicle the game data currently holds.
    playerTransform = engine::Ref<engine::Transform>(FindPlayer());
    if (!playerTransform) return;
    // With the default of 8, a distance of 9 sends the arrow to the vehicle, while exactly 8
    // already counts as near.
    if (DistanceToTarget() > distanceForTarget) {
        if (switchnig) return;
        MoveToPlayer(false);
        // MoveToPlayer returns at once when the arrow is already there, so this line is what keeps
        // the aim right as the vehicle drives around.
        GetTransform()->LookAt(t->GetPosition(), engine::kUp);
    } else if (!switchnig) {
        MoveToTarget(false);
    }
}

// `anyway` skips the check that the arrow is already in place. SetTarget needs that, because a new
// target calls for a new move even when the place stays the same.
void TutorialArrowComponent::MoveToPlayer(bool anyway) {
    if (nearThePlayer && !anyway) return;
    engine::Transform* player = playerTransform.Get();
    engine::Transform* t = target.Get();
    if (!player || !t) return;
    nearThePlayer = true;
    switchnig = true;
    engine::Transform* self = GetTransform();
    self->SetParent(player, true);
    const engine::Ref<TutorialArrowComponent> arrow(this);
    // The move starts first, so the aim each frame is taken from the spot the move reached.
    engine::Tweens::Sequence()
        .Append(engine::Tweens::LocalMove(self, engine::Vector3(0.0f, kOverPlayer, 0.0f), moveDuration))
        .Join(engine::Tweens::LookAt(self, t->GetPosition(), moveDuration, engine::kUp))
        .OnComplete([arrow] {
            if (!arrow) return;
            // Stops any tween left on the arrow, so it does not bob over the vehicle.
            arrow->YoYo(false);
            arrow->switchnig = false;
        });
}

void TutorialArrowComponent::MoveToTarget(bool anyway) {
    if (!nearThePlayer && !anyway) return;
    engine::Transform* t = target.Get();
    if (!t) return;
    nearThePlayer = false;
    switchnig = true;
    engine::Transform* self = GetTransform();
    // Local values below are measured from the target, so the arrow ends directly over its origin.
    self->SetParent(t, true);
    const engine::Ref<TutorialArrowComponent> arrow(this);
    engine::Tweens::Sequence()
        .Append(engine::Tweens::LocalRotate(self, engine::Vector3(90.0f, 0.0f, 0.0f), moveDuration))
        .Join(engine::Tweens::LocalMove(self, engine::Vector3(0.0f, heightOverTarget, 0.0f), moveDuration))
        .OnComplete([arrow] {
            if (!arrow) return;
            // The bob starts only after the move has ended, because it takes the height reached as
            // its lowest point.
            arrow->YoYo(true);
            arrow->switchnig = false;
        });
}

void TutorialArrowComponent::YoYo(bool status) {
    engine::Transform* self = GetTransform();
    // Clears earlier tweens first, so repeated calls do not pile one bob on another.
    engine::Tweens::Kill(self);
    if (!status) return;
    // Swings between the current height and `kBob` above it, half a second each way, until it is
    // killed.
    engine::Tweens::MoveY(self, self->GetPosition().y + kBob, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
}

void TutorialArrowComponent::SetTarget(engine::Transform* targetTransform) {
    if (!targetTransform) return;
    target = engine::Ref<engine::Transform>(targetTransform);
    playerTransform = engine::Ref<engine::Transform>(FindPlayer());
    GetGameObject()->SetActive(true);
    if (!playerTransform) return;
    if (DistanceToTarget() > distanceForTarget)
        MoveToPlayer(true);
    else
        MoveToTarget(true);
}

void TutorialArrowComponent::SetHiddenByView(bool hidden) {
    hiddenByView = hidden;
    // Only the children are switched; the arrow's own object stays active so that Update keeps
    // running and the arrow is in the right place when it is shown again.
    for (engine::Transform* part : GetTransform()->Children()) part->GetGameObject()->SetActive(!hidden);
}

void TutorialArrowComponent::Deactivate() {
    // Detached so that the hidden arrow no longer depends on the vehicle or target it was riding
    // on.
    GetTransform()->SetParent(nullptr, true);
    target = engine::Ref<engine::Transform>();
    GetGameObject()->SetActive(false);
    YoYo(false);
}
