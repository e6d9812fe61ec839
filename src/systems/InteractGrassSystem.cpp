/*
 * Turns contacts between the roller and grass points into laid grass, and undoes their effects
 * after a delay. OnInit hooks GrassInteract to the roller's trigger listener, so contacts drive
 * the laying, while OnUpdate handles only the undoing. The two halves share two timer and flag
 * pairs: a contact refills a timer and raises its flag, and the update that finds the timer below
 * zero clears the flag and resets spin, or heat and speed. The speed factor is not applied here
 * but left in game->complexityModifier for others to read.
 */
#include "systems/InteractGrassSystem.h"

#include <algorithm>

#include "components/CylinderComponent.h"
#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/scene/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "framework/Bootstrap.h"
#include "services/Haptics.h"
#include "framework/CollisionListener.h"

VERDANT_DEFINE(InteractGrassSystem) {
    type.Field("complexityModifiers", &InteractGrassSystem::complexityModifiers)
        .Field("delayToResetMat", &InteractGrassSystem::delayToResetMat)
        .Field("delayToResetRotation", &InteractGrassSystem::delayToResetRotation)
        .Field("timeToResetMat", &InteractGrassSystem::timeToResetMat)
        .Field("timeToRotation", &InteractGrassSystem::timeToRotation)
        .Field("needResetMat", &InteractGrassSystem::needResetMat)
        .Field("needResetRotation", &InteractGrassSystem::needResetRotation);
    GameSystem::DescribeCallbacks(type);
    engine::FieldRange(type.Info(), "complexityModifiers", 0.01, 10);
    engine::FieldCount(type.Info(), "complexityModifiers", 1, 100);
    engine::FieldRange(type.Info(), "delayToResetMat", 0, 60);
    engine::FieldRange(type.Info(), "delayToResetRotation", 0, 60);
    engine::FieldRange(type.Info(), "timeToResetMat", 0, 60);
    engine::FieldRange(type.Info(), "timeToRotation", 0, 60);
}

namespace {

// The function-local static looks the id up once, on the first call, and later calls reuse it.
const engine::render::PropertyId& HotLevel() {
    static const engine::render::PropertyId id = engine::render::PropertyId::Of("_Hotlevel");
    return id;
}

}  // namespace

void InteractGrassSystem::OnInit() {
    // An empty list gets one neutral entry, so later lookups of entry 0 have something to read.
    if (complexityModifiers.empty()) {
        engine::Log::Error("InteractGrassSystem: complexityModifiers is empty; using a factor of 1");
        complexityModifiers.push_back(1.0f);
    }
    PlayerComponent* vehicle = game->playerComponent.Get();
    CollisionListener* listener = vehicle ? vehicle->CylinderListener() : nullptr;
    if (!listener) {
        engine::Log::Error("InteractGrassSystem: the vehicle has no roller listener; no grass can be laid");
        return;
    }
    subscriptions.Add(
        listener->TriggerEnterEvent.Subscribe([this](engine::Transform* other) { GrassInteract(other); }));
}

void InteractGrassSystem::HeatTo(float value) {
    PlayerComponent* vehicle = game->playerComponent.Get();
    CylinderComponent* roller = vehicle ? vehicle->CylinderComponent() : nullptr;
    engine::MeshRenderer* renderer = roller ? roller->RollerRenderer() : nullptr;
    if (!renderer) return;
    // Tweens are keyed by renderer. Without this, a heating and a cooling tween could run together
    // and both write the same property.
    engine::Tweens::Kill(renderer);
    engine::Ref<engine::MeshRenderer> ref(renderer);
    // The getter reads the value the material has now, so a tween started halfway through another
    // goes on from there without a jump. Both lambdas test the reference because the renderer can
    // go away while the tween runs.
    engine::Tweens::Float(
        renderer, [ref] { return ref ? ref->GetMaterial().GetFloat(HotLevel()) : 0.0f; },
        [ref](float v) {
            if (ref) ref->GetMaterial().SetFloat(HotLevel(), v);
        },
        value, 1.0f);
}

// The excess is the point's level minus the owned power, and it picks the entry, capped at the
// last one. With modifiers {1.0, 0.8, 0.6}, grass level 4 and power 1, the excess is 3, the index
// is capped to 2, the factor is 0.6 and the heat is 2. An excess below 1 gives factor 1 and heat
// 0, whatever entry 0 holds. Without a player the power counts as 0.
void InteractGrassSystem::CalculateComplexityModifier(int32_t grassLevel, float& materialValue) {
    const int32_t power = player ? player->upgradesData->GetLevel(EUpgrade::CylinderPower) : 0;
    const int32_t excess = grassLevel - power;
    if (excess < 1 || complexityModifiers.empty()) {
        game->complexityModifier = 1.0f;
        materialValue = 0.0f;
        return;
    }
    const int32_t i = std::min<int32_t>(excess, static_cast<int32_t>(complexityModifiers.size()) - 1);
    game->complexityModifier = complexityModifiers[static_cast<size_t>(i)];
    materialValue = static_cast<float>(i);
}

void InteractGrassSystem::GrassInteract(engine::Transform* other) {
    GrassPointComponent* point = other ? other->GetGameObject()->GetComponent<GrassPointComponent>() : nullptr;
    PlayerComponent* vehicle = game->playerComponent.Get();
    CylinderComponent* roller = vehicle ? vehicle->CylinderComponent() : nullptr;
    // Tested apart from the laying below, so that a point already filled still keeps the roller
    // spinning.
    if (point && game->canDraw) {
        needResetRotation = true;
        timeToRotation = delayToResetRotation;
        if (roller) roller->SetRotation(true);
    }
    if (!point || point->Filled() || !game->canDraw) return;
    // Marked before the actions go out: a second contact with this point then stops at the check
    // above and pays, saves and uses a roll only once.
    point->SetFilled(true);
    needResetMat = true;
    timeToResetMat = delayToResetMat;
    float heat = 0.0f;
    CalculateComplexityModifier(point->ComplexityLevel(), heat);
    HeatTo(heat);
    LevelComponent* level = game->levelComponent.Get();
    if (player && level) player->levelsData->SetPointStatus(level->LevelIndex(), point->Index(), true);
    Haptics::PlayHaptic(Haptics::HapticType::LightImpact);
    game->actions.GrassInteract();
    game->actions.FlowerCreate(point);
    game->actions.CreateFlyingMoney(other);
    if (StackComponent* stack = vehicle ? vehicle->StackComponent() : nullptr) {
        // The stack may give no roll; the point stays laid all the same.
        if (StackItemComponent* roll = stack->PopFromStack()) {
            engine::GameObject* object = roll->GetGameObject();
            engine::Tweens::Scale(roll->GetTransform(), 0.0f, 0.2f)
                .OnComplete([ref = engine::Ref<engine::GameObject>(object)] {
                    // Rolls go back to the object pool instead of being destroyed, and only after
                    // they have shrunk to nothing.
                    if (ref) engine::ObjectPool::Despawn(ref.Get());
                });
        }
    }
    // Saved after the point's status is set above, so the record on disk includes this point.
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
}

void InteractGrassSystem::OnUpdate() {
    // The test comes before the subtraction and is strict. With a delay of 1 s and steps of 0.25
    // s, the timer reaches 0 in the fourth update and -0.25 in the fifth, and the sixth resets.
    // The timers go on falling while idle, so the flag is what keeps the reset from repeating each
    // frame.
    if (timeToResetMat < 0.0f && needResetMat) {
        needResetMat = false;
        game->complexityModifier = complexityModifiers.empty() ? 1.0f : complexityModifiers[0];
        HeatTo(0.0f);
    }
    if (timeToRotation < 0.0f && needResetRotation) {
        needResetRotation = false;
        PlayerComponent* vehicle = game->playerComponent.Get();
        if (CylinderComponent* roller = vehicle ? vehicle->CylinderComponent() : nullptr) roller->SetRotation(false);
    }
    const float dt = engine::Time::DeltaTime();
    timeToResetMat -= dt;
    timeToRotation -= dt;
}
