#include "framework/PlayerDataCodec.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

using PointsDict = PointsData::PointsDict;

// ---- writing -------------------------------------------------------------

template <class V, class WriteValue>
void WriteIntMap(RecordWriter& w, const std::optional<std::map<int32_t, V>>& map, WriteValue&& writeValue) {
    if (!map) {
        w.Nil();
        return;
    }
    w.Map(static_cast<uint32_t>(map->size()));
    for (const auto& [key, value] : *map) {
        w.Int(key);
        writeValue(value);
    }
}

using PointEntry = PointsDict::value_type;

// One past the last entry of the run that starts at `begin`. Keys ascend and
// differ, so a stretch is one run exactly when its last key is its first plus
// its length: a level recorded whole (the usual case) is known in one step.
size_t RunEnd(const PointEntry* e, size_t begin, size_t n) {
    if (static_cast<int64_t>(e[n - 1].first) - e[begin].first == static_cast<int64_t>(n - 1 - begin)) return n;
    size_t i = begin + 1;
    while (i < n && static_cast<int64_t>(e[i].first) == static_cast<int64_t>(e[i - 1].first) + 1) ++i;
    return i;
}

void WritePoints(RecordWriter& w, const PointsDict& dict) {
    const size_t n = dict.size();
    const PointEntry* e = n > 0 ? &*dict.begin() : nullptr;
    uint32_t runs = 0;
    for (size_t i = 0; i < n; i = RunEnd(e, i, n)) ++runs;
    w.Array(runs);
    // Eight laid flags to a byte, without a branch on them (they follow no
    // pattern a predictor learns). The buffer is kept: a save per laid point
    // allocates nothing here.
    thread_local std::string bits;
    for (size_t begin = 0; begin < n;) {
        const size_t end = RunEnd(e, begin, n);
        const size_t count = end - begin;
        bits.resize((count + 7) / 8);
        char* out = bits.data();
        const PointEntry* p = e + begin;
        size_t i = 0;
        for (; i + 8 <= count; i += 8, p += 8) {
            const unsigned byte = unsigned{p[0].second} | unsigned{p[1].second} << 1 | unsigned{p[2].second} << 2 |
                                  unsigned{p[3].second} << 3 | unsigned{p[4].second} << 4 | unsigned{p[5].second} << 5 |
                                  unsigned{p[6].second} << 6 | unsigned{p[7].second} << 7;
            out[i / 8] = static_cast<char>(byte);
        }
        if (i < count) {
            unsigned byte = 0;
            for (size_t b = 0; i + b < count; ++b) byte |= unsigned{p[b].second} << b;
            out[i / 8] = static_cast<char>(byte);
        }
        w.Array(3);
        w.Int(e[begin].first);
        w.Int(static_cast<uint32_t>(count));
        w.Bin(bits);
        begin = end;
    }
}

void WriteStorage(RecordWriter& w, const LevelDataStorage& storage) {
    w.Map(2);
    w.Key("starsData");
    if (storage.starsData) {
        w.Map(1);
        w.Key("stars");
        w.Int(storage.starsData->stars);
    } else {
        w.Nil();
    }
    w.Key("pointsData");
    if (storage.pointsData) {
        w.Map(1);
        w.Key("pointsDict");
        if (storage.pointsData->pointsDict)
            WritePoints(w, *storage.pointsData->pointsDict);
        else
            w.Nil();
    } else {
        w.Nil();
    }
}

void WriteUpgrades(RecordWriter& w, const UpgradesData& data) {
    w.Map(1);
    w.Key("upgrades");
    if (!data.upgrades) {
        w.Nil();
        return;
    }
    w.Map(static_cast<uint32_t>(data.upgrades->size()));
    for (const auto& [type, level] : *data.upgrades) {
        w.Int(static_cast<int32_t>(type));
        w.Int(level);
    }
}

// ---- reading -------------------------------------------------------------

// A map with 32-bit integer keys; `readValue(key, value)` stores one entry
// and returns false on a duplicate key or a bad value.
template <class ReadEntry>
bool ReadIntKeyedMap(RecordReader& r, const msgpack::object& value, ReadEntry&& readEntry) {
    if (!r.ExpectKind(value, msgpack::type::MAP, "a map")) return false;
    const msgpack::object_map& map = value.via.map;
    for (uint32_t i = 0; i < map.size; ++i) {
        int32_t key = 0;
        if (!r.ReadInt32(map.ptr[i].key, key)) return false;
        RecordReader::Scope scope(r, key);
        if (!readEntry(key, map.ptr[i].val)) return false;
    }
    return true;
}

bool DuplicateKey(RecordReader& r) { return r.Fail("the key is given twice"); }

bool ReadBoolMap(RecordReader& r, const msgpack::object* value, std::optional<std::map<int32_t, bool>>& out) {
    if (RecordReader::IsNil(value)) return true;
    out.emplace();
    return ReadIntKeyedMap(r, *value, [&](int32_t key, const msgpack::object& v) {
        bool flag = false;
        if (!r.ReadBool(v, flag)) return false;
        return out->emplace(key, flag).second || DuplicateKey(r);
    });
}

bool ReadPoints(RecordReader& r, const msgpack::object& value, PointsDict& dict) {
    if (!r.ExpectKind(value, msgpack::type::ARRAY, "an array of point runs")) return false;
    const msgpack::object_array& runs = value.via.array;
    int64_t previousEnd = static_cast<int64_t>(std::numeric_limits<int32_t>::min()) - 1;
    for (uint32_t i = 0; i < runs.size; ++i) {
        RecordReader::Scope scope(r, static_cast<int64_t>(i));
        const msgpack::object& run = runs.ptr[i];
        if (!r.ExpectKind(run, msgpack::type::ARRAY, "a run [first, count, bits]")) return false;
        if (run.via.array.size != 3)
            return r.Fail("a run has 3 elements [first, count, bits], this one " + std::to_string(run.via.array.size));
        int32_t first = 0;
        uint32_t count = 0;
        std::string_view bits;
        if (!r.ReadInt32(run.via.array.ptr[0], first) || !r.ReadUInt32(run.via.array.ptr[1], count) ||
            !r.ReadBin(run.via.array.ptr[2], bits))
            return false;
        if (count == 0) return r.Fail("a run holds no points");
        if (bits.size() != (static_cast<size_t>(count) + 7) / 8)
            return r.Fail(std::to_string(count) + " points need " + std::to_string((count + 7ull) / 8) +
                          " bytes of bits, found " + std::to_string(bits.size()));
        const int64_t last = static_cast<int64_t>(first) + count - 1;
        if (last > std::numeric_limits<int32_t>::max()) return r.Fail("the run goes past the largest point index");
        if (first <= previousEnd) return r.Fail("the runs overlap or are out of order");
        if (count % 8 != 0 && (static_cast<uint8_t>(bits.back()) >> (count % 8)) != 0)
            return r.Fail("bits are set beyond the run's last point");
        dict.reserve(dict.size() + count);
        for (uint32_t p = 0; p < count; ++p) {
            const bool laid = (static_cast<uint8_t>(bits[p / 8]) >> (p % 8)) & 1;
            if (!dict.AppendAscending(static_cast<int32_t>(first + static_cast<int64_t>(p)), laid))
                return r.Fail("the runs overlap or are out of order");
        }
        previousEnd = last;
    }
    return true;
}

bool ReadStorage(RecordReader& r, const msgpack::object& value, LevelDataStorage& storage) {
    std::array<const msgpack::object*, 2> fields{};
    if (!r.ReadFields(value, std::array<std::string_view, 2>{"starsData", "pointsData"}, fields)) return false;
    if (!RecordReader::IsNil(fields[0])) {
        RecordReader::Scope scope(r, "starsData");
        std::array<const msgpack::object*, 1> stars{};
        if (!r.ReadFields(*fields[0], std::array<std::string_view, 1>{"stars"}, stars)) return false;
        storage.starsData = std::make_shared<StarsData>();
        if (stars[0]) {
            RecordReader::Scope starsScope(r, "stars");
            if (!r.ReadInt32(*stars[0], storage.starsData->stars)) return false;
        }
    }
    if (!RecordReader::IsNil(fields[1])) {
        RecordReader::Scope scope(r, "pointsData");
        std::array<const msgpack::object*, 1> points{};
        if (!r.ReadFields(*fields[1], std::array<std::string_view, 1>{"pointsDict"}, points)) return false;
        storage.pointsData = std::make_shared<PointsData>();
        if (!RecordReader::IsNil(points[0])) {
            RecordReader::Scope dictScope(r, "pointsDict");
            if (!ReadPoints(r, *points[0], storage.pointsData->pointsDict.emplace())) return false;
        }
    }
    return true;
}

bool ReadUpgrades(RecordReader& r, const msgpack::object& value, UpgradesData& data) {
    std::array<const msgpack::object*, 1> fields{};
    if (!r.ReadFields(value, std::array<std::string_view, 1>{"upgrades"}, fields)) return false;
    if (RecordReader::IsNil(fields[0])) return true;
    RecordReader::Scope scope(r, "upgrades");
    auto& upgrades = data.upgrades.emplace();
    return ReadIntKeyedMap(r, *fields[0], [&](int32_t key, const msgpack::object& v) {
        int32_t level = 0;
        if (!r.ReadInt32(v, level)) return false;
        return upgrades.emplace(static_cast<EUpgrade>(key), level).second || DuplicateKey(r);
    });
}

bool ReadLevels(RecordReader& r, const msgpack::object& value, LevelsData& data) {
    std::array<const msgpack::object*, 1> fields{};
    if (!r.ReadFields(value, std::array<std::string_view, 1>{"levelsDDataDict"}, fields)) return false;
    if (RecordReader::IsNil(fields[0])) return true;
    RecordReader::Scope scope(r, "levelsDDataDict");
    auto& levels = data.levelsDDataDict.emplace();
    return ReadIntKeyedMap(r, *fields[0], [&](int32_t key, const msgpack::object& v) {
        auto [it, added] = levels.try_emplace(key);
        if (!added) return DuplicateKey(r);
        return ReadStorage(r, v, it->second);
    });
}

bool ReadAnalytics(RecordReader& r, const msgpack::object& value, AnalyticsLevelsData& data) {
    std::array<const msgpack::object*, 2> fields{};
    if (!r.ReadFields(value, std::array<std::string_view, 2>{"levelsStarted", "levelsCompleted"}, fields)) return false;
    {
        RecordReader::Scope scope(r, "levelsStarted");
        if (!ReadBoolMap(r, fields[0], data.levelsStarted)) return false;
    }
    RecordReader::Scope scope(r, "levelsCompleted");
    return ReadBoolMap(r, fields[1], data.levelsCompleted);
}

// ---- JSON ----------------------------------------------------------------

nlohmann::ordered_json BoolMapJson(const std::optional<std::map<int32_t, bool>>& map) {
    if (!map) return nullptr;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : *map) out[std::to_string(key)] = value;
    return out;
}

nlohmann::ordered_json StorageJson(const LevelDataStorage& storage) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["starsData"] = nullptr;
    if (storage.starsData) out["starsData"] = {{"stars", storage.starsData->stars}};
    out["pointsData"] = nullptr;
    if (storage.pointsData) {
        nlohmann::ordered_json dict = nullptr;
        if (storage.pointsData->pointsDict) {
            dict = nlohmann::ordered_json::object();
            for (const auto& [index, laid] : *storage.pointsData->pointsDict) dict[std::to_string(index)] = laid;
        }
        out["pointsData"] = {{"pointsDict", std::move(dict)}};
    }
    return out;
}

}  // namespace

void SaveCodec<PlayerData>::Write(RecordWriter& w, const PlayerData& data) {
    w.BeginRecord(7, kVersion);
    w.Key("playedBefore");
    w.Bool(data.playedBefore);
    w.Key("vibrationsOn");
    w.Bool(data.vibrationsOn);
    w.Key("levelIndex");
    w.Int(data.levelIndex);
    w.Key("money");
    w.Int(data.GetMoney());

    w.Key("upgradesData");
    WriteUpgrades(w, *data.upgradesData);

    w.Key("levelsData");
    w.Map(1);
    w.Key("levelsDDataDict");
    WriteIntMap(w, data.levelsData->levelsDDataDict, [&](const LevelDataStorage& s) { WriteStorage(w, s); });

    w.Key("analyticsLevelsData");
    w.Map(2);
    w.Key("levelsStarted");
    WriteIntMap(w, data.analyticsLevelsData->levelsStarted, [&](bool v) { w.Bool(v); });
    w.Key("levelsCompleted");
    WriteIntMap(w, data.analyticsLevelsData->levelsCompleted, [&](bool v) { w.Bool(v); });
}

bool SaveCodec<PlayerData>::Read(RecordReader& r, const msgpack::object& record, PlayerData& data) {
    static constexpr std::array<std::string_view, 8> kNames{
        "version", "playedBefore", "vibrationsOn", "levelIndex",
        "money",   "upgradesData", "levelsData",   "analyticsLevelsData"};
    std::array<const msgpack::object*, kNames.size()> f{};
    if (!r.ReadFields(record, kNames, f)) return false;
    uint32_t version = 0;
    if (!r.ReadVersion(f[0], kVersion, version)) return false;

    auto field = [&](size_t i, auto&& read) {
        if (!f[i]) return true;
        RecordReader::Scope scope(r, kNames[i]);
        return read(*f[i]);
    };
    int32_t money = 0;
    const bool ok = field(1, [&](const msgpack::object& v) { return r.ReadBool(v, data.playedBefore); }) &&
                    field(2, [&](const msgpack::object& v) { return r.ReadBool(v, data.vibrationsOn); }) &&
                    field(3, [&](const msgpack::object& v) { return r.ReadInt32(v, data.levelIndex); }) &&
                    field(4, [&](const msgpack::object& v) { return r.ReadInt32(v, money); }) &&
                    field(5,
                          [&](const msgpack::object& v) {
                              return RecordReader::IsNil(&v) || ReadUpgrades(r, v, *data.upgradesData);
                          }) &&
                    field(6,
                          [&](const msgpack::object& v) {
                              return RecordReader::IsNil(&v) || ReadLevels(r, v, *data.levelsData);
                          }) &&
                    field(7, [&](const msgpack::object& v) {
                        return RecordReader::IsNil(&v) || ReadAnalytics(r, v, *data.analyticsLevelsData);
                    });
    if (!ok) return false;
    // Through the setter, so a stored value outside the range is clamped;
    // nobody listens yet.
    data.SetMoney(money);
    return true;
}

nlohmann::ordered_json SaveCodec<PlayerData>::ToJson(const PlayerData& data) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["playedBefore"] = data.playedBefore;
    out["vibrationsOn"] = data.vibrationsOn;
    out["levelIndex"] = data.levelIndex;
    out["money"] = data.GetMoney();

    nlohmann::ordered_json upgrades = nullptr;
    if (data.upgradesData->upgrades) {
        upgrades = nlohmann::ordered_json::object();
        for (const auto& [type, level] : *data.upgradesData->upgrades) upgrades[engine::EnumName(type)] = level;
    }
    out["upgradesData"] = {{"upgrades", std::move(upgrades)}};

    nlohmann::ordered_json levels = nullptr;
    if (data.levelsData->levelsDDataDict) {
        levels = nlohmann::ordered_json::object();
        for (const auto& [index, storage] : *data.levelsData->levelsDDataDict)
            levels[std::to_string(index)] = StorageJson(storage);
    }
    out["levelsData"] = {{"levelsDDataDict", std::move(levels)}};

    out["analyticsLevelsData"] = {{"levelsStarted", BoolMapJson(data.analyticsLevelsData->levelsStarted)},
                                  {"levelsCompleted", BoolMapJson(data.analyticsLevelsData->levelsCompleted)}};
    return out;
}
