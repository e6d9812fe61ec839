/*
 * Answers whether a level's started or completed event is still due, and records it as sent in the
 * same call. Each kind of event has its own map, so the two never affect each other.
 */
#include "model/AnalyticsLevelsData.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(AnalyticsLevelsData) {
    type.Field("levelsStarted", &AnalyticsLevelsData::levelsStarted)
        .Field("levelsCompleted", &AnalyticsLevelsData::levelsCompleted)
        .Method("CheckToNeedSendEventLevelStarted", &AnalyticsLevelsData::CheckToNeedSendEventLevelStarted)
        .Method("CheckToNeedSendEventLevelCompleted", &AnalyticsLevelsData::CheckToNeedSendEventLevelCompleted);
}

namespace {

// try_emplace inserts only when the key is absent, and its second result says whether it did:
// index 4 gives true once, then false. A stored value is not looked at.
bool MarkFirstTime(std::optional<std::map<int32_t, bool>>& sent, int32_t index) {
    if (!sent) sent.emplace();
    return sent->try_emplace(index, true).second;
}

}  // namespace

bool AnalyticsLevelsData::CheckToNeedSendEventLevelStarted(int32_t index) {
    return MarkFirstTime(levelsStarted, index);
}

bool AnalyticsLevelsData::CheckToNeedSendEventLevelCompleted(int32_t index) {
    return MarkFirstTime(levelsCompleted, index);
}
