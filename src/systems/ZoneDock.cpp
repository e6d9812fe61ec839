/*
 * Parks the player's vehicle on a zone's spot and swings the follow camera, each through a tween
 * kept in this object so that a newer one replaces the older. FindCamera has to run first, because
 * SetCameraPosition does nothing without a rig. Park clears game.canMove and Release sets it
 * again, so a Park needs a later Release.
 */
#include "systems/ZoneDock.h"

#include <utility>

#include "components/PlayerComponent.h"
#include "engine/Engine.h"
#include "engine/render/CameraRig.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "framework/GameData.h"

void ZoneDock::FindCamera() {
    followCamera = engine::Ref<engine::CameraRig>(engine::FindObjectOfType<engine::CameraRig>());
}

void ZoneDock::Park(GameData& game, const engine::Transform& spot, engine::TweenCallback parked) {
    game.canMove = false;
    parking.Kill();
    PlayerComponent* vehicle = game.playerComponent.Get();
    // The flag is already cleared here, so without a vehicle it still stays false until Release.
    if (!vehicle) {
        if (parked) parked();
        return;
    }
    engine::Transform* body = vehicle->GetTransform();
    parking = engine::Tweens::Sequence();
    parking.Append(engine::Tweens::Move(body, spot.GetPosition(), kParkSeconds))
        .Join(engine::Tweens::Rotate(body, spot.GetEulerAngles(), kParkSeconds))
        .OnComplete(std::move(parked));
}

void ZoneDock::SetCameraPosition(float distance, const engine::Vector3& rotation) {
    engine::CameraRig* rig = followCamera.Get();
    if (!rig) return;
    swing.Kill();
    swing = engine::Tweens::Rotate(rig->GetTransform(), rotation, kSwingSeconds);
    if (rig->HasFramingBody()) rig->SetCameraDistance(distance);
}

void ZoneDock::Release(GameData& game, float distance, const engine::Vector3& rotation) {
    game.canMove = true;
    SetCameraPosition(distance, rotation);
}
