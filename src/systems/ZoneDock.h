#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

class GameData;
namespace engine {
class CameraRig;
class Transform;
}  // namespace engine

// What a zone with a window does to the vehicle and the camera: it parks the
// vehicle on the zone's spot (no stick input, a 0.5 s move and turn), swings
// the follow camera to the window's view, and later gives the vehicle back
// to the stick with the driving view. The upgrade and the map zone systems
// each hold one; the views themselves are the systems' own settings.
class ZoneDock {
public:
    // Seconds of the parking move and of the camera's swing.
    static constexpr float kParkSeconds = 0.5f;
    static constexpr float kSwingSeconds = 0.5f;

    // Takes the first follow camera rig of the scene; without one the camera
    // is left alone.
    void FindCamera();
    engine::CameraRig* FollowCamera() const { return followCamera.Get(); }

    // Clears game.canMove, then moves the vehicle to the world position of
    // `spot` and turns it to the spot's heading (the shortest way), both in
    // kParkSeconds, and runs `parked` when it stands there. Without a vehicle
    // `parked` runs at once. A park that is still running is replaced.
    void Park(GameData& game, const engine::Transform& spot, engine::TweenCallback parked);
    bool IsParking() const { return parking.IsActive(); }

    // Turns the rig to the Euler angles `rotation` (degrees) in
    // kSwingSeconds, the shortest way, and sets the framing distance to
    // `distance` at once (a rig of another body keeps its distance).
    void SetCameraPosition(float distance, const engine::Vector3& rotation);

    // Sets game.canMove and swings the camera back to the given driving view.
    void Release(GameData& game, float distance, const engine::Vector3& rotation);

private:
    engine::Ref<engine::CameraRig> followCamera;
    engine::Tween parking;
    engine::Tween swing;
};
