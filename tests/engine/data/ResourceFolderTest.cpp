/*
 * Checks that loaded assets remember their file's path relative to config, and that a folder query
 * finds them by that path. The fixture writes four small sprite files to a scratch directory and
 * loads them before each test, so the tests only query the database.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/ScratchDir.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "engine/ui/Sprite.h"

using verdant::test::ScratchDir;

namespace engine::test {

namespace {

namespace fs = std::filesystem;

void WriteSprite(const fs::path& file, const std::string& id) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader reads it. The id goes into the JSON unescaped and must hold no quotes or
    // backslashes.
    std::ofstream(file) << R"({"assets": [{"id": ")" << id << R"(", "class": "Sprite"}]})";
}

std::vector<std::string> Ids(const std::vector<Sprite*>& sprites) {
    std::vector<std::string> ids;
    for (const Sprite* s : sprites) ids.push_back(s->AssetId());
    return ids;
}

struct ResourceFolderTest : testing::Test {
    ResourceFolderTest() {
        WriteSprite(dir / "config/top.json", "top");
        WriteSprite(dir / "config/ItemsDemo/a.json", "a");
        WriteSprite(dir / "config/ItemsDemo/deeper/b.json", "b");
        // The folder name starts with "ItemsDemo", so matching by bare text prefix would wrongly
        // put "c" among that folder's results.
        WriteSprite(dir / "config/ItemsDemoExtra/c.json", "c");
        auto loaded = AssetFolder(dir.Path()).LoadContent(loader, engine);
        EXPECT_TRUE(loaded) << loaded.Message();
    }

    std::vector<std::string> In(std::string_view folder) {
        auto found = assets.FindAllInFolder<Sprite>(folder);
        EXPECT_TRUE(found) << folder << ": " << found.Message();
        return found ? Ids(found.Value()) : std::vector<std::string>{};
    }

    ScratchDir dir;
    Engine engine;
    AssetDatabase assets;
    DataLoader loader{assets};
};

}  // namespace

TEST_F(ResourceFolderTest, AssetsKnowTheirFileUnderConfig) {
    EXPECT_EQ(assets.Find("top")->ResourcePath(), "top.json");
    EXPECT_EQ(assets.Find("b")->ResourcePath(), "ItemsDemo/deeper/b.json");
    // A sprite made in code came from no file, so its path is empty.
    Sprite made;
    EXPECT_EQ(made.ResourcePath(), "");
}

TEST_F(ResourceFolderTest, AFolderHoldsTheAssetsOfItsFilesAtAnyDepth) {
    EXPECT_EQ(In("ItemsDemo"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(In("ItemsDemo/"), (std::vector<std::string>{"a", "b"}));
    // The path is normalised to ItemsDemo/deeper before matching. Comparing vectors also pins the
    // order of the results.
    EXPECT_EQ(In("./ItemsDemo/deeper/../deeper"), std::vector<std::string>{"b"});
    EXPECT_EQ(In(""), (std::vector<std::string>{"a", "b", "c", "top"}));
    EXPECT_EQ(In("."), (std::vector<std::string>{"a", "b", "c", "top"}));
    EXPECT_TRUE(In("Nothing").empty());
}

TEST_F(ResourceFolderTest, AFolderOutsideConfigIsRefused) {
    // "../config" is refused although it leads back to the same folder name; "ItemsDemo/../.."
    // ends one level above config.
    for (const char* folder : {"..", "../config", "ItemsDemo/../..", "/etc", "/"}) {
        const auto found = assets.FindAllInFolder<Sprite>(folder);
        EXPECT_FALSE(found) << folder;
        EXPECT_NE(found.Message().find(std::string("\"") + folder + "\""), std::string::npos) << found.Message();
    }
}

}  // namespace engine::test
