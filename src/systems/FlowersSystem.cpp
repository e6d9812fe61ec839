#include "systems/FlowersSystem.h"

#include "components/FlowerComponent.h"
#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "framework/CollectionExtensions.h"

VERDANT_DEFINE(FlowersSystem) {
    type.Field("flowers", &FlowersSystem::flowers).Method("CreateFlower", &FlowersSystem::CreateFlower);
    GameSystem::DescribeCallbacks(type);
}

void FlowersSystem::OnInit() {
    if (flowers.empty()) engine::Log::Error("FlowersSystem: no flower templates; no flower will grow");
    subscriptions.Add(
        game->actions.OnFlowerCreate.Subscribe([this](GrassPointComponent* point) { CreateFlower(point); }));
}

void FlowersSystem::OnUpdate() {
    LevelComponent* level = game->levelComponent.Get();
    if (level && level != plannedFor.Get()) Plan(*level);
}

void FlowersSystem::Plan(LevelComponent& level) {
    plannedFor = &level;
    planned.clear();
    if (flowers.empty()) return;
    planned.reserve(level.Points().size());
    for (const auto& entry : level.Points()) {
        if (engine::Random::Value() < kNoFlowerBelow) continue;
        engine::Ref<engine::GameObject>* picked = CollectionExtensions::GetRandom(flowers);
        engine::GameObject* source = picked ? picked->Get() : nullptr;
        if (!source) continue;
        const float heading = static_cast<float>(engine::Random::Range(0, 360));
        const float scale = engine::Random::Range(kMinScale, kMaxScale);
        // Made awake, so its meshes and its places in the engine's lists are
        // there before it is needed; then it waits switched off.
        engine::GameObject* flower = engine::Instantiate(*source, level.GetTransform());
        if (!flower) continue;
        if (auto* marker = flower->GetComponent<FlowerComponent>()) marker->grownScale = scale;
        flower->SetActive(false);
        planned.emplace(entry.first, Planned{flower, heading, scale});
    }
}

void FlowersSystem::CreateFlower(GrassPointComponent* grassPoint) {
    if (!grassPoint) return;
    LevelComponent* level = game->levelComponent.Get();
    if (level && level != plannedFor.Get()) Plan(*level);
    const auto found = planned.find(grassPoint->Index());
    if (found == planned.end()) return;
    const Planned plan = found->second;
    planned.erase(found);
    engine::GameObject* flower = plan.flower.Get();
    if (!flower) return;

    engine::Transform* parent = level ? level->GetTransform() : nullptr;
    // On the level's ground: height 0 where the level rests, and still on it
    // when a restored level grows its flowers while it waits above the yard
    // to slide in.
    const float ground = parent ? parent->GetPosition().y : 0.0f;
    const engine::Vector3 point = grassPoint->GetTransform()->GetPosition();
    engine::Transform* t = flower->GetTransform();
    t->SetPosition(engine::Vector3(point.x, ground, point.z));
    t->SetRotation(engine::EulerToRotation(engine::Vector3(0.0f, plan.heading, 0.0f)));
    t->SetLocalScale(engine::Vector3(0.0f));
    flower->SetActive(true);
    engine::Tweens::Scale(t, plan.scale, kGrowSeconds);
}
