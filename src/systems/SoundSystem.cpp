/*
 * Turns game events into sound effects. OnInit subscribes to the game's actions and to the
 * vehicle's stack, while OnUpdate measures the vehicle's speed from its change of position; the
 * grass handler uses the latest speed to choose its pitch.
 */
#include "systems/SoundSystem.h"

#include <algorithm>

#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/types/FieldReaders.h"
#include "services/Sound.h"

VERDANT_DEFINE(SoundSystem) { type.Field("fullPitchSpeed", &SoundSystem::fullPitchSpeed); }

void SoundSystem::OnInit() {
    GameActions& actions = game->actions;
    subscriptions.Add(
        actions.OnGrassInteract.Subscribe([this] { Sound::Play(SoundEffect::GrassBrush, BrushPitch(speed)); }));
    subscriptions.Add(actions.OnStarGiven.Subscribe([](int32_t) { Sound::Play(SoundEffect::StarChime); }));
    subscriptions.Add(actions.OnUpgraded.Subscribe([](EUpgrade) { Sound::Play(SoundEffect::Purchase); }));
    subscriptions.Add(actions.OnLevelChanged.Subscribe([] { Sound::Play(SoundEffect::LevelChange); }));
    PlayerComponent* vehicle = game->playerComponent.Get();
    StackComponent* stack = vehicle ? vehicle->StackComponent() : nullptr;
    if (!stack) return;
    // Rolls already on the stack are counted first, so they do not sound as picked up at the first
    // change.
    carried = stack->ItemsCount();
    subscriptions.Add(stack->OnStackChanged.Subscribe([this, stack] {
        // A change from 2 to 3 rolls plays the sound; one from 3 to 2 just updates the count.
        if (stack->ItemsCount() > carried) Sound::Play(SoundEffect::RollPickUp);
        carried = stack->ItemsCount();
    }));
}

void SoundSystem::OnUpdate() {
    const PlayerComponent* vehicle = game->playerComponent.Get();
    const float dt = engine::Time::DeltaTime();
    // A frame without elapsed time is skipped before the division, and lastPosition stays put, so
    // the next frame measures the whole distance.
    if (!vehicle || dt <= 0) return;
    const engine::Vector3 at = vehicle->GetTransform()->GetPosition();
    // Height is left out of the distance. The first frame has no earlier position to compare with,
    // so speed stays 0.
    if (hasPosition) speed = glm::length(engine::Vector2(at.x - lastPosition.x, at.z - lastPosition.z)) / dt;
    lastPosition = at;
    hasPosition = true;
}

float SoundSystem::BrushPitch(float vehicleSpeed) const {
    if (fullPitchSpeed <= 0) return 1.0f;
    // At a fullPitchSpeed of 9, a speed of 4.5 gives 1 + 0.2 x 0.5 = 1.1.
    return 1.0f + 0.2f * std::clamp(vehicleSpeed / fullPitchSpeed, 0.0f, 1.0f);
}
