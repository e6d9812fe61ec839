#pragma once

#include <cstdint>

#include "framework/GameSystemWithScreen.h"
#include "model/LevelsConfig.h"
#include "ui/MapUIScreen.h"

namespace engine {
class Transform;
}

// Moves the player between levels through the map window. A level's button
// can be pressed once the level before it holds two stars; pressing another
// level's button makes it the current level (saved) and asks the levels
// system to swap the level object. Leaving a level for a higher one sends
// its completion event, once for the life of the saved record.
//
// A press while a level change runs (from the press until the new level is
// in place, and at start until the first level is) is ignored: the levels
// system would refuse the second change, and the player record must not
// name a level that is not the one in play.
class MapSystem : public GameSystemWithScreen<MapUIScreen> {
    VERDANT_OBJECT(MapSystem, GameSystemWithScreen<MapUIScreen>)

    MapSystem() = default;
    MapSystem(const MapSystem& other) = default;

    void OnInit() override;

    // The vehicle's body entered / left a trigger volume.
    void EnterMapZone(engine::Transform* other);
    void ExitMapZone(engine::Transform* other);
    // Opens the window where the vehicle is (the HUD's flag badge).
    void OpenMap();
    // Locks and fills every level button.
    void UpdateMap();
    // A level button was pressed.
    void ChangeLevel(int32_t index);
    void SendLevelCompletedEvent(int32_t index);

    bool LevelChanging() const { return levelChanging; }

    engine::Ref<LevelsConfig> levelsConfig;

private:
    bool levelChanging = true;
};
