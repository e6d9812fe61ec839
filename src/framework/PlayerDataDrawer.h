#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/DataDrawer.h"
#include "framework/PlayerData.h"

// Shows the player record in the debug inspector: its plain fields, and its
// three sub-records opened up (upgrade levels; per level its stars and laid
// points; the level analytics already sent). Reads only: nothing here
// creates a missing map or entry, as the records' own getters would.
class PlayerDataDrawer : public DataDrawer<PlayerData> {
    VERDANT_OBJECT(PlayerDataDrawer, DataDrawer<PlayerData>)

    PlayerDataDrawer() = default;
    PlayerDataDrawer(const PlayerDataDrawer& other) = default;

    void DescribeData(std::vector<InspectorField>& into) const override;

    // One level's progress: "2 stars, 3 of 5 points laid: 0-1, 4".
    static std::string LevelText(const LevelDataStorage& level);
    // Indices in ascending order as runs, "0-36, 40, 42-44"; past `maxRuns`
    // runs the rest is counted ("... and 7 more").
    static std::string RunsText(const std::vector<int32_t>& ascending, size_t maxRuns = 12);
};
