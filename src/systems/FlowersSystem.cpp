#include "systems/FlowersSystem.h"

#include "components/FlowerComponent.h"
#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "engine/Engine.h"
#include "engine/FieldReaders.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "framework/CollectionExtensions.h"

VERDANT_DEFINE(FlowersSystem) {
    type.Field("flowers", &FlowersSystem::flowers).Method("CreateFlower", &FlowersSystem::CreateFlower);
    GameSystem::DescribeCallbacks(type);
}

void FlowersSystem::OnInit() {
    if (flowers.empty()) engine::Log::Error("FlowersSystem: no flower templates; no flower will grow");
    game->actions.OnFlowerCreate.Subscribe([this](GrassPointComponent* point) { CreateFlower(point); });
}

void FlowersSystem::CreateFlower(GrassPointComponent* grassPoint) {
    if (!grassPoint) return;
    if (engine::Random::Value() < kNoFlowerBelow) return;
    engine::Ref<engine::GameObject>* picked = CollectionExtensions::GetRandom(flowers);
    engine::GameObject* source = picked ? picked->Get() : nullptr;
    if (!source) return;
    const float heading = static_cast<float>(engine::Random::Range(0, 360));

    LevelComponent* level = game->levelComponent.Get();
    engine::Transform* parent = level ? level->GetTransform() : nullptr;
    // On the level's ground: height 0 where the level rests, and still on it
    // when a restored level grows its flowers while it waits above the yard
    // to slide in.
    const float ground = parent ? parent->GetPosition().y : 0.0f;
    const engine::Vector3 point = grassPoint->GetTransform()->GetPosition();
    const engine::Vector3 position(point.x, ground, point.z);
    const engine::Quaternion rotation = engine::EulerToRotation(engine::Vector3(0.0f, heading, 0.0f));
    engine::GameObject* flower = engine::Instantiate(*source, position, rotation, parent);
    if (!flower) return;

    const float scale = engine::Random::Range(kMinScale, kMaxScale);
    if (auto* marker = flower->GetComponent<FlowerComponent>()) marker->grownScale = scale;
    engine::Transform* t = flower->GetTransform();
    t->SetLocalScale(engine::Vector3(0.0f));
    engine::Tweens::Scale(t, scale, kGrowSeconds);
}
