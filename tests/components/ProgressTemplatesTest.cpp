/*
 * Loads the asset folder into a fresh engine for each test and inspects the resulting templates
 * directly, without spawning copies. The coin is checked for the components it needs, the flowers
 * for their proportions, measured from the positions of their mesh parts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "components/CoinComponent.h"
#include "components/FlowerComponent.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

// The coin and flower templates as shipped under assets/templates.
struct ProgressTemplatesTest : testing::Test {
    ProgressTemplatesTest() {
        auto loaded = engine::AssetFolder(VERDANT_TEST_ASSET_DIR).LoadContent(loader, engine);
        EXPECT_TRUE(loaded) << loaded.Message();
    }
    engine::Engine engine;
    engine::AssetDatabase assets;
    // Holds a reference to assets, so it must stay declared after it: members are built in
    // declaration order.
    engine::DataLoader loader{assets};
};

TEST_F(ProgressTemplatesTest, TheFlyingCoinIsAHudElementThatCarriesItsReward) {
    engine::GameObject* coin = loader.FindTemplate("flyingCoin");
    ASSERT_NE(coin, nullptr);
    EXPECT_NE(coin->GetComponent<CoinComponent>(), nullptr);
    EXPECT_NE(coin->GetComponent<engine::RectTransform>(), nullptr);
    EXPECT_NE(coin->GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(coin->GetComponent<CoinComponent>()->reward, 0);
}

TEST_F(ProgressTemplatesTest, FlowersAreSmallPlantsStandingOnTheirOrigin) {
    for (const char* id : {"flowerDaisy", "flowerButtercup", "flowerPink", "flowerPoppy", "flowerBluebell"}) {
        engine::GameObject* flower = loader.FindTemplate(id);
        ASSERT_NE(flower, nullptr) << id;
        EXPECT_NE(flower->GetComponent<FlowerComponent>(), nullptr) << id;
        // The start values lie on the far side of what is sought, so the first part normally
        // replaces them. Heights are part origins relative to their parents, not mesh extents.
        float top = 0.0f, bottom = 1.0f;
        int parts = 0;
        for (engine::MeshRenderer* part : flower->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            const float y = part->GetTransform()->GetLocalPosition().y;
            top = std::max(top, y);
            bottom = std::min(bottom, y);
            ++parts;
        }
        EXPECT_GE(parts, 4) << id;
        // Grown to 1.7..2 times: about knee-high to the vehicle, well inside one point.
        EXPECT_GT(top * 1.7f, 0.3f) << id;
        // Together the two limits keep the unscaled top between about 0.18 (0.3 / 1.7) and 0.35
        // (0.7 / 2).
        EXPECT_LT(top * 2.0f, 0.7f) << id;
        EXPECT_GE(bottom, 0.0f) << id << " pokes into the ground";
    }
}

}  // namespace
