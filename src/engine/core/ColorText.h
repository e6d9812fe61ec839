#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// "#RRGGBB" or "#RRGGBBAA", hex digits in either case; alpha 1 when left
// out. Anything else is no colour.
std::optional<Color> ParseColor(std::string_view text);

}  // namespace engine
