/*
 * Turns the grass points under one transform into a dense list keyed from 0 and carries their
 * saved state into the scene. InitLevel has to come first: it builds grassPointsDict, which
 * InitPoints, DrawProgress, Point and TotalPoints read. InitPoints sets complexity and announces
 * laid points, while DrawProgress writes Filled and stamps the ground over several frames. A key
 * is a place in the sorted order, so saved states fit their points only while that order stays the
 * same.
 */
#include "components/LevelComponent.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "drawing/GrassController.h"
#include "drawing/IndentActor.h"
#include "engine/Engine.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateCopies.h"
#include "framework/Bootstrap.h"
#include "model/PointsData.h"
#include "model/SingleLevelConfig.h"

VERDANT_DEFINE(LevelComponent) {
    type.Field("index", &LevelComponent::index)
        .Field("pointTemplate", &LevelComponent::pointTemplate)
        .Field("width", &LevelComponent::width)
        .Field("height", &LevelComponent::height)
        .Field("parentPoints", &LevelComponent::parentPoints)
        .Property("LevelIndex", &LevelComponent::LevelIndex)
        .Property("TotalPoints", &LevelComponent::TotalPoints)
        .Property("FilledPoints", &LevelComponent::FilledPoints)
        .Method("InitLevel", &LevelComponent::InitLevel)
        .Method("CreatePoints", &LevelComponent::CreatePoints);
    engine::FieldRange(type.Info(), "index", 0, LevelComponent::kMaxLevels - 1);
    // Both sides can be in range while the grid is too big: 200 by 101 passes here but makes
    // 20,200 points, so CheckLoaded counts the points themselves.
    engine::FieldRange(type.Info(), "width", 0, LevelComponent::kMaxSide);
    engine::FieldRange(type.Info(), "height", 0, LevelComponent::kMaxSide);
    engine::CheckObjects(type.Info(), [](const engine::Object& object, engine::FieldReader& reader) {
        static_cast<const LevelComponent&>(object).CheckLoaded(reader);
    });
}

LevelComponent::LevelComponent(const LevelComponent& other)
    : engine::Component(other),
      index(other.index),
      pointTemplate(other.pointTemplate),
      width(other.width),
      height(other.height),
      parentPoints(other.parentPoints) {}

void LevelComponent::InitLevel() {
    engine::Transform* root = parentPoints.Get();
    if (!root) return;
    std::vector<GrassPointComponent*> points = root->GetGameObject()->GetComponentsInChildren<GrassPointComponent>();
    // Sibling indices read once per parent: asking each point would walk
    // its parent's children every time.
    std::unordered_map<const engine::Transform*, int> siblingIndex;
    siblingIndex.reserve(points.size());
    for (GrassPointComponent* point : points) {
        const engine::Transform* t = point->GetTransform();
        if (siblingIndex.count(t)) continue;
        if (const engine::Transform* parent = t->GetParent()) {
            int i = 0;
            for (const engine::Transform* child : parent->Children()) siblingIndex[child] = i++;
        } else {
            siblingIndex[t] = 0;
        }
    }
    // Points under different parents can share a sibling index: parents A and B with two points
    // each give A0, B0, A1, B1. The stable sort settles such ties by hierarchy order, which keeps
    // the keys repeatable.
    std::stable_sort(points.begin(), points.end(), [&](GrassPointComponent* a, GrassPointComponent* b) {
        return siblingIndex[a->GetTransform()] < siblingIndex[b->GetTransform()];
    });
    // Points of the previous indexing let go of this level before the list is cleared, so one that
    // has left parentPoints does not keep pointing here. The test on `level` spares points that
    // another level has taken over.
    for (auto& [key, ref] : grassPointsDict)
        if (GrassPointComponent* point = ref.Get(); point && point->level.Get() == this) point->level = nullptr;
    grassPointsDict.clear();
    grassPointsDict.reserve(points.size());
    filledCount = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        GrassPointComponent* point = points[k];
        // A point another level counted leaves that level's count.
        if (LevelComponent* other = point->level.Get(); other && other != this && point->Filled()) --other->filledCount;
        point->SetIndex(static_cast<int32_t>(k));
        // Set only after the check above, which needs the former owner to correct its count.
        point->level = this;
        if (point->Filled()) ++filledCount;
        grassPointsDict.emplace_back(static_cast<int32_t>(k), point);
    }
}

void LevelComponent::InitPoints(PointsData& pointsData, const SingleLevelConfig& levelConfig) {
    Bootstrap* bootstrap = Bootstrap::Instance();
    GameData* game = bootstrap ? bootstrap->GetGameData() : nullptr;
    for (auto& [key, ref] : grassPointsDict) {
        GrassPointComponent* point = ref.Get();
        if (!point) continue;
        const bool laid = pointsData.GetPointData(key);
        // The threshold is exclusive: with an increase index of 10, point 10 keeps the default
        // complexity and point 11 is the first to get the high one.
        point->SetComplexityLevel(point->Index() > levelConfig.GrassComplexityIncreaseIndex()
                                      ? levelConfig.ComplexityHighLevel()
                                      : levelConfig.DefaultComplexityLevel());
        if (laid && game) game->actions.FlowerCreate(point);
    }
}

engine::Coroutine LevelComponent::DrawProgress(std::function<void()> callback) {
    count = 0;
    while (true) {
        Bootstrap* bootstrap = Bootstrap::Instance();
        PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
        // Without player data the painting ends early and `callback` is not run.
        if (!player) co_return;
        // Looked up anew on each pass, so no reference from an earlier frame is used and points
        // saved in the meantime are picked up.
        PointsData& pointsData = player->levelsData->GetPointsData(index);
        for (auto& [key, ref] : grassPointsDict) {
            GrassPointComponent* point = ref.Get();
            if (!point) continue;
            const bool laid = pointsData.GetPointData(key);
            point->SetFilled(laid);
            if (laid) StampLaid(*point);
        }
        count += 1;
        co_await engine::WaitForNextFrame{};
        if (count >= kDrawPasses) {
            if (callback) callback();
            co_return;
        }
    }
}

void LevelComponent::CreatePoints() {
    GrassPointComponent* source = pointTemplate.Get();
    engine::Transform* parent = parentPoints.Get();
    if (!source || !parent) return;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            // The column goes to x and the row to z: width 3 and height 2 give (0,0,0), (1,0,0),
            // (2,0,0), then (0,0,1) and onward. The copies enter grassPointsDict only at the next
            // InitLevel.
            engine::Instantiate(*source->GetGameObject(),
                                engine::Vector3(static_cast<float>(c), 0.0f, static_cast<float>(r)),
                                engine::IdentityRotation(), parent);
        }
    }
}

GrassPointComponent* LevelComponent::Point(int32_t key) const {
    // The sign is tested before the cast, which would turn a negative key into a huge number. A
    // key in range can still give null when its point is gone.
    if (key < 0 || static_cast<size_t>(key) >= grassPointsDict.size()) return nullptr;
    return grassPointsDict[static_cast<size_t>(key)].second.Get();
}

void LevelComponent::StampLaid(GrassPointComponent& point) {
    Bootstrap* bootstrap = Bootstrap::Instance();
    GameData* game = bootstrap ? bootstrap->GetGameData() : nullptr;
    GrassController* controller = game ? game->grassController.Get() : nullptr;
    IndentActor* actor = controller ? controller->GetIndentActor() : nullptr;
    // With no controller or actor the stamp is skipped, but the Filled value set by DrawProgress
    // stands.
    if (actor) actor->DrawInPosition(point.GetTransform()->GetPosition(), true);
}

void LevelComponent::CheckLoaded(engine::FieldReader& reader) const {
    const engine::Transform* points = parentPoints.Get();
    const engine::GameObject* holder = points ? points->GetGameObject() : GetGameObject();
    if (!holder) return;
    // A level's template keeps its points as records until it is copied.
    const size_t count = engine::TemplateCopies::CountInTree(*holder, GrassPointComponent::StaticType());
    if (count == 0) reader.Fail("the level has no grass points, so it could never be completed");
    // The limit is inclusive: 20,000 points pass and 20,001 fail.
    if (count > static_cast<size_t>(kMaxPoints))
        reader.Fail("the level has " + std::to_string(count) + " grass points; a level can have at most " +
                    std::to_string(kMaxPoints));
}
