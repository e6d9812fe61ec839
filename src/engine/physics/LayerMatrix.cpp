/*
 * Keeps the layer table as one 32-bit row per layer, with bit n standing for layer n. Set writes
 * both halves of the table, so the readers need to look at one direction only.
 */
#include "engine/physics/LayerMatrix.h"

#include "engine/core/Assert.h"

#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

namespace {
bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

LayerMatrix::LayerMatrix() { rows_.fill(kAllLayers); }

void LayerMatrix::Set(int layerA, int layerB, bool collide) {
    VERDANT_ASSERT(ValidLayer(layerA) && ValidLayer(layerB), "physics layer out of range 0..31");
    // With asserts off, this still prevents an index outside the array and a shift by an invalid
    // count.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        return;
    }
    const std::uint32_t bitA = 1u << layerA;
    const std::uint32_t bitB = 1u << layerB;
    if (collide) {
        // For layers 2 and 5, row 2 gets bit 5 and row 5 gets bit 2; for equal layers both lines
        // touch the same bit.
        rows_[layerA] |= bitB;
        rows_[layerB] |= bitA;
    } else {
        rows_[layerA] &= ~bitB;
        rows_[layerB] &= ~bitA;
    }
}

bool LayerMatrix::Collides(int layerA, int layerB) const {
    VERDANT_ASSERT(ValidLayer(layerA) && ValidLayer(layerB), "physics layer out of range 0..31");
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        return false;
    }
    return (rows_[layerA] >> layerB) & 1u;
}

std::uint32_t LayerMatrix::Row(int layer) const {
    VERDANT_ASSERT(ValidLayer(layer), "physics layer out of range 0..31");
    if (!ValidLayer(layer)) {
        return 0;
    }
    return rows_[layer];
}

std::uint32_t LayerMatrix::MaskFor(std::uint32_t layers) const {
    std::uint32_t mask = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if ((layers >> layer) & 1u) {
            // Layers 0b101 give row 0 | row 2; an empty set gives 0.
            mask |= rows_[layer];
        }
    }
    return mask;
}

}  // namespace engine::physics
