/*
 * Checks which item configs ItemLoadingSystem returns for a folder, and that a folder outside the
 * resources yields none and one error. The fixture puts three configs from two top-level folders
 * into a database and hands it to the engine before creating the system.
 */
#include "items/ItemLoadingSystem.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/data/AssetDatabase.h"

namespace {

struct ItemLoadingSystemTest : testing::Test {
    ItemLoadingSystemTest() {
        Add("stone", "Resources/Items/basic.json");
        Add("wood", "Resources/Items/more/wood.json");
        Add("secret", "Secrets/secret.json");
        engine.SetAssets(&assets);
        system = engine::CreateGameObject("Items")->AddComponent<ItemLoadingSystem>();
    }
    void Add(const std::string& id, const std::string& path) {
        auto config = std::make_unique<ItemConfig>(id, false, 0.0f);
        // The path must be set before the move below, which leaves config null.
        config->SetResourcePath(path);
        ASSERT_TRUE(assets.Add(std::move(config)));
    }
    std::vector<std::string> Loaded() {
        std::vector<std::string> ids;
        for (const ItemConfig* c : system->LoadConfigs()) ids.push_back(c->Id());
        return ids;
    }

    // Declared before engine, so it is destroyed after it; the engine was given a pointer to it.
    engine::AssetDatabase assets;
    engine::Engine engine;
    ItemLoadingSystem* system = nullptr;
};

TEST_F(ItemLoadingSystemTest, LoadsEveryItemTypeUnderItsFolder) {
    system->loadingPath = "Resources/Items";
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"stone", "wood"}));
    system->loadingPath = "Resources/Items/more";
    EXPECT_EQ(Loaded(), std::vector<std::string>{"wood"});
}

TEST_F(ItemLoadingSystemTest, RefusesAFolderThatLeavesTheResources) {
    // The first path goes down one level and up two, ending above the start; the second climbs out
    // at once; the third is absolute.
    for (const char* path : {"Resources/../../Secrets", "../assets/config/Secrets", "/Secrets"}) {
        system->loadingPath = path;
        engine::LogCapture log;
        EXPECT_TRUE(Loaded().empty()) << path;
        ASSERT_EQ(log.Lines().size(), 1u) << path;
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(path), std::string::npos) << log.Lines()[0].text;
    }
    system->loadingPath = "Resources/../Secrets";  // stays inside: allowed
    EXPECT_EQ(Loaded(), std::vector<std::string>{"secret"});
}

}  // namespace
