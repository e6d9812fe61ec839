#pragma once

#include <string>
#include <string_view>

// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding), strict:
// decoding accepts only the canonical text Encode would produce.
class Base64 {
public:
    [[nodiscard]] static std::string Encode(std::string_view bytes);
    // The same into `out`, whose capacity is reused.
    static void EncodeTo(std::string_view bytes, std::string& out);

    // Decodes `text` into `out`. On failure returns false and sets `error` to
    // what is wrong (the offending character and its offset, a bad length,
    // misplaced padding, or non-zero bits in the last character); `out` is
    // then unspecified. Whitespace and line breaks are refused too.
    [[nodiscard]] static bool Decode(std::string_view text, std::string& out, std::string& error);

    [[nodiscard]] static size_t EncodedSize(size_t byteCount) { return (byteCount + 2) / 3 * 4; }
};
