#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "framework/GameSystem.h"

class LevelComponent;
class LevelsConfig;

// Creates the current level at start and swaps it when the map asks for
// another: the old level slides out and is destroyed, the new one is created
// at spawnPos, its saved progress is restored and painted, and it slides to
// defaultLevelPos, after which the vehicle may move again. A change asked
// for while one is running is ignored: the map window stays open in its
// zone and could otherwise start overlapping changes.
class LevelsSystem : public GameSystem {
    VERDANT_OBJECT(LevelsSystem, GameSystem)

    LevelsSystem() = default;
    LevelsSystem(const LevelsSystem& other) = default;

    void OnInit() override;

    // On OnLevelNeedChange: the player record already names the new level.
    void ChangeLevel();
    // True from a change's (or the first creation's) start until the new
    // level is in place.
    bool IsChanging() const { return changing; }

    engine::Ref<LevelsConfig> levelsConfig;
    engine::Vector3 spawnPos{0.0f};
    engine::Vector3 deactivatePos{0.0f};
    engine::Vector3 defaultLevelPos{0.0f};
    float durationMove = 0.5f;
    // Seconds the camera shows the whole new level as it arrives, before it
    // settles behind the vehicle again (0: it stays on the vehicle).
    float overviewSeconds = 0.0f;

private:
    engine::Coroutine CreateLevel();
    void DeactivateLevel(std::function<void()> callback);
    void MoveLevel();
    void ShowOverview(LevelComponent& level);
    void LoadLevelProgress(LevelComponent& level);
    void SendLevelStartedEvent(int32_t index);

    bool changing = false;
};
