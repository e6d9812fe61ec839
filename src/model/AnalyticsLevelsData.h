#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "engine/types/TypeRegistry.h"

// The once-only level analytics events already sent, by level index. The
// values are always true: presence is what counts. Both maps are absent
// until first used.
class AnalyticsLevelsData : public engine::Object {
    VERDANT_OBJECT(AnalyticsLevelsData, engine::Object)

    AnalyticsLevelsData() = default;

    std::optional<std::map<int32_t, bool>> levelsStarted;
    std::optional<std::map<int32_t, bool>> levelsCompleted;

    // True the first time for a level, and marks it sent; false afterwards.
    // The caller sends the event and saves.
    bool CheckToNeedSendEventLevelStarted(int32_t index);
    bool CheckToNeedSendEventLevelCompleted(int32_t index);
};
