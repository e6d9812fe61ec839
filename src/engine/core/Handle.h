#pragma once

// The one id of the engine's pools (HandlePool, HandleMap): physics bodies
// and colliders, device resources, tweens, coroutines. Generation 0 is the
// null id; a released slot's old id never matches what the slot holds next.

#include <compare>
#include <cstdint>

namespace engine {

template <class Tag>
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    [[nodiscard]] constexpr bool IsValid() const { return generation != 0; }
    constexpr explicit operator bool() const { return IsValid(); }
    friend constexpr auto operator<=>(Handle, Handle) = default;
};

}  // namespace engine
