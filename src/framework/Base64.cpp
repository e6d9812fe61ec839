#include "framework/Base64.h"

#include <utility>

#include <array>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xff;

constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = MakeDecodeTable();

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

void Base64::EncodeTo(std::string_view bytes, std::string& out) {
    out.resize(EncodedSize(bytes.size()));
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        const uint32_t v = (uint32_t{in[i]} << 16) | (rest == 2 ? uint32_t{in[i + 1]} << 8 : 0);
        *o++ = kAlphabet[v >> 18];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
}

engine::Result<std::string> Base64::Decode(std::string_view text) {
    using Decoded = engine::Result<std::string>;
    std::string out;
    if (text.size() % 4 != 0) {
        return Decoded::Fail("length " + std::to_string(text.size()) + " is not a multiple of 4");
    }
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const size_t dataChars = text.size() - padding;
    for (size_t i = 0; i < dataChars; ++i) {
        if (kDecode[static_cast<unsigned char>(text[i])] == kInvalid) {
            return Decoded::Fail((text[i] == '=' ? std::string("padding '='") : Describe(text[i])) + " at offset " +
                                 std::to_string(i) + " is not allowed");
        }
    }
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
