/*
 * Checks that a layer pair is a single setting whichever way round it is named, and that the mask
 * for a set of layers joins their rows.
 */
#include <gtest/gtest.h>

#include "engine/physics/LayerMatrix.h"

namespace engine::physics {
namespace {

TEST(LayerMatrix, IsSymmetricAndAllOnByDefault) {
    LayerMatrix m;
    EXPECT_TRUE(m.Collides(0, 31));
    m.Set(3, 7, false);
    EXPECT_FALSE(m.Collides(3, 7));
    EXPECT_FALSE(m.Collides(7, 3));
    EXPECT_TRUE(m.Collides(3, 3));
    EXPECT_TRUE(m.Collides(7, 8));
    EXPECT_EQ(m.Row(3), ~(1u << 7));
    m.Set(7, 3, true);
    EXPECT_TRUE(m.Collides(3, 7));
}

TEST(LayerMatrix, MaskForASetIsTheUnionOfRows) {
    LayerMatrix m;
    // Layers start all on, so both rows are emptied first; otherwise the union would have extra
    // bits.
    for (int l = 0; l < 32; ++l) {
        m.Set(1, l, false);
        m.Set(2, l, false);
    }
    m.Set(1, 5, true);
    m.Set(2, 6, true);
    EXPECT_EQ(m.MaskFor((1u << 1) | (1u << 2)), (1u << 5) | (1u << 6));
    EXPECT_EQ(m.MaskFor(0), 0u);
}

}  // namespace
}  // namespace engine::physics
