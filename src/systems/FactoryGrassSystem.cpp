/*
 * Fills the factory's stack with pooled rolls at the start, then makes more on a timer and moves
 * them to the vehicle. OnUpdate counts down `delay` and sends a new roll to one of the two stacks;
 * trigger events set playerInZone and start AddGrassToPlayerStack, a coroutine that moves a batch
 * with waits in between. `pause` ties the two together: while it is set, OnUpdate neither produces
 * nor starts a hand-over. OnInit must come first, as it prepares the stack and makes the
 * subscriptions.
 */
#include "systems/FactoryGrassSystem.h"

#include "components/FactoryComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "engine/Engine.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/scene/ObjectPool.h"
#include "engine/core/Time.h"
#include "framework/CollisionListener.h"
#include "model/UpgradeConfig.h"

VERDANT_DEFINE(FactoryGrassSystem) {
    type.Field("factorySpeedConfig", &FactoryGrassSystem::factorySpeedConfig)
        .Field("grassTemplate", &FactoryGrassSystem::grassTemplate)
        .Field("delayToPlayer", &FactoryGrassSystem::delayToPlayer)
        .Field("productionDelay", &FactoryGrassSystem::productionDelay)
        .Field("workModifier", &FactoryGrassSystem::workModifier);
    GameSystem::DescribeCallbacks(type);
    engine::FieldRange(type.Info(), "delayToPlayer", 0, 60);
    engine::FieldRange(type.Info(), "productionDelay", 0.01, 600);
    // Has to stay above zero, as ProductionInterval divides by it.
    engine::FieldRange(type.Info(), "workModifier", 0.01, 100);
}

namespace {

StackComponent* VehicleStack(GameData& game) {
    PlayerComponent* vehicle = game.playerComponent.Get();
    return vehicle ? vehicle->StackComponent() : nullptr;
}

}  // namespace

// A higher factor means faster production: 2 s at factor 1.25 gives 1.6 s.
float FactoryGrassSystem::ProductionInterval() const { return productionDelay / workModifier; }

void FactoryGrassSystem::OnInit() {
    FactoryComponent* factory = game->factoryComponent.Get();
    StackComponent* factoryStack = factory ? factory->StackComponent() : nullptr;
    // Returning here also skips the subscriptions, so without a factory stack upgrades and zone
    // events are ignored.
    if (!factoryStack) {
        engine::Log::Error("FactoryGrassSystem: no factory with a stack; no rolls are made");
        return;
    }
    // Comes before CreateStartGrass, which reads the capacity and pushes rolls.
    factoryStack->InitStack();
    if (PlayerComponent* vehicle = game->playerComponent.Get()) {
        if (CollisionListener* listener = vehicle->InteractListener()) {
            subscriptions.Add(
                listener->TriggerEnterEvent.Subscribe([this](engine::Transform* other) { EnterFactoryZone(other); }));
            subscriptions.Add(
                listener->TriggetExitEvent.Subscribe([this](engine::Transform* other) { ExitFactoryZone(other); }));
        }
    }
    subscriptions.Add(game->actions.OnUpgraded.Subscribe([this](EUpgrade type) { UpdateValues(type); }));
    if (const UpgradeConfig* curve = factorySpeedConfig.Get())
        workModifier = curve->GetValue(player->upgradesData->GetLevel(curve->Type()));
    else
        engine::Log::Error("FactoryGrassSystem: no factorySpeedConfig; production runs at factor {}", workModifier);
    CreateStartGrass();
}

StackItemComponent* FactoryGrassSystem::NewRoll(FactoryComponent& factory) const {
    StackItemComponent* source = grassTemplate.Get();
    if (!source) return nullptr;
    engine::Transform* spawn = factory.SpawnPos();
    const engine::Vector3 at = spawn ? spawn->GetPosition() : factory.GetTransform()->GetPosition();
    engine::GameObject* made = engine::ObjectPool::Spawn(*source->GetGameObject(), at, engine::IdentityRotation());
    StackItemComponent* roll = made ? made->GetComponent<StackItemComponent>() : nullptr;
    // A pooled object may have been used before, so the model is set on each spawn.
    if (roll) roll->ChangeModel(player->levelIndex);
    return roll;
}

void FactoryGrassSystem::CreateStartGrass() {
    FactoryComponent* factory = game->factoryComponent.Get();
    StackComponent* factoryStack = factory ? factory->StackComponent() : nullptr;
    if (!factoryStack) return;
    if (!grassTemplate) {
        engine::Log::Error("FactoryGrassSystem: no grassTemplate; the factory stays empty");
        return;
    }
    // Capacity is read once, as the number of tries: a roll that can't be made leaves a slot free
    // for OnUpdate to fill later.
    for (int32_t i = 0, n = factoryStack->Capacity(); i < n; ++i)
        if (StackItemComponent* roll = NewRoll(*factory)) factoryStack->PushToStack(roll);
}

void FactoryGrassSystem::OnUpdate() {
    // A full factory makes nothing, so a vehicle that has room again while
    // it stands in the zone (it laid its load on points under the pad) would
    // wait there forever: it gets a hand-over of its own.
    if (playerInZone && !pause) {
        FactoryComponent* factory = game->factoryComponent.Get();
        StackComponent* factoryStack = factory ? factory->StackComponent() : nullptr;
        StackComponent* vehicleStack = VehicleStack(*game);
        if (factoryStack && vehicleStack && factoryStack->ItemsCount() > 0 &&
            factoryStack->ItemsCount() >= factoryStack->Capacity() &&
            vehicleStack->ItemsCount() < vehicleStack->Capacity()) {
            // Set before the start, so that the next frame does not launch a second hand-over.
            pause = true;
            engine::Engine::Current().GetScheduler().Start(this, AddGrassToPlayerStack(factory));
        }
    }
    // The timer runs on during a pause, so a roll may be due as soon as the pause ends. No backlog
    // builds up: the delay is set afresh, not added to, and at most one roll is made per frame. A
    // full factory resets the timer too.
    if (delay < 0.0f && !pause) {
        delay = ProductionInterval();
        FactoryComponent* factory = game->factoryComponent.Get();
        StackComponent* factoryStack = factory ? factory->StackComponent() : nullptr;
        if (factoryStack) {
            const int32_t cap = factoryStack->Capacity();
            if (factoryStack->ItemsCount() < cap) {
                if (StackItemComponent* roll = NewRoll(*factory)) {
                    StackComponent* vehicleStack = VehicleStack(*game);
                    if (playerInZone && vehicleStack && vehicleStack->ItemsCount() < cap)
                        vehicleStack->PushToStack(roll);
                    else
                        factoryStack->PushToStack(roll);
                }
            }
        }
    }
    delay -= engine::Time::DeltaTime();
}

void FactoryGrassSystem::EnterFactoryZone(engine::Transform* other) {
    // Contacts with objects that have no FactoryComponent are ignored.
    FactoryComponent* factory = other ? other->GetGameObject()->GetComponent<FactoryComponent>() : nullptr;
    if (!factory) return;
    playerInZone = true;
    // Set before Start, since the hand-over itself clears it; the other way round, one that
    // finished at once would leave production stopped.
    pause = true;
    game->actions.PlayerInFactoryZone();
    engine::Engine::Current().GetScheduler().Start(this, AddGrassToPlayerStack(factory));
}

void FactoryGrassSystem::ExitFactoryZone(engine::Transform* other) {
    if (other && other->GetGameObject()->GetComponent<FactoryComponent>()) playerInZone = false;
}

engine::Coroutine FactoryGrassSystem::AddGrassToPlayerStack(FactoryComponent* factoryComponent) {
    // Held as a Ref, like the two stacks below, since the objects may be destroyed during a wait;
    // the loop checks them again at each step.
    engine::Ref<FactoryComponent> factory(factoryComponent);
    StackComponent* vehicleStack = VehicleStack(*game);
    StackComponent* factoryStack = factoryComponent->StackComponent();
    if (!vehicleStack || !factoryStack) {
        pause = false;
        co_return;
    }
    engine::Ref<StackComponent> vehicleRef(vehicleStack);
    engine::Ref<StackComponent> factoryRef(factoryStack);
    // The number of steps is fixed here: a vehicle holding 5 of 20 beside a factory with 12 rolls
    // gets min(15, 12) = 12. A full vehicle or an empty factory gives no steps, and the pause ends
    // right away.
    int32_t needAdd = vehicleStack->Capacity() - vehicleStack->ItemsCount();
    if (factoryStack->ItemsCount() < needAdd) needAdd = factoryStack->ItemsCount();
    for (int32_t i = 0;; ++i) {
        if (i >= needAdd) {
            pause = false;
            co_return;
        }
        // Leaves `pause` set, unlike the exit above; entering the zone again starts a hand-over
        // that can clear it.
        if (!playerInZone) co_return;
        StackComponent* from = factoryRef.Get();
        StackComponent* to = vehicleRef.Get();
        if (!factory || !from || !to) co_return;
        // The counts may have changed during the wait. A step that can move nothing still counts
        // and still waits.
        if (from->ItemsCount() > 0 && to->ItemsCount() < to->Capacity())
            if (StackItemComponent* roll = from->PopFromStack()) to->PushToStackWithJump(roll);
        co_await engine::WaitForSeconds{delayToPlayer};
    }
}

void FactoryGrassSystem::UpdateValues(EUpgrade type) {
    if (type == EUpgrade::FactorySpeed) {
        // The countdown under way keeps its old length; the new interval applies from the next
        // reset.
        if (const UpgradeConfig* curve = factorySpeedConfig.Get())
            workModifier = curve->GetValue(player->upgradesData->GetLevel(curve->Type()));
        engine::Log::Info("ProductionDelay: {}", ProductionInterval());
    } else if (type == EUpgrade::PlayerStack) {
        FactoryComponent* factory = game->factoryComponent.Get();
        StackComponent* factoryStack = factory ? factory->StackComponent() : nullptr;
        if (!factoryStack) return;
        // The factory's own stack is increased along with this upgrade; production then fills any
        // new room.
        factoryStack->IncreaseStack();
        engine::Log::Info("Factory Capacity: {}", factoryStack->Capacity());
    }
}
