/*
 * Drives the vehicle's rigidbody from the joystick. Each fixed step either calls Move, which
 * writes velocity and then rotation, or stops the body; both paths also set game->isMovingNow for
 * other systems to read. The late update feeds the same stick reading to the model's animation.
 * The upgrade factor is cached in speedModifier, read at init and again when the matching upgrade
 * is bought, so the physics step never looks up the curve.
 */
#include "systems/PlayerMovementSystem.h"

#include <cmath>

#include "components/PlayerComponent.h"
#include "components/PlayerModelComponent.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/physics/Rigidbody.h"

VERDANT_DEFINE(PlayerMovementSystem) {
    type.Field("speedConfig", &PlayerMovementSystem::speedConfig)
        .Field("baseMoveSpeed", &PlayerMovementSystem::baseMoveSpeed)
        .Field("needRotateTowards", &PlayerMovementSystem::needRotateTowards)
        .Field("rotateSpeed", &PlayerMovementSystem::rotateSpeed)
        .Field("speed", &PlayerMovementSystem::speed)
        .Field("speedModifier", &PlayerMovementSystem::speedModifier);
    engine::FieldRange(type.Info(), "baseMoveSpeed", 0, 100);
    engine::FieldRange(type.Info(), "rotateSpeed", 0, 1000);
    engine::FieldRange(type.Info(), "speed", 0, 1000);
    engine::FieldRange(type.Info(), "speedModifier", 0, 100);
}

namespace {

// The stick counts as released below this squared length.
constexpr float kReleasedSquared = 1e-10f;

// `from` turned about world up toward `to` (both horizontal) by at most
// `maxRadians`, keeping its length.
engine::Vector3 TurnToward(const engine::Vector3& from, const engine::Vector3& to, float maxRadians) {
    // Angles run from +z toward +x, hence atan2(x, z); the sine and cosine at the end must keep
    // the same pairing.
    const float fromAngle = std::atan2(from.x, from.z);
    const float toAngle = std::atan2(to.x, to.z);
    // The remainder folds the difference into half a turn either way, so the short way round is
    // taken: from 170 to -170 degrees the raw difference is -340, which becomes +20.
    float delta = std::remainder(toAngle - fromAngle, 2.0f * glm::pi<float>());
    // With a rotateSpeed of 6 and a step of 0.02 s the limit is 0.12 radians a step. A smaller
    // difference is applied whole, so the turn ends on the target without overshooting.
    if (std::abs(delta) > maxRadians) delta = delta > 0.0f ? maxRadians : -maxRadians;
    const float angle = fromAngle + delta;
    const float length = glm::length(glm::vec2(from.x, from.z));
    return engine::Vector3(std::sin(angle) * length, from.y, std::cos(angle) * length);
}

}  // namespace

void PlayerMovementSystem::OnInit() {
    // Until this read the factor is 0, and Move would give the vehicle no speed.
    ReadSpeedModifier();
    subscriptions.Add(
        game->actions.OnUpgraded.Subscribe([this](EUpgrade upgradeType) { CheckSpeedModifier(upgradeType); }));
}

void PlayerMovementSystem::OnFixedUpdate() {
    const engine::Vector2 direction = JoystickDirection();
    // The limit is on the squared length, so 1e-10 means a stick length of 0.00001. It also keeps
    // a zero vector out of the normalize in Move, which would divide by zero.
    if (game->canMove && glm::dot(direction, direction) >= kReleasedSquared) {
        game->isMovingNow = true;
        Move(direction, engine::Time::FixedDeltaTime());
        return;
    }
    // Velocity is set to zero explicitly, since a body otherwise keeps the velocity of its last
    // driven step.
    speed = 0.0f;
    if (PlayerComponent* vehicle = game->playerComponent.Get())
        if (engine::Rigidbody* body = vehicle->PhysicsBody()) body->SetVelocity(engine::Vector3(0.0f));
    game->isMovingNow = false;
}

void PlayerMovementSystem::OnLateUpdate() { UpdateAnimation(game->canMove); }

void PlayerMovementSystem::Move(engine::Vector2 joystickDirection, float deltaTime) {
    PlayerComponent* vehicle = game->playerComponent.Get();
    engine::Rigidbody* body = vehicle ? vehicle->PhysicsBody() : nullptr;
    if (!body) return;
    engine::Transform* pose = body->GetTransform();
    const engine::Vector3 facing = pose->Forward();
    // Stick length scales the speed: factor 1.5, base 6, complexity 0.8 and a half-pushed stick
    // give 1.5 x 6 x 0.8 x 0.5 = 3.6.
    speed = speedModifier * baseMoveSpeed * game->complexityModifier * glm::length(joystickDirection);
    body->SetVelocity(facing * speed);

    // The stick's x maps to world x and its y to world z. Normalizing leaves direction alone to
    // steer, as the length has already gone into the speed.
    const engine::Vector3 target = glm::normalize(engine::Vector3(joystickDirection.x, 0.0f, joystickDirection.y));
    const engine::Vector3 newFacing = needRotateTowards ? TurnToward(facing, target, rotateSpeed * deltaTime) : target;
    pose->SetRotation(engine::LookRotation(newFacing, engine::kUp));
}

void PlayerMovementSystem::UpdateAnimation(bool canMove) {
    // The animation follows the stick's length and not the computed speed, so upgrades and load do
    // not change it.
    const float animationSpeed = canMove ? glm::length(JoystickDirection()) : 0.0f;
    if (PlayerComponent* vehicle = game->playerComponent.Get())
        if (PlayerModelComponent* model = vehicle->PlayerModelComponent()) model->SetMove(animationSpeed);
}

void PlayerMovementSystem::CheckSpeedModifier(EUpgrade upgradeType) {
    if (upgradeType != EUpgrade::PlayerSpeed) return;
    ReadSpeedModifier();
    engine::Log::Info("Player Speed: {0}", speedModifier);
}

void PlayerMovementSystem::ReadSpeedModifier() {
    const UpgradeConfig* curve = speedConfig.Get();
    if (!curve) {
        // Without a curve the vehicle keeps the base speed instead of standing still.
        engine::Log::Error("PlayerMovementSystem on '{}' has no speedConfig; driving at the base speed",
                           GetGameObject()->GetName());
        speedModifier = 1.0f;
        return;
    }
    // The level is looked up under the curve's own type, so the configured asset decides which
    // upgrade feeds the factor.
    speedModifier = curve->GetValue(player->upgradesData->GetLevel(curve->Type()));
}

engine::Vector2 PlayerMovementSystem::JoystickDirection() const {
    // A missing HUD or joystick reads as a released stick, which makes OnFixedUpdate stop the
    // vehicle.
    const GameUIScreen* hud = screen.Get();
    const engine::Joystick* stick = hud ? hud->Joystick.Get() : nullptr;
    return stick ? stick->Direction() : engine::Vector2(0.0f);
}
