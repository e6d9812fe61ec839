#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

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

    class Encoder;
};

// The stored text of a player record saved again and again (once per laid
// point), the same text byte for byte as SavedText::Encode gives, for the
// work of what changed since the last call rather than of the whole record.
// It keeps the record's bytes and text from the last call: each level's laid
// points are written again only when their map's stamp says they changed
// (FlatMap::Stamp), and then only the bytes of the points that changed when
// no point came or went; the rest of the record is small and is written
// anew every time, so a field changed directly needs no mark of its own.
// The text is re-encoded only over the bytes that changed. Any record can be
// given, one after another: what does not match what it kept is written
// whole. The buffers are sized once and then reused: a save of a record that
// does not grow allocates nothing.
class SaveCodec<PlayerData>::Encoder {
public:
    Encoder() = default;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // The record's text, valid until the next call.
    [[nodiscard]] std::string_view Encode(const PlayerData& data);
    // Forgets what it kept (the next call writes the record whole), keeping
    // the buffers.
    void Forget();

    // What the last call did, for tests and benchmarks.
    struct Work {
        bool whole = false;        // written from the start (no earlier record matched its shape)
        size_t pointsWritten = 0;  // levels whose points were written anew
        size_t pointsPatched = 0;  // levels whose changed points alone were written
        size_t textRewritten = 0;  // Base64 characters written
    };
    [[nodiscard]] const Work& LastWork() const { return work; }

    // Where a run of points is: its first entry in the level's map, its
    // length, and where its bits begin, counted from the points' first byte.
    struct Run {
        size_t firstEntry = 0;
        size_t count = 0;
        size_t bitsAt = 0;
    };

private:
    enum class Kind : uint8_t { Head, Level, Points, Tail };
    // A stretch of the record's bytes, in order: the head, then per level
    // its head and (when it has a map of points) its points, then the tail.
    struct Piece {
        Kind kind = Kind::Head;
        int32_t level = 0;
        size_t size = 0;
        uint64_t stamp = 0;     // Points: the stamp of the map these bytes hold
        std::vector<Run> runs;  // Points
        int64_t look = 0;       // Level: what its bytes are made of (LookOf)
    };
    struct Span {
        size_t from = 0;
        size_t to = 0;
    };

    bool SameShape(const PlayerData& data) const;
    void Update(const PlayerData& data);
    void Rebuild(const PlayerData& data);
    void Put(Piece& piece, size_t at, std::string_view now);
    void UpdatePoints(Piece& piece, size_t at, const PointsData::PointsDict& points);
    void Changed(size_t from, size_t to);
    void KeepRoom();

    std::string bytes;
    std::string text;
    std::vector<Piece> pieces;
    // For writing the record whole, swapped with the two above.
    std::string nextBytes;
    std::vector<Piece> nextPieces;
    RecordWriter scratch;
    // Whether bytes, text and pieces are those of the last record.
    bool holding = false;
    // The bytes changed in place by this call, and the first byte from which
    // they moved (a piece changed its size), when one did.
    std::array<Span, 8> spans{};
    size_t spanCount = 0;
    size_t movedFrom = 0;
    bool moved = false;
    Work work;
};

using PlayerDataCodec = SaveCodec<PlayerData>;
