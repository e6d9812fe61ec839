/*
 * Builds the inspector rows for a player record and writes the short texts they show. DescribeData
 * first lets DebugPanel list the record's fields, then overwrites the rows of the three
 * sub-records with texts from the helpers here. Index lists take one path: KeysWhere picks the
 * keys with the wanted value, and RunsText folds them into ranges. An unset optional, an empty map
 * and a null sub-record each become a phrase, so a row is not left blank.
 */
#include "framework/PlayerDataDrawer.h"

#include <fmt/format.h>

#include "engine/types/TypeRegistry.h"
#include "framework/DebugPanel.h"

VERDANT_DEFINE(PlayerDataDrawer) {}

namespace {

// Keys of a map whose value says whether the key counts.
template <class Map>
std::vector<int32_t> KeysWhere(const Map& map, bool wanted) {
    // RunsText needs ascending input, and the order comes from the map: a std::map is walked in
    // key order, so the result needs no sort.
    std::vector<int32_t> out;
    for (const auto& [key, value] : map)
        if (value == wanted) out.push_back(key);
    return out;
}

// A map whose values are all false also reads "none", because RunsText answers that for an empty
// list.
std::string SentText(const std::optional<std::map<int32_t, bool>>& sent) {
    if (!sent || sent->empty()) return "none";
    return PlayerDataDrawer::RunsText(KeysWhere(*sent, true));
}

std::string UpgradesText(const UpgradesData& data) {
    if (!data.upgrades || data.upgrades->empty()) return "none read yet";
    std::string out;
    for (const auto& [kind, level] : *data.upgrades) {
        if (!out.empty()) out += ", ";
        out += fmt::format("{} {}", engine::EnumName(kind), level);
    }
    return out;
}

}  // namespace

std::string PlayerDataDrawer::RunsText(const std::vector<int32_t>& ascending, size_t maxRuns) {
    std::string out;
    size_t runs = 0;
    for (size_t i = 0; i < ascending.size();) {
        size_t last = i;
        // A next element exists and is larger, so the +1 cannot overflow.
        while (last + 1 < ascending.size() && ascending[last + 1] == ascending[last] + 1) ++last;
        // Runs past the limit are still counted, only not written, so the tail can tell how many
        // were left out: {0, 1, 3, 5} with maxRuns 1 gives "0-1, ... and 2 more".
        if (runs++ < maxRuns) {
            if (!out.empty()) out += ", ";
            out += last == i ? std::to_string(ascending[i]) : fmt::format("{}-{}", ascending[i], ascending[last]);
        }
        i = last + 1;
    }
    if (runs > maxRuns) out += fmt::format(", ... and {} more", runs - maxRuns);
    return out.empty() ? "none" : out;
}

std::string PlayerDataDrawer::LevelText(const LevelDataStorage& level) {
    const int32_t stars = level.starsData ? level.starsData->stars : 0;
    std::string out = fmt::format("{} star{}", stars, stars == 1 ? "" : "s");
    if (!level.pointsData || !level.pointsData->pointsDict || level.pointsData->pointsDict->empty())
        return out + ", no points recorded";
    const auto& points = *level.pointsData->pointsDict;
    const std::vector<int32_t> laid = KeysWhere(points, true);
    // The total counts entries that are present but false: {0: true, 1: true, 2: false} gives "2
    // of 3 points laid: 0-1".
    out += fmt::format(", {} of {} points laid", laid.size(), points.size());
    if (!laid.empty()) out += ": " + RunsText(laid);
    return out;
}

void PlayerDataDrawer::DescribeData(std::vector<InspectorField>& into) const {
    const PlayerData* record = data.Get();
    if (!record) {
        into.clear();
        return;
    }
    DebugPanel::DescribeFields(*record, into);
    // The sub-record fields have no text of their own: each row is replaced
    // by the sub-record's content, rows of their own after it.
    std::vector<InspectorField> levels;
    // The size is read again on each pass because the levelsData branch lengthens the list.
    for (size_t i = 0; i < into.size(); ++i) {
        InspectorField& row = into[i];
        if (row.name == "upgradesData") {
            row.value = record->upgradesData ? UpgradesText(*record->upgradesData) : "none";
        } else if (row.name == "analyticsLevelsData") {
            const AnalyticsLevelsData* sent = record->analyticsLevelsData.get();
            row.value =
                sent ? "started " + SentText(sent->levelsStarted) + "; completed " + SentText(sent->levelsCompleted)
                     : "none";
        } else if (row.name == "levelsData") {
            const LevelsData* progress = record->levelsData.get();
            const size_t count = progress && progress->levelsDDataDict ? progress->levelsDDataDict->size() : 0;
            row.value = count == 0 ? "no level played yet" : fmt::format("{} level{}", count, count == 1 ? "" : "s");
            levels.clear();
            if (count > 0)
                for (const auto& [index, storage] : *progress->levelsDDataDict)
                    levels.push_back({fmt::format("levelsData[{}]", index), LevelText(storage)});
            // The insertion can move the vector's storage, which leaves `row` dangling, so
            // row.value is set before it and `row` is not used after it.
            into.insert(into.begin() + static_cast<std::ptrdiff_t>(i) + 1, levels.begin(), levels.end());
            // Steps over the rows just added: with the levels row at 4 and three levels, i becomes
            // 7 and the loop goes on at 8.
            i += levels.size();
        }
    }
}
