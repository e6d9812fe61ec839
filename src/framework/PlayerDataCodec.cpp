#include "framework/PlayerDataCodec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

using PointsDict = PointsData::PointsDict;

// ---- writing -------------------------------------------------------------

template <class V, class WriteValue>
void WriteIntMap(RecordWriter& w, const std::optional<std::map<int32_t, V>>& map, WriteValue&& writeValue) {
    // Nil keeps an absent map apart from an empty one, which is written as a map of size 0.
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
using Run = PlayerDataCodec::Encoder::Run;

// One past the last entry of the run that starts at `begin`. Keys ascend and
// differ, so a stretch is one run exactly when its last key is its first plus
// its length: a level recorded whole (the usual case) is known in one step.
size_t RunEnd(const PointEntry* e, size_t begin, size_t n) {
    if (static_cast<int64_t>(e[n - 1].first) - e[begin].first == static_cast<int64_t>(n - 1 - begin)) return n;
    size_t i = begin + 1;
    while (i < n && static_cast<int64_t>(e[i].first) == static_cast<int64_t>(e[i - 1].first) + 1) ++i;
    return i;
}

// The laid flags of up to eight points, the first in the lowest bit.
char PackByte(const PointEntry* p, size_t count) {
    if (count >= 8) {
        // Without a branch on the flags: they follow no pattern a predictor
        // learns.
        return static_cast<char>(unsigned{p[0].second} | unsigned{p[1].second} << 1 | unsigned{p[2].second} << 2 |
                                 unsigned{p[3].second} << 3 | unsigned{p[4].second} << 4 | unsigned{p[5].second} << 5 |
                                 unsigned{p[6].second} << 6 | unsigned{p[7].second} << 7);
    }
    unsigned byte = 0;
    for (size_t b = 0; b < count; ++b) byte |= unsigned{p[b].second} << b;
    return static_cast<char>(byte);
}

// The points as runs [first, count, bits]. With `runs`, where each run's
// entries and bits are, the bits' place counted from the piece's first byte.
void WritePoints(RecordWriter& w, const PointsDict& dict, std::vector<Run>* runs) {
    const size_t pieceStart = w.Bytes().size();
    const size_t n = dict.size();
    const PointEntry* e = n > 0 ? &*dict.begin() : nullptr;
    uint32_t runCount = 0;
    for (size_t i = 0; i < n; i = RunEnd(e, i, n)) ++runCount;
    w.Array(runCount);
    if (runs) runs->clear();
    for (size_t begin = 0; begin < n;) {
        const size_t end = RunEnd(e, begin, n);
        const size_t count = end - begin;
        w.Array(3);
        w.Int(e[begin].first);
        w.Int(static_cast<uint32_t>(count));
        char* out = w.BinToFill(static_cast<uint32_t>((count + 7) / 8));
        if (runs) runs->push_back(Run{begin, count, static_cast<size_t>(out - w.Bytes().data()) - pieceStart});
        const PointEntry* p = e + begin;
        for (size_t i = 0; i < count; i += 8) out[i / 8] = PackByte(p + i, count - i);
        begin = end;
    }
}

// The part of a level before its points: its key, its stars and the points
// record's head (up to the runs, when there are points).
void WriteLevelHead(RecordWriter& w, int32_t key, const LevelDataStorage& storage) {
    w.Int(key);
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
        if (!storage.pointsData->pointsDict) w.Nil();
    } else {
        w.Nil();
    }
}

// All that a level's head is written from besides its key: its stars (or
// none) and which parts of its points record there are. Read from the fields
// themselves on every save, so a star set directly is seen too.
int64_t LookOf(const LevelDataStorage& storage) {
    const int64_t stars =
        storage.starsData ? int64_t{storage.starsData->stars} - std::numeric_limits<int32_t>::min() : int64_t{1} << 32;
    const int64_t parts = storage.pointsData ? (storage.pointsData->pointsDict ? 2 : 1) : 0;
    return stars << 2 | parts;
}

// The map of laid points of a level, when it has one.
const PointsDict* PointsOf(const LevelDataStorage& storage) {
    return storage.pointsData && storage.pointsData->pointsDict ? &*storage.pointsData->pointsDict : nullptr;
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
        // Upgrades are keyed by enum number, so renumbering EUpgrade would change the meaning of
        // stored records.
        w.Int(static_cast<int32_t>(type));
        w.Int(level);
    }
}

// Everything before the first level: the plain fields, the upgrades and the
// levels map's head.
void WriteHead(RecordWriter& w, const PlayerData& data) {
    w.BeginRecord(7, PlayerDataCodec::kVersion);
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
    const auto& levels = data.levelsData->levelsDDataDict;
    if (levels)
        w.Map(static_cast<uint32_t>(levels->size()));
    else
        w.Nil();
}

// Everything after the last level: the analytics maps.
void WriteTail(RecordWriter& w, const PlayerData& data) {
    w.Key("analyticsLevelsData");
    w.Map(2);
    w.Key("levelsStarted");
    WriteIntMap(w, data.analyticsLevelsData->levelsStarted, [&](bool v) { w.Bool(v); });
    w.Key("levelsCompleted");
    WriteIntMap(w, data.analyticsLevelsData->levelsCompleted, [&](bool v) { w.Bool(v); });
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
    // Engaged before the entries are read, so a stored empty map comes back as empty and not as
    // absent.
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
        // Without a stars field the new StarsData keeps its default; the object exists either way,
        // unlike the nil case, where starsData is left untouched.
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
            // emplace engages the optional first, so an empty run list yields an empty dictionary,
            // not an absent one.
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
        // The entry is created first and then filled in place, so the storage need not be moved. A
        // repeated level index is refused before its contents are read and so cannot merge into
        // the first.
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
    // JSON keys are text, but the insertion order of ordered_json keeps them numeric: 2 comes
    // before 10.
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
    WriteHead(w, data);
    if (const auto& levels = data.levelsData->levelsDDataDict) {
        for (const auto& [key, storage] : *levels) {
            WriteLevelHead(w, key, storage);
            if (const PointsDict* points = PointsOf(storage)) WritePoints(w, *points, nullptr);
        }
    }
    WriteTail(w, data);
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
        // Keyed by enum name, while Write stores the number; this output is not what Read parses.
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

// ---- the encoder that keeps what it wrote --------------------------------

namespace {

// Stamps are taken from one counter for the whole program, so that no two
// contents of any maps ever get the same one.
std::atomic<uint64_t> lastStamp{0};

uint64_t NewStamp() { return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1; }

// The stamp naming what `points` holds, giving it one when it has none.
uint64_t StampOf(const PointsDict& points) {
    if (points.Stamp() == 0) points.SetStamp(NewStamp());
    return points.Stamp();
}

// Writes again, in `out` at `at` (the points' first byte, laid out as
// `runs`), the bytes of the entries [first, last] of `points`; calls
// `changed(from, to)` with the stretch of bytes that differ, if any.
template <class Changed>
void PatchBits(std::string& out, size_t at, const std::vector<Run>& runs, const PointsDict& points, size_t first,
               size_t last, Changed&& changed) {
    if (points.empty() || runs.empty()) return;
    last = std::min(last, points.size() - 1);
    const PointEntry* e = &*points.begin();
    // The last run that begins at or before `first`.
    auto run = std::upper_bound(runs.begin(), runs.end(), first,
                                [](size_t entry, const Run& r) { return entry < r.firstEntry; });
    if (run != runs.begin()) --run;
    size_t lowest = SIZE_MAX;
    size_t highest = 0;
    for (; run != runs.end() && run->firstEntry <= last; ++run) {
        const size_t runLast = run->firstEntry + run->count - 1;
        if (runLast < first) continue;
        const size_t from = (std::max(first, run->firstEntry) - run->firstEntry) / 8;
        const size_t to = (std::min(last, runLast) - run->firstEntry) / 8;
        for (size_t b = from; b <= to; ++b) {
            const size_t entry = run->firstEntry + b * 8;
            const char byte = PackByte(e + entry, run->count - b * 8);
            char& slot = out[at + run->bitsAt + b];
            if (slot == byte) continue;
            slot = byte;
            lowest = std::min(lowest, at + run->bitsAt + b);
            highest = std::max(highest, at + run->bitsAt + b);
        }
    }
    if (lowest <= highest) changed(lowest, highest + 1);
}

}  // namespace

std::string_view SaveCodec<PlayerData>::Encoder::Encode(const PlayerData& data) {
    work = Work{};
    if (holding && SameShape(data))
        Update(data);
    else
        Rebuild(data);
    holding = true;
    KeepRoom();
    return text;
}

void SaveCodec<PlayerData>::Encoder::Forget() { holding = false; }

bool SaveCodec<PlayerData>::Encoder::SameShape(const PlayerData& data) const {
    if (pieces.size() < 2 || pieces.front().kind != Kind::Head) return false;
    size_t j = 1;
    if (const auto& levels = data.levelsData->levelsDDataDict) {
        for (const auto& [key, storage] : *levels) {
            if (j >= pieces.size() || pieces[j].kind != Kind::Level || pieces[j].level != key) return false;
            ++j;
            if (PointsOf(storage)) {
                if (j >= pieces.size() || pieces[j].kind != Kind::Points || pieces[j].level != key) return false;
                ++j;
            }
        }
    }
    return j + 1 == pieces.size() && pieces[j].kind == Kind::Tail;
}

void SaveCodec<PlayerData>::Encoder::Changed(size_t from, size_t to) {
    if (spanCount < spans.size()) {
        spans[spanCount++] = Span{from, to};
        return;
    }
    Span& all = spans.back();
    all.from = std::min(all.from, from);
    all.to = std::max(all.to, to);
}

// Sets the piece at `at` to `now`: only the bytes that differ are written,
// or the rest of the record moves when the size changed.
void SaveCodec<PlayerData>::Encoder::Put(Piece& piece, size_t at, std::string_view now) {
    const char* old = bytes.data() + at;
    const size_t common = std::min(piece.size, now.size());
    size_t first = 0;
    while (first < common && old[first] == now[first]) ++first;
    if (now.size() == piece.size) {
        if (first == common) return;
        size_t end = common;
        while (end > first && old[end - 1] == now[end - 1]) --end;
        std::copy(now.begin() + static_cast<std::ptrdiff_t>(first), now.begin() + static_cast<std::ptrdiff_t>(end),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + first));
        Changed(at + first, at + end);
        return;
    }
    bytes.replace(at, piece.size, now);
    piece.size = now.size();
    if (!moved || at + first < movedFrom) movedFrom = at + first;
    moved = true;
}

void SaveCodec<PlayerData>::Encoder::UpdatePoints(Piece& piece, size_t at, const PointsDict& points) {
    if (points.Stamp() != 0 && points.Stamp() == piece.stamp) return;
    size_t first = 0;
    size_t last = 0;
    if (points.OnlyValuesChangedSince(piece.stamp, first, last)) {
        PatchBits(bytes, at, piece.runs, points, first, last, [this](size_t from, size_t to) { Changed(from, to); });
        piece.stamp = StampOf(points);
        ++work.pointsPatched;
        return;
    }
    scratch.Clear();
    WritePoints(scratch, points, &piece.runs);
    Put(piece, at, scratch.Bytes());
    piece.stamp = StampOf(points);
    ++work.pointsWritten;
}

// The record has the shape of the last one: each piece in its place.
void SaveCodec<PlayerData>::Encoder::Update(const PlayerData& data) {
    spanCount = 0;
    moved = false;
    size_t at = 0;
    size_t j = 0;
    auto small = [&](auto&& write) {
        Piece& piece = pieces[j++];
        scratch.Clear();
        write(scratch);
        Put(piece, at, scratch.Bytes());
        at += piece.size;
    };
    small([&](RecordWriter& w) { WriteHead(w, data); });
    if (const auto& levels = data.levelsData->levelsDDataDict) {
        for (const auto& entry : *levels) {
            // Named apart: the lambdas below cannot capture structured bindings on
            // every compiler the game is built with.
            const int32_t key = entry.first;
            const LevelDataStorage& storage = entry.second;
            // Its bytes follow from its key (the same, as the shape is) and
            // its look: written again only when that changed.
            Piece& head = pieces[j];
            if (head.look == LookOf(storage)) {
                ++j;
                at += head.size;
            } else {
                small([&](RecordWriter& w) { WriteLevelHead(w, key, storage); });
                head.look = LookOf(storage);
            }
            if (const PointsDict* points = PointsOf(storage)) {
                Piece& piece = pieces[j++];
                UpdatePoints(piece, at, *points);
                at += piece.size;
            }
        }
    }
    small([&](RecordWriter& w) { WriteTail(w, data); });

    if (moved) {
        text.resize(Base64::EncodedSize(bytes.size()));
        Base64::ReencodeSpan(bytes, movedFrom, bytes.size(), text);
        work.textRewritten += text.size() - movedFrom / 3 * 4;
    }
    for (size_t s = 0; s < spanCount; ++s) {
        const Span& span = spans[s];
        if (moved && span.from >= movedFrom) continue;
        Base64::ReencodeSpan(bytes, span.from, span.to, text);
        work.textRewritten += ((span.to + 2) / 3 - span.from / 3) * 4;
    }
}

// The record is written whole, taking from the last one the points of the
// levels that did not change.
void SaveCodec<PlayerData>::Encoder::Rebuild(const PlayerData& data) {
    work.whole = true;
    nextBytes.clear();
    size_t count = 0;
    auto next = [&](Kind kind, int32_t level) -> Piece& {
        if (count == nextPieces.size()) nextPieces.emplace_back();
        Piece& piece = nextPieces[count++];
        piece.kind = kind;
        piece.level = level;
        piece.stamp = 0;
        return piece;
    };
    auto small = [&](Kind kind, int32_t level, auto&& write) {
        Piece& piece = next(kind, level);
        scratch.Clear();
        write(scratch);
        nextBytes.append(scratch.Bytes());
        piece.size = scratch.Bytes().size();
    };
    // The pieces of the last record are walked along: both go by ascending
    // level.
    const size_t oldCount = holding ? pieces.size() : 0;
    size_t old = 0;
    size_t oldAt = 0;
    auto oldPoints = [&](int32_t level) -> const Piece* {
        while (old < oldCount && !(pieces[old].kind == Kind::Points && pieces[old].level >= level)) {
            oldAt += pieces[old].size;
            ++old;
        }
        return old < oldCount && pieces[old].level == level ? &pieces[old] : nullptr;
    };

    small(Kind::Head, 0, [&](RecordWriter& w) { WriteHead(w, data); });
    if (const auto& levels = data.levelsData->levelsDDataDict) {
        for (const auto& entry : *levels) {
            // Named apart: the lambdas below cannot capture structured bindings on
            // every compiler the game is built with.
            const int32_t key = entry.first;
            const LevelDataStorage& storage = entry.second;
            small(Kind::Level, key, [&](RecordWriter& w) { WriteLevelHead(w, key, storage); });
            nextPieces[count - 1].look = LookOf(storage);
            const PointsDict* points = PointsOf(storage);
            if (!points) continue;
            Piece& piece = next(Kind::Points, key);
            const size_t at = nextBytes.size();
            size_t first = 0;
            size_t last = 0;
            const Piece* kept = oldPoints(key);
            if (kept && points->Stamp() != 0 && points->Stamp() == kept->stamp) {
                nextBytes.append(bytes, oldAt, kept->size);
                piece.runs = kept->runs;
            } else if (kept && points->OnlyValuesChangedSince(kept->stamp, first, last)) {
                nextBytes.append(bytes, oldAt, kept->size);
                piece.runs = kept->runs;
                PatchBits(nextBytes, at, piece.runs, *points, first, last, [](size_t, size_t) {});
                ++work.pointsPatched;
            } else {
                scratch.Clear();
                WritePoints(scratch, *points, &piece.runs);
                nextBytes.append(scratch.Bytes());
                ++work.pointsWritten;
            }
            piece.size = nextBytes.size() - at;
            piece.stamp = StampOf(*points);
        }
    }
    small(Kind::Tail, 0, [&](RecordWriter& w) { WriteTail(w, data); });

    nextPieces.resize(count);
    bytes.swap(nextBytes);
    pieces.swap(nextPieces);
    Base64::EncodeTo(bytes, text);
    work.textRewritten = text.size();
}

// Room kept ahead (at least a few KiB, and half the record again): a record
// that gains some bytes in play (a star, a level begun, more money)
// allocates nothing, and one that keeps growing allocates again only once
// it has grown by a third.
void SaveCodec<PlayerData>::Encoder::KeepRoom() {
    constexpr size_t kMinimumRoom = 4096;
    const size_t size = bytes.size();
    if (bytes.capacity() >= size + size / 2 && bytes.capacity() >= kMinimumRoom) return;
    const size_t room = std::max<size_t>(2 * size, kMinimumRoom);
    bytes.reserve(room);
    nextBytes.reserve(room);
    text.reserve(Base64::EncodedSize(room));
}
