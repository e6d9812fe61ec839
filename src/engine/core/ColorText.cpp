/*
 * Turns hex colour text into float channels and gives up on the whole text at the first bad digit.
 */
#include "engine/core/ColorText.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float parts[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = HexDigit(text[1 + i * 2]);
        const int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // A pair gives 0 to 255, scaled to 0..1: "80" is 8 * 16 + 0 = 128, about 0.502. Seven
        // characters end the loop after three pairs, leaving alpha at 1.
        parts[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color(parts[0], parts[1], parts[2], parts[3]);
}

}  // namespace engine
