#pragma once

// Which physics layers touch which: a symmetric 32 x 32 table, all pairs on
// by default. A row is the set of layers that layer collides with.

#include <array>
#include <cstdint>

namespace engine::physics {

class LayerMatrix {
public:
    LayerMatrix();

    // Layers outside 0..31 are a programmer error (asserted; ignored and
    // read as "no collision" when asserts are off).
    void Set(int layerA, int layerB, bool collide);
    [[nodiscard]] bool Collides(int layerA, int layerB) const;
    [[nodiscard]] std::uint32_t Row(int layer) const;

    // The layers that collide with at least one layer in `layers`.
    [[nodiscard]] std::uint32_t MaskFor(std::uint32_t layers) const;

private:
    std::array<std::uint32_t, 32> rows_;
};

}  // namespace engine::physics
