#pragma once

#include <algorithm>
#include <msgpack.hpp>
#include <string>
#include <string_view>

#include "framework/Base64.h"
#include "framework/RecordReader.h"
#include "framework/RecordWriter.h"

// How a saved record type is written and read; specialised per type, with
//   static void Write(RecordWriter&, const T&);   // a record (BeginRecord)
//   static bool Read(RecordReader&, const msgpack::object&, T&);
// Read fills a freshly constructed T; fields absent from the stored form
// keep that object's defaults, unknown fields are skipped.
template <class T>
struct SaveCodec;

// The stored text of a record: Base64 of its msgpack form.
class SavedText {
public:
    template <class T>
    [[nodiscard]] static std::string Encode(const T& value) {
        RecordWriter writer;
        SaveCodec<T>::Write(writer, value);
        return Base64::Encode(writer.Bytes());
    }

    // Encodes into buffers it keeps, so a record saved again and again (once
    // per laid point) allocates nothing once they have grown to its size.
    class Encoder {
    public:
        // The text, valid until the next call.
        template <class T>
        [[nodiscard]] std::string_view Encode(const T& value) {
            writer.Clear();
            SaveCodec<T>::Write(writer, value);
            Base64::EncodeTo(writer.Bytes(), text);
            // Room kept ahead (at least a few KiB, and half the record again):
            // a record that gains some bytes in play (a star, a level begun,
            // more money) allocates nothing, and one that keeps growing
            // allocates again only once it has grown by a third.
            const size_t size = writer.Bytes().size();
            if (writer.Bytes().capacity() < size + size / 2 || writer.Bytes().capacity() < kMinimumRoom) {
                const size_t room = std::max<size_t>(2 * size, kMinimumRoom);
                writer.Reserve(room);
                text.reserve(Base64::EncodedSize(room));
            }
            return text;
        }

    private:
        static constexpr size_t kMinimumRoom = 4096;
        RecordWriter writer;
        std::string text;
    };

    // Decodes `text` into `out`, a freshly constructed record, or says what
    // is wrong; on failure `out` is partly filled and must be thrown away.
    // Never crashes, whatever the text.
    template <class T>
    static engine::Result<void> Decode(std::string_view text, T& out) {
        std::string bytes;
        msgpack::object_handle handle;
        if (auto unpacked = Unpack(text, bytes, handle); !unpacked) return unpacked;
        RecordReader reader;
        if (SaveCodec<T>::Read(reader, handle.get(), out)) return engine::Result<void>::Ok();
        return engine::Result<void>::Fail(reader.Failed() ? reader.Error() : "the record could not be read");
    }

private:
    // Base64 and msgpack layers. `handle` may point into `bytes`.
    static engine::Result<void> Unpack(std::string_view text, std::string& bytes, msgpack::object_handle& handle);
};
