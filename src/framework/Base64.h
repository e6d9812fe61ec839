#pragma once

#include <string>
#include <string_view>

#include "engine/core/Result.h"

// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding), strict:
// decoding accepts only the canonical text Encode would produce.
class Base64 {
public:
    [[nodiscard]] static std::string Encode(std::string_view bytes);
    // The same into `out`, whose capacity is reused.
    static void EncodeTo(std::string_view bytes, std::string& out);
    // Brings `text`, the encoding of `bytes` but for the bytes [from, to)
    // that changed since, up to date: only the characters of the 3-byte
    // groups holding them are written. `text` must have its encoded size.
    static void ReencodeSpan(std::string_view bytes, size_t from, size_t to, std::string& text);

    // The bytes `text` stands for, or what is wrong (the offending character
    // and its offset, a bad length, misplaced padding, or non-zero bits in the
    // last character). Whitespace and line breaks are refused too.
    static engine::Result<std::string> Decode(std::string_view text);

    [[nodiscard]] static size_t EncodedSize(size_t byteCount) { return (byteCount + 2) / 3 * 4; }
};
