/*
 * Runs the level object through its life: created, filled with saved progress, slid into place,
 * later slid out and destroyed. The work is a chain of callbacks rather than a loop: ChangeLevel
 * calls DeactivateLevel, whose end starts the CreateLevel coroutine, whose progress drawing ends
 * in MoveLevel. OnInit enters the same chain at CreateLevel, as there is no old level yet. Two
 * flags span the chain: changing refuses further requests, and game->canMove holds the vehicle
 * until the last slide is done. The level to build is always read from player->levelIndex, so that
 * must be set before a change is requested.
 */
#include "systems/LevelsSystem.h"

#include <string>

#include "components/FactoryComponent.h"
#include "components/LevelComponent.h"
#include "components/PlayerComponent.h"
#include "components/StackComponent.h"
#include "drawing/GrassController.h"
#include "drawing/IndentDraw.h"
#include "engine/Engine.h"
#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"
#include "engine/scene/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystemComponent.h"
#include "engine/render/CameraRig.h"
#include "engine/tween/Tweens.h"
#include "framework/Bootstrap.h"
#include "model/LevelsConfig.h"
#include "services/Analytics.h"

VERDANT_DEFINE(LevelsSystem) {
    type.Field("levelsConfig", &LevelsSystem::levelsConfig)
        .Field("spawnPos", &LevelsSystem::spawnPos)
        .Field("deactivatePos", &LevelsSystem::deactivatePos)
        .Field("defaultLevelPos", &LevelsSystem::defaultLevelPos)
        .Field("durationMove", &LevelsSystem::durationMove)
        .Field("overviewSeconds", &LevelsSystem::overviewSeconds);
    GameSystem::DescribeCallbacks(type);
    engine::FieldRange(type.Info(), "spawnPos", -10000, 10000);
    engine::FieldRange(type.Info(), "deactivatePos", -10000, 10000);
    engine::FieldRange(type.Info(), "defaultLevelPos", -10000, 10000);
    engine::FieldRange(type.Info(), "durationMove", 0, 60);
    engine::FieldRange(type.Info(), "overviewSeconds", 0, 60);
}

void LevelsSystem::OnInit() {
    subscriptions.Add(game->actions.OnLevelNeedChange.Subscribe([this] { ChangeLevel(); }));
    // Set before the coroutine is started, so a request is refused whenever its first step happens
    // to run.
    changing = true;
    engine::Engine::Current().GetScheduler().Start(this, CreateLevel());
}

engine::Coroutine LevelsSystem::CreateLevel() {
    changing = true;
    game->canMove = false;
    const int32_t index = player->levelIndex;
    const LevelsConfig* list = levelsConfig.Get();
    // The order of these tests matters: the index is checked against both ends of the list before
    // it is used to look up an entry.
    if (!list || index < 0 || index >= static_cast<int32_t>(list->Configs().size()) ||
        !list->Configs()[static_cast<size_t>(index)].Level()) {
        // The vehicle stays put rather than driving over no level.
        engine::Log::Error("LevelsSystem: level {} has no entry with a level template in the level list", index);
        co_return;
    }
    if (player->analyticsLevelsData->CheckToNeedSendEventLevelStarted(index)) SendLevelStartedEvent(index);
    const SingleLevelConfig& config = list->Configs()[static_cast<size_t>(index)];
    engine::GameObject* made = engine::Instantiate(*config.Level().Get(), spawnPos, engine::IdentityRotation());
    LevelComponent* level = made ? made->GetComponent<LevelComponent>() : nullptr;
    if (!level) {
        engine::Log::Error("LevelsSystem: the template of level {} has no LevelComponent", index);
        // An object without the component could not be found through game->levelComponent later,
        // so it is removed here.
        if (made) engine::Destroy(made);
        co_return;
    }
    game->levelComponent = level;
    level->InitLevel();
    if (GrassController* controller = game->grassController.Get())
        controller->SetRollGrassSettings(config.ColorTopGrass(), config.ColorBottomGrass());
    if (PlayerComponent* vehicle = game->playerComponent.Get())
        for (const auto& effect : vehicle->ColorEffects())
            if (engine::ParticleSystemComponent* particles = effect.Get())
                particles->SetStartColor(config.ColorTopGrass());
    co_await engine::WaitForMilliseconds{100};
    // Read again after the wait instead of reusing the pointer from before it, since the level may
    // have gone in the meantime.
    LevelComponent* current = game->levelComponent.Get();
    if (!current) co_return;
    if (GrassController* controller = game->grassController.Get())
        if (IndentDraw* surface = controller->GetIndentDraw()) surface->ResetMask();
    // Runs after the mask is reset: the other way round, the reset would come between restoring
    // the points and drawing them.
    LoadLevelProgress(*current);
    // Only the end of the drawing starts the slide, so the level waits at spawnPos until its
    // progress has been drawn.
    engine::Engine::Current().GetScheduler().Start(current, current->DrawProgress([this] { MoveLevel(); }));
}

// Indices count from 0 and event names from 1: index 0 sends "level1_started".
void LevelsSystem::SendLevelStartedEvent(int32_t index) {
    Analytics::SendDesignEvent("level" + std::to_string(index + 1) + "_started", 0.0f);
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
}

void LevelsSystem::LoadLevelProgress(LevelComponent& level) {
    PointsData& points = player->levelsData->GetPointsData(level.LevelIndex());
    const auto& configs = levelsConfig->Configs();
    const int32_t index = level.LevelIndex();
    if (index < 0 || index >= static_cast<int32_t>(configs.size())) {
        engine::Log::Error("LevelsSystem: the level's index {} is not in the level list", index);
        return;
    }
    level.InitPoints(points, configs[static_cast<size_t>(index)]);
}

// Frames the points' bounding box on the ground plane as if the level had already arrived. Each
// point is shifted by the way still to go: with the level at x 50 and its resting place at x 0, a
// point at x 53 counts as x 3. The radius is half the box's diagonal plus a margin of 1, so a box
// of 6 by 8 gives 10 / 2 + 1 = 6.
void LevelsSystem::ShowOverview(LevelComponent& level) {
    if (overviewSeconds <= 0.0f || level.TotalPoints() == 0) return;
    engine::CameraRig* rig = engine::FindObjectOfType<engine::CameraRig>();
    if (!rig) return;
    // Where the points will lie once the level is in place.
    const engine::Vector3 shift = defaultLevelPos - level.GetTransform()->GetPosition();
    engine::Vector3 low(0.0f), high(0.0f);
    // The first point sets both corners. Starting from the zero vectors would stretch the box to
    // the origin.
    bool first = true;
    for (const auto& [key, point] : level.Points()) {
        const engine::Vector3 p = point->GetTransform()->GetPosition() + shift;
        low = first ? p : glm::min(low, p);
        high = first ? p : glm::max(high, p);
        first = false;
    }
    const engine::Vector3 center = (low + high) * 0.5f;
    const float radius = glm::length(engine::Vector2(high.x - low.x, high.z - low.z)) * 0.5f + 1.0f;
    // The centre takes the level's resting height, not the middle height of the points.
    rig->ShowArea(engine::Vector3(center.x, defaultLevelPos.y, center.z), radius, overviewSeconds);
}

void LevelsSystem::MoveLevel() {
    LevelComponent* level = game->levelComponent.Get();
    if (!level) return;
    ShowOverview(*level);
    engine::Tweens::Move(level->GetTransform(), defaultLevelPos, durationMove).OnComplete([this] {
        // Both flags are released before LevelChanged goes out, so a listener that asks for
        // another level at once is not refused.
        changing = false;
        game->canMove = true;
        game->actions.LevelChanged();
    });
}

void LevelsSystem::ChangeLevel() {
    if (changing) {
        engine::Log::Info("LevelsSystem: a level change is still running; the request is ignored");
        return;
    }
    changing = true;
    const int32_t index = player->levelIndex;
    // The vehicle's and the factory's stacks both switch to the new level's model here, before the
    // old level has left.
    if (PlayerComponent* vehicle = game->playerComponent.Get())
        if (StackComponent* stack = vehicle->StackComponent()) stack->ChangeModel(index);
    if (FactoryComponent* factory = game->factoryComponent.Get())
        if (StackComponent* stack = factory->StackComponent()) stack->ChangeModel(index);
    game->canMove = false;
    DeactivateLevel([this] { engine::Engine::Current().GetScheduler().Start(this, CreateLevel()); });
}

// With no level in play the callback runs at once, inside this call; otherwise it runs when the
// slide ends.
void LevelsSystem::DeactivateLevel(std::function<void()> callback) {
    LevelComponent* level = game->levelComponent.Get();
    if (!level) {
        if (callback) callback();
        return;
    }
    engine::Ref<engine::GameObject> object(level->GetGameObject());
    // The old object is destroyed before the callback creates the next, so the two levels do not
    // exist side by side. The reference is tested because the object may be gone by the end of the
    // slide.
    engine::Tweens::Move(level->GetTransform(), deactivatePos, durationMove)
        .OnComplete([object, callback = std::move(callback)] {
            if (object) engine::Destroy(object.Get());
            if (callback) callback();
        });
}
