/*
 * Decides in advance which grass points of a level will grow a flower, and grows one when the
 * point's event arrives. OnUpdate calls Plan once for a new level; CreateFlower does so itself if
 * an event comes first. Plan either makes the flowers at once, for a level with few enough points,
 * or makes a limited set of spares per kind. CreateFlower takes its flower from these and removes
 * the point's plan.
 */
#include "systems/FlowersSystem.h"

#include <algorithm>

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
    // Recorded before the early return, so a level is not planned anew each frame when there are
    // no templates.
    plannedFor = &level;
    planned.clear();
    spares.clear();
    if (flowers.empty()) return;
    const bool upFront = level.Points().size() <= kMadeUpFrontUpTo;
    std::vector<std::size_t> perKind(flowers.size(), 0);
    planned.reserve(level.Points().size());
    for (const auto& entry : level.Points()) {
        // A point skipped here or below gets no entry in the plan, and CreateFlower then does
        // nothing for it.
        if (engine::Random::Value() < kNoFlowerBelow) continue;
        int32_t kind = -1;
        engine::Ref<engine::GameObject>* picked = CollectionExtensions::GetRandom(flowers, kind);
        engine::GameObject* source = picked ? picked->Get() : nullptr;
        if (!source) continue;
        const float heading = static_cast<float>(engine::Random::Range(0, 360));
        const float scale = engine::Random::Range(kMinScale, kMaxScale);
        Planned plan{nullptr, static_cast<std::size_t>(kind), heading, scale};
        if (upFront) {
            plan.flower = Make(plan.kind, level);
            if (!plan.flower.Get()) continue;
        } else {
            // Counts how many of this kind are wanted, so that no more spares are made than can be
            // used.
            ++perKind[plan.kind];
        }
        planned.emplace(entry.first, plan);
    }
    if (upFront) return;
    spares.resize(flowers.size());
    for (std::size_t kind = 0; kind < flowers.size(); ++kind) {
        const std::size_t count = std::min(perKind[kind], kSparePerKind);
        spares[kind].reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (engine::GameObject* flower = Make(kind, level)) spares[kind].emplace_back(flower);
        }
    }
}

engine::GameObject* FlowersSystem::Make(std::size_t kind, LevelComponent& level) {
    engine::GameObject* source = kind < flowers.size() ? flowers[kind].Get() : nullptr;
    if (!source) return nullptr;
    // Made awake, so its meshes and its places in the engine's lists are
    // there before it is needed; then it waits switched off.
    engine::GameObject* flower = engine::Instantiate(*source, level.GetTransform());
    if (flower) flower->SetActive(false);
    return flower;
}

void FlowersSystem::CreateFlower(GrassPointComponent* grassPoint) {
    if (!grassPoint) return;
    LevelComponent* level = game->levelComponent.Get();
    if (level && level != plannedFor.Get()) Plan(*level);
    const auto found = planned.find(grassPoint->Index());
    if (found == planned.end()) return;
    // Copied because erase destroys the entry. With the entry gone, a second event for the same
    // point grows nothing until the next plan.
    const Planned plan = found->second;
    planned.erase(found);
    engine::GameObject* flower = plan.flower.Get();
    // With flowers made up front `spares` is empty, and this block is skipped.
    if (!flower && plan.kind < spares.size()) {
        auto& waiting = spares[plan.kind];
        // A spare may have been destroyed while it waited; empty references are dropped until a
        // live one turns up.
        while (!flower && !waiting.empty()) {
            flower = waiting.back().Get();
            waiting.pop_back();
        }
        // The spares of this kind are used up, so the flower is made on the spot.
        if (!flower && level) flower = Make(plan.kind, *level);
    }
    if (!flower) return;
    if (auto* marker = flower->GetComponent<FlowerComponent>()) marker->grownScale = plan.scale;

    engine::Transform* parent = level ? level->GetTransform() : nullptr;
    // On the level's ground: height 0 where the level rests, and still on it
    // when a restored level grows its flowers while it waits above the yard
    // to slide in.
    const float ground = parent ? parent->GetPosition().y : 0.0f;
    const engine::Vector3 point = grassPoint->GetTransform()->GetPosition();
    engine::Transform* t = flower->GetTransform();
    t->SetPosition(engine::Vector3(point.x, ground, point.z));
    t->SetRotation(engine::EulerToRotation(engine::Vector3(0.0f, plan.heading, 0.0f)));
    // Set to zero before the flower is switched on, so it does not show at full size ahead of the
    // tween.
    t->SetLocalScale(engine::Vector3(0.0f));
    flower->SetActive(true);
    engine::Tweens::Scale(t, plan.scale, kGrowSeconds);
}
