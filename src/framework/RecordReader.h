#pragma once

#include <array>
#include <cstdint>
#include <msgpack.hpp>
#include <string>
#include <string_view>
#include <vector>

// Reads the binary form of saved records (see RecordWriter) strictly: every
// value must have the expected kind and range, or reading stops with an
// error naming the place ("levelsData.levelsDDataDict[3].starsData.stars")
// and the problem. Unknown fields are skipped; a known field given twice is
// an error. Every Read* returns false once an error is recorded.
class RecordReader {
public:
    // Records the first error at the current place; always returns false.
    bool Fail(std::string_view problem);
    [[nodiscard]] bool Failed() const { return !error.empty(); }
    // "place: problem", or just the problem at the top level.
    [[nodiscard]] const std::string& Error() const { return error; }

    // Names the place of the values read inside it.
    class Scope {
    public:
        Scope(RecordReader& reader, std::string_view field) : reader(reader) {
            reader.path.push_back({field, 0, false});
        }
        Scope(RecordReader& reader, int64_t index) : reader(reader) { reader.path.push_back({{}, index, true}); }
        ~Scope() { reader.path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RecordReader& reader;
    };

    // Fills `values` with the fields of a map named `names` (null: absent).
    template <size_t N>
    bool ReadFields(const msgpack::object& record, const std::array<std::string_view, N>& names,
                    std::array<const msgpack::object*, N>& values) {
        values.fill(nullptr);
        if (!ExpectKind(record, msgpack::type::MAP, "a record (map)")) return false;
        const msgpack::object_map& map = record.via.map;
        for (uint32_t i = 0; i < map.size; ++i) {
            const msgpack::object& key = map.ptr[i].key;
            if (key.type != msgpack::type::STR) return Fail("a field name is " + KindOf(key) + ", not text");
            const std::string_view name(key.via.str.ptr, key.via.str.size);
            for (size_t n = 0; n < N; ++n) {
                if (names[n] != name) continue;
                if (values[n]) return Fail("field \"" + std::string(name) + "\" is given twice");
                values[n] = &map.ptr[i].val;
            }
        }
        return true;
    }

    // The top-level "version" field: present, and between 1 and `current`.
    bool ReadVersion(const msgpack::object* value, uint32_t current, uint32_t& version);

    bool ReadBool(const msgpack::object& value, bool& out);
    bool ReadInt32(const msgpack::object& value, int32_t& out);
    bool ReadUInt32(const msgpack::object& value, uint32_t& out);
    bool ReadFloat(const msgpack::object& value, float& out);
    bool ReadString(const msgpack::object& value, std::string& out);
    bool ReadBin(const msgpack::object& value, std::string_view& out);
    static bool IsNil(const msgpack::object* value) { return !value || value->type == msgpack::type::NIL; }

    bool ExpectKind(const msgpack::object& value, msgpack::type::object_type kind, std::string_view expected);
    static std::string KindOf(const msgpack::object& value);

private:
    struct Segment {
        std::string_view field;
        int64_t index;
        bool isIndex;
    };

    std::vector<Segment> path;
    std::string error;
};
