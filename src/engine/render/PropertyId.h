#pragma once

#include <cstdint>
#include <string_view>

namespace engine::render {

// A shader property name turned into a small number once, so materials and the
// global table compare integers instead of strings. Ids are dense from 1 and
// live for the process. Main thread only.
class PropertyId {
public:
    constexpr PropertyId() = default;

    // Interns the name: allocates the first time a name is seen, never after.
    [[nodiscard]] static PropertyId Of(std::string_view name);
    // The id of a name already seen, or none (no interning).
    [[nodiscard]] static PropertyId Find(std::string_view name);
    // "_MainTex": the texture a draw may bind in place of the material's own.
    [[nodiscard]] static const PropertyId& MainTex();
    // One past the largest id handed out so far.
    [[nodiscard]] static std::uint32_t Count();

    [[nodiscard]] std::string_view Name() const;
    [[nodiscard]] constexpr std::uint32_t Value() const { return value_; }
    [[nodiscard]] constexpr bool IsValid() const { return value_ != 0; }
    friend constexpr bool operator==(PropertyId, PropertyId) = default;
    friend constexpr auto operator<=>(PropertyId, PropertyId) = default;

private:
    constexpr explicit PropertyId(std::uint32_t value) : value_(value) {}
    std::uint32_t value_ = 0;
};

}  // namespace engine::render
