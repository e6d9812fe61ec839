/*
 * Converts bytes to padded Base64 text and back. EncodeTo and ReencodeSpan share EncodeGroups,
 * which writes any range of 3-byte groups at its fixed place in the text, so part of a text can be
 * refreshed alone. Decode checks length, characters and leftover bits and returns a failure with a
 * reason instead of partial data.
 */
#include "framework/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xff;

// Inverts kAlphabet at compile time: 'A' gives 0 and '/' gives 63. Every other byte, '=' included,
// stays kInvalid.
constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();

// Names a character for an error message: visible ASCII in quotes, anything else in hex, so a line
// feed reads byte 0x0a.
std::string Describe(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7f) return std::string("'") + c + "'";
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xf];
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    EncodeTo(bytes, out);
    return out;
}

namespace {

// The characters of the whole groups [firstGroup, endGroup) of `bytes`, the
// last group of the text (padded) included when it is among them.
void EncodeGroups(std::string_view bytes, size_t firstGroup, size_t endGroup, char* text) {
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t whole = bytes.size() / 3;
    char* o = text + firstGroup * 4;
    size_t g = firstGroup;
    for (; g < endGroup && g < whole; ++g) {
        const size_t i = g * 3;
        // Three bytes form 24 bits, cut into four 6-bit indices: "abc" is 0x616263, giving 24, 22,
        // 9, 35 and so "YWJj".
        const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    // One or two bytes left over make a padded group: "a" becomes "YQ==" and "ab" becomes "YWI=".
    const size_t rest = bytes.size() - whole * 3;
    if (g < endGroup && rest > 0) {
        const size_t i = whole * 3;
        const uint32_t v = (uint32_t{in[i]} << 16) | (rest == 2 ? uint32_t{in[i + 1]} << 8 : 0);
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
}

}  // namespace

// `bytes` must not view `out`, which is resized before the bytes are read.
void Base64::EncodeTo(std::string_view bytes, std::string& out) {
    out.resize(EncodedSize(bytes.size()));
    EncodeGroups(bytes, 0, (bytes.size() + 2) / 3, out.data());
}

// `text` must already be the encoding of `bytes` at its present length, as it is not resized here.
// The span is widened to whole groups: bytes 4 to 5 rewrite group 1, characters 4 to 7.
void Base64::ReencodeSpan(std::string_view bytes, size_t from, size_t to, std::string& text) {
    to = std::min(to, bytes.size());
    if (from >= to) return;
    EncodeGroups(bytes, from / 3, (to + 2) / 3, text.data());
}

engine::Result<std::string> Base64::Decode(std::string_view text) {
    using Decoded = engine::Result<std::string>;
    std::string out;
    if (text.size() % 4 != 0) {
        return Decoded::Fail("length " + std::to_string(text.size()) + " is not a multiple of 4");
    }
    size_t padding = 0;
    // The length check guarantees at least four characters here, so the second to last exists.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const size_t dataChars = text.size() - padding;
    for (size_t i = 0; i < dataChars; ++i) {
        // A '=' anywhere before the trailing padding fails here too. After this loop the table
        // lookups need no check.
        if (kDecode[static_cast<unsigned char>(text[i])] == kInvalid) {
            return Decoded::Fail((text[i] == '=' ? std::string("padding '='") : Describe(text[i])) + " at offset " +
                                 std::to_string(i) + " is not allowed");
        }
    }
    // Eight characters with one '=' give 8 / 4 * 3 - 1 = 5 bytes.
    out.resize(text.size() / 4 * 3 - padding);
    auto* o = reinterpret_cast<uint8_t*>(out.data());
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t fullGroups = dataChars / 4;
    for (size_t g = 0; g < fullGroups; ++g) {
        const uint32_t v = (uint32_t{kDecode[in[4 * g]]} << 18) | (uint32_t{kDecode[in[4 * g + 1]]} << 12) |
                           (uint32_t{kDecode[in[4 * g + 2]]} << 6) | kDecode[in[4 * g + 3]];
        *o++ = static_cast<uint8_t>(v >> 16);
        *o++ = static_cast<uint8_t>(v >> 8);
        *o++ = static_cast<uint8_t>(v);
    }
    if (padding > 0) {
        const size_t at = fullGroups * 4;
        // "YQ==" gives a = 24 and b = 16, which make the byte 97, 'a'. "YR==" has b = 17, whose
        // low four bits are not zero, and is refused.
        const uint32_t a = kDecode[in[at]];
        const uint32_t b = kDecode[in[at + 1]];
        const uint32_t c = padding == 1 ? kDecode[in[at + 2]] : 0;
        // Bits below the last whole byte must be zero, or two texts would
        // decode to the same bytes.
        if ((padding == 2 && (b & 0x0f) != 0) || (padding == 1 && (c & 0x03) != 0)) {
            return Decoded::Fail("the last character before the padding has bits set beyond the data");
        }
        *o++ = static_cast<uint8_t>((a << 2) | (b >> 4));
        if (padding == 1) *o++ = static_cast<uint8_t>(((b & 0x0f) << 4) | (c >> 2));
    }
    return Decoded::Ok(std::move(out));
}
