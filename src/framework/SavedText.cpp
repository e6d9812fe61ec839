#include "framework/SavedText.h"

#include <exception>
#include <new>

namespace {

// Deepest nesting accepted; the records themselves need far less.
constexpr size_t kMaxDepth = 32;

bool ReferenceInput(msgpack::type::object_type, std::size_t, void*) { return true; }

}  // namespace

bool SavedText::Unpack(std::string_view text, std::string& bytes, msgpack::object_handle& handle, std::string& error) {
    std::string base64Error;
    if (!Base64::Decode(text, bytes, base64Error)) {
        error = "not valid Base64: " + base64Error;
        return false;
    }
    if (bytes.empty()) {
        error = "the stored text is empty";
        return false;
    }
    // No container can hold more entries than there are bytes, so sizes
    // claimed beyond that are refused before anything is allocated for them.
    const size_t n = bytes.size();
    const msgpack::unpack_limit limit(n, n, n, n, n, kMaxDepth);
    size_t offset = 0;
    try {
        handle = msgpack::unpack(bytes.data(), bytes.size(), offset, ReferenceInput, nullptr, limit);
    } catch (const msgpack::insufficient_bytes&) {
        error = "the binary record is cut short";
        return false;
    } catch (const msgpack::depth_size_overflow&) {
        error = "the binary record is nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    } catch (const msgpack::size_overflow&) {
        error = "the binary record claims a size larger than itself";
        return false;
    } catch (const std::bad_alloc&) {
        error = "the binary record is too large to read";
        return false;
    } catch (const std::exception&) {
        error = "the bytes are not a valid binary record (msgpack)";
        return false;
    }
    if (offset != bytes.size()) {
        error = "unexpected bytes after the binary record (at byte " + std::to_string(offset) + " of " +
                std::to_string(bytes.size()) + ")";
        return false;
    }
    return true;
}
