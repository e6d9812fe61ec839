#pragma once

#include "engine/core/Coroutine.h"
#include "framework/GameSystem.h"
#include "model/EUpgrade.h"

namespace engine {
class Transform;
}
class FactoryComponent;
class StackItemComponent;
class UpgradeConfig;

// The factory: starts full, produces one roll per interval while it has
// room, and hands its rolls to the vehicle in its zone, one every
// delayToPlayer seconds, each hopping into the vehicle's next slot. While the
// vehicle stays in the zone afterwards, new rolls go straight to it.
//
// States: producing (vehicle away), handing over (pause set), serving
// (vehicle in the zone, hand-over done; a vehicle with room beside a full
// factory gets another hand-over), stalled (vehicle left during a
// hand-over: no production until a later hand-over completes).
class FactoryGrassSystem : public GameSystem {
    VERDANT_OBJECT(FactoryGrassSystem, GameSystem)

    FactoryGrassSystem() = default;
    FactoryGrassSystem(const FactoryGrassSystem& other) = default;

    void OnInit() override;
    void OnUpdate() override;

    void CreateStartGrass();
    void EnterFactoryZone(engine::Transform* other);
    void ExitFactoryZone(engine::Transform* other);
    void UpdateValues(EUpgrade type);
    // One hand-over. Each step moves a roll only while the factory has one
    // and the vehicle has room, so two hand-overs that overlap (a quick leave
    // and re-enter) never move more than either side allows.
    engine::Coroutine AddGrassToPlayerStack(FactoryComponent* factoryComponent);

    // productionDelay / workModifier.
    float ProductionInterval() const;
    bool PlayerInZone() const { return playerInZone; }
    bool Paused() const { return pause; }
    float Delay() const { return delay; }

    engine::Ref<UpgradeConfig> factorySpeedConfig;
    engine::Ref<StackItemComponent> grassTemplate;
    float delayToPlayer = 0.03f;
    float productionDelay = 2.0f;
    float workModifier = 1.0f;

private:
    // A new roll from the pool at the spawn point, in the current level's look.
    StackItemComponent* NewRoll(FactoryComponent& factory) const;

    float delay = 0.0f;
    bool playerInZone = false;
    bool pause = false;
};
