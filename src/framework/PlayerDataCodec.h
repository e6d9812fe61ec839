#pragma once

#include <nlohmann/json_fwd.hpp>

#include "framework/PlayerData.h"
#include "framework/SavedText.h"

// The stored form of the player record, format version 1:
//   { version, playedBefore, vibrationsOn, levelIndex, money,
//     upgradesData: { upgrades: nil | { <EUpgrade number>: level } },
//     levelsData: { levelsDDataDict: nil | { <level index>:
//         { starsData: nil | { stars }, pointsData: nil | { pointsDict } } } },
//     analyticsLevelsData: { levelsStarted: nil | { <index>: true },
//                            levelsCompleted: nil | { <index>: true } } }
// An absent map is nil; a field missing from an older record reads as its
// default (absent map, empty sub-record). A level's pointsDict is stored as
// runs of consecutive point indices, [first, count, bits] with one bit per
// point (least significant bit first), so a level's thousands of points take
// a few hundred bytes.
template <>
struct SaveCodec<PlayerData> {
    static constexpr uint32_t kVersion = 1;

    static void Write(RecordWriter& writer, const PlayerData& data);
    static bool Read(RecordReader& reader, const msgpack::object& record, PlayerData& data);

    // The record as JSON, field names as in the record; absent maps are null.
    [[nodiscard]] static nlohmann::ordered_json ToJson(const PlayerData& data);
};

using PlayerDataCodec = SaveCodec<PlayerData>;
