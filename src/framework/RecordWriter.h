#pragma once

#include <cstdint>
#include <msgpack.hpp>
#include <string>
#include <string_view>

// Writes the binary form of saved records: msgpack, records as maps keyed by
// field name. The caller states each map's and array's entry count first.
class RecordWriter {
public:
    RecordWriter() : packer(stream) {}
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Opens a top-level record: a map of `fieldCount` fields plus "version".
    void BeginRecord(uint32_t fieldCount, uint32_t version) {
        Map(fieldCount + 1);
        Key("version");
        packer.pack_uint32(version);
    }

    void Map(uint32_t entryCount) { packer.pack_map(entryCount); }
    void Array(uint32_t elementCount) { packer.pack_array(elementCount); }
    void Key(std::string_view name) { String(name); }
    void String(std::string_view text) {
        packer.pack_str(static_cast<uint32_t>(text.size()));
        packer.pack_str_body(text.data(), static_cast<uint32_t>(text.size()));
    }
    void Bin(std::string_view bytes) {
        packer.pack_bin(static_cast<uint32_t>(bytes.size()));
        packer.pack_bin_body(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // Opens a binary value of `size` bytes and answers where they go; they
    // must be filled before anything else is written.
    char* BinToFill(uint32_t size) {
        packer.pack_bin(size);
        const size_t at = stream.bytes.size();
        stream.bytes.resize(at + size);
        return stream.bytes.data() + at;
    }
    void Int(int64_t value) { packer.pack_int64(value); }
    void Bool(bool value) { value ? packer.pack_true() : packer.pack_false(); }
    void Float(float value) { packer.pack_float(value); }
    void Nil() { packer.pack_nil(); }

    [[nodiscard]] const std::string& Bytes() const { return stream.bytes; }
    // Starts over, keeping the capacity for the next record.
    void Clear() { stream.bytes.clear(); }
    void Reserve(size_t bytes) { stream.bytes.reserve(bytes); }

private:
    struct Stream {
        std::string bytes;
        void write(const char* data, size_t size) { bytes.append(data, size); }
    };

    Stream stream;
    msgpack::packer<Stream> packer;
};
