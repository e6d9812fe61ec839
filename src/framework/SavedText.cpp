#include "framework/SavedText.h"

#include <exception>
#include <new>

namespace {

// Deepest nesting accepted; the records themselves need far less.
constexpr size_t kMaxDepth = 32;

// Answering true makes the parser refer to string and binary data in the input instead of copying
// it, so bytes must stay alive and unchanged while the handle is used.
bool ReferenceInput(msgpack::type::object_type, std::size_t, void*) { return true; }

}  // namespace

engine::Result<void> SavedText::Unpack(std::string_view text, std::string& bytes, msgpack::object_handle& handle) {
    using Unpacked = engine::Result<void>;
    auto decoded = Base64::Decode(text);
    if (!decoded) return Unpacked::Fail("not valid Base64: " + decoded.Error());
    bytes = std::move(decoded.Value());
    if (bytes.empty()) {
        return Unpacked::Fail("the stored text is empty");
    }
    // No container can hold more entries than there are bytes, so sizes
    // claimed beyond that are refused before anything is allocated for them.
    const size_t n = bytes.size();
    const msgpack::unpack_limit limit(n, n, n, n, n, kMaxDepth);
    size_t offset = 0;
    try {
        handle = msgpack::unpack(bytes.data(), bytes.size(), offset, ReferenceInput, nullptr, limit);
    } catch (const msgpack::insufficient_bytes&) {
        return Unpacked::Fail("the binary record is cut short");
    } catch (const msgpack::depth_size_overflow&) {
        return Unpacked::Fail("the binary record is nested deeper than " + std::to_string(kMaxDepth) + " levels");
    } catch (const msgpack::size_overflow&) {
        return Unpacked::Fail("the binary record claims a size larger than itself");
    } catch (const std::bad_alloc&) {
        return Unpacked::Fail("the binary record is too large to read");
    } catch (const std::exception&) {
        return Unpacked::Fail("the bytes are not a valid binary record (msgpack)");
    }
    if (offset != bytes.size()) {
        return Unpacked::Fail("unexpected bytes after the binary record (at byte " + std::to_string(offset) + " of " +
                              std::to_string(bytes.size()) + ")");
    }
    return Unpacked::Ok();
}
