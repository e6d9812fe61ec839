/*
 * Builds a one-object scene from JSON text, loads it through the engine and checks that a
 * Screenshoter's key, resolutions and path arrive from the data. Start order 10 and the empty set
 * of engine callbacks are read from the static type instead, so they need no instance.
 */
#include "support/ResultCheck.h"
#include "framework/Screenshoter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"

namespace {

TEST(Screenshoter, SettingsComeFromTheSceneAndStartUpOrderIsTen) {
    EXPECT_EQ(Screenshoter::StaticType().StartOrder(), 10);

    engine::Engine engine;
    engine::AssetDatabase assets;
    engine::DataLoader loader(assets);
    ASSERT_TRUE(loader.BuildContent(engine));
    // The key is spliced in as its integer value, so the text follows the enum if its numbering
    // changes.
    const std::string scene = R"({"objects": [{"name": "Shots", "components": [{"class": "Screenshoter",
        "screenshotKey": )" + std::to_string(static_cast<int>(engine::Key::F12)) +
                              R"(, "targetResolutions": [[1080, 1920], [1242, 2688]], "path": "shots"}]}]})";
    // The builder captures loader and scene by reference, so both must outlive the load.
    engine.SetSceneList({{"main", [&](engine::Scene& into) -> engine::Result<void> {
                              auto built = loader.BuildScene("scenes/shots.json", scene, into);
                              return built;
                          }}});
    ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(0)));
    engine.Frame(0.02f);

    auto* shots = engine::FindObjectOfType<Screenshoter>();
    ASSERT_NE(shots, nullptr);
    EXPECT_EQ(shots->screenshotKey, engine::Key::F12);
    ASSERT_EQ(shots->targetResolutions.size(), 2u);
    EXPECT_EQ(shots->targetResolutions[1], glm::ivec2(1242, 2688));
    EXPECT_EQ(shots->path, "shots");
    EXPECT_EQ(Screenshoter::StaticType().EngineCallbacks(), 0u) << "no run-time behaviour";
}

}  // namespace
