/*
 * Loads asset folders from disk the way a game start does: content first, then the scene list,
 * which is handed to the engine, then scenes by index. One test walks through a fixture folder and
 * follows its references, another loads the shipped assets, and the rest write small broken
 * folders and compare the error's file, place and wording exactly. Engine, asset database and
 * loader are made anew for each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/ResultCheck.h"
#include "engine/Engine.h"
#include "support/ScratchDir.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"
#include "engine/data/LoaderTypes.h"

using verdant::test::ScratchDir;

namespace engine::test {

namespace {

namespace fs = std::filesystem;

// Makes missing parent folders and replaces an existing file. The stream is a temporary, so the
// text is written out and the file closed before the function returns.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

struct AssetFolderTest : testing::Test {
    // The awake order is shared by all tests in the process, so names left by an earlier one must
    // go.
    void SetUp() override { LoaderAwakeOrder().clear(); }
    Engine engine;
    AssetDatabase assets;
    // Built on assets, so it has to be declared after it; members are destroyed in reverse order.
    DataLoader loader{assets};
};

}  // namespace

TEST_F(AssetFolderTest, LoadsTheFixtureFolderAndItsScenes) {
    AssetFolder folder(VERDANT_TEST_FIXTURE_DIR "/data");
    auto content = folder.LoadContent(loader, engine);
    ASSERT_TRUE(content) << content.Message();
    std::vector<SceneSource> scenes;
    auto list = folder.LoadSceneList(loader, scenes);
    ASSERT_TRUE(list) << list.Message();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].name, "first");
    engine.SetSceneList(std::move(scenes));

    // Assets of both files, in path order of their files.
    ASSERT_EQ(assets.Count(), 3u);
    EXPECT_EQ(assets.All()[0]->AssetId(), "levels");
    auto* levels = assets.Find<LoaderLevels>("levels");
    GameObject* crate = loader.FindTemplate("crate");
    ASSERT_TRUE(levels && crate);
    // An asset may refer to a component of a template: the reference leads to the template's own
    // component, not to a copy.
    EXPECT_EQ(levels->entries.at(0).level.Get(), crate->GetComponent<LoaderLevel>());

    ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(0)));
    EXPECT_EQ(engine.ActiveScene().GetName(), "first");
    auto* player = FindObjectOfType<LoaderProbe>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetGameObject()->GetName(), "Player");
    EXPECT_EQ(player->speed, 3.0f);
    EXPECT_EQ(player->config.Get(), assets.Find("fastConfig"));
    GameObject* placed = player->target.Get();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetScene(), &engine.ActiveScene());
    EXPECT_EQ(placed->GetTransform()->GetPosition(), Vector3(4, 0, 0));
    auto* placedProbe = placed->GetComponent<LoaderProbe>();
    // The target lies one unit above the placed crate at (4, 0, 0), so the reference leads into
    // the placed copy and not back to the template.
    EXPECT_EQ(placedProbe->target->GetTransform()->GetPosition(), Vector3(4, 1, 0));
    EXPECT_EQ(placed->GetComponent<LoaderLevel>()->spawn.Get(), placedProbe->target->GetTransform());
    // Crate appears once, for the placed copy; loading the template itself wakes nothing.
    EXPECT_EQ(LoaderAwakeOrder(), (std::vector<std::string>{"Player", "Crate", "Spawner"}));

    // The spawner makes a copy at run time from the template it refers to.
    auto probes = FindObjectsOfType<LoaderProbe>();
    // Player, placed crate and spawner. The template also has a probe, but searches do not find
    // it.
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[2]->target.Get(), crate);
    EXPECT_EQ(probes[2]->other.Get(), player);
    GameObject* copy = Instantiate(*probes[2]->target);
    EXPECT_EQ(copy->GetComponent<LoaderProbe>()->target->GetName(), "Lid");
    // Instantiate redirects references within the copied tree: the copy points to its own Lid, not
    // to the template's child.
    EXPECT_NE(copy->GetComponent<LoaderProbe>()->target.Get(), crate->GetTransform()->GetChild(0)->GetGameObject());

    // Taken before the scene change because the raw player pointer dangles afterwards, while a Ref
    // can be asked whether its object still exists.
    Ref<LoaderProbe> playerRef(player);
    ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(1)));
    EXPECT_FALSE(playerRef) << "the first scene's objects are gone";
    ASSERT_EQ(engine.ActiveScene().Roots().size(), 1u);
    EXPECT_EQ(FindObjectOfType<LoaderProbe>()->label, "second");
    EXPECT_NE(loader.FindTemplate("crate"), nullptr) << "templates stay across scene loads";
}

TEST_F(AssetFolderTest, TheShippedAssetsLoad) {
    AssetFolder folder(VERDANT_TEST_ASSET_DIR);
    auto content = folder.LoadContent(loader, engine);
    ASSERT_TRUE(content) << content.Message();
    std::vector<SceneSource> scenes;
    auto list = folder.LoadSceneList(loader, scenes);
    ASSERT_TRUE(list) << list.Message();
    engine.SetSceneList(std::move(scenes));
    // Each load replaces the scene before it, so this also takes every shipped scene but the last
    // down again.
    for (int i = 0; i < engine.SceneCount(); ++i) {
        EXPECT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(i)));
    }
}

TEST_F(AssetFolderTest, SceneListErrorsNameTheEntry) {
    struct Case {
        const char* list;
        const char* place;
        const char* problem;  // the part after the place
    };
    // The place is a path into the JSON with indices from 0, so scenes[1] is the second entry. It
    // is empty when the object as a whole is wrong, as with the extra key.
    const Case cases[] = {
        {R"({"scenes": []})", "scenes", "the scene list is empty"},
        {R"({"scenes": "scenes/a.json"})", "scenes", "expected an array of file names, found text"},
        {R"({"scenes": ["scenes/a.json", 7]})", "scenes[1]", "expected a file name (text), found an integer"},
        {R"({"scenes": ["../outside.json"]})", "scenes[0]",
         "\"../outside.json\" is not a path inside the asset folder"},
        {R"({"scenes": ["/etc/passwd"]})", "scenes[0]", "\"/etc/passwd\" is not a path inside the asset folder"},
        {R"({"scenes": ["scenes/a.json"], "extra": 1})", "",
         "the scene list must be an object with one key, \"scenes\""},
        {R"({"scenes": ["scenes/a.json", 1e400]})", "scenes[1]",
         "the number 1e400 is out of range (a number must lie within +-1.7976931348623157e308)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ScratchDir dir;
        Write(dir / "scenes.json", c.list);
        // Present in every case, so a list that names it fails for its other fault and not for a
        // missing file.
        Write(dir / "scenes/a.json", R"({"objects": []})");
        std::vector<SceneSource> scenes;
        auto result = AssetFolder(dir.Path()).LoadSceneList(loader, scenes);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.Error().file, (dir / "scenes.json").string());
        EXPECT_EQ(result.Error().place, c.place);
        EXPECT_EQ(result.Error().problem, c.problem);
        // Also holds where scenes[0] is good and scenes[1] is not: a failed read leaves no partial
        // list.
        EXPECT_TRUE(scenes.empty());
    }
}

TEST_F(AssetFolderTest, MissingFilesAreNamed) {
    ScratchDir dir;
    std::vector<SceneSource> scenes;
    // The folder exists but is empty, so the list itself is the missing file and no place is
    // given.
    EXPECT_EQ(AssetFolder(dir.Path()).LoadSceneList(loader, scenes).Message(),
              (dir / "scenes.json").string() + ": no such file");

    Write(dir / "scenes.json", R"({"scenes": ["scenes/gone.json"]})");
    // A listed scene must exist when the list is read; the error belongs to the list, at the entry
    // that names the file.
    EXPECT_EQ(AssetFolder(dir.Path()).LoadSceneList(loader, scenes).Message(),
              (dir / "scenes.json").string() + ": scenes[0]: no such file " + (dir / "scenes/gone.json").string());

    EXPECT_EQ(AssetFolder(dir / "nowhere").LoadContent(loader, engine).Message(),
              (dir / "nowhere").string() + ": the asset folder does not exist");
}

TEST_F(AssetFolderTest, ErrorsInFilesOnDiskNameTheirPath) {
    ScratchDir dir;
    Write(dir / "config/a.json", R"({"assets": [{"id": "a", "class": "LoaderConfig"}]})");
    // Same id as in the file above. config/a.json comes first in path order, so the error is
    // reported at this file and points back to the first use.
    Write(dir / "config/more/b.json", R"({"assets": [{"id": "a", "class": "LoaderConfig"}]})");
    EXPECT_EQ(AssetFolder(dir.Path()).LoadContent(loader, engine).Message(),
              (dir / "config/more/b.json").string() + ": assets[0].id: the id \"a\" is already given at assets[0] of " +
                  (dir / "config/a.json").string());
}

TEST_F(AssetFolderTest, ASceneFileBrokenAfterTheListWasReadFailsItsLoad) {
    ScratchDir dir;
    Write(dir / "scenes.json", R"({"scenes": ["s.json"]})");
    Write(dir / "s.json", R"({"objects": []})");
    AssetFolder folder(dir.Path());
    ASSERT_TRUE(folder.LoadContent(loader, engine));
    std::vector<SceneSource> scenes;
    ASSERT_TRUE(folder.LoadSceneList(loader, scenes));
    engine.SetSceneList(std::move(scenes));
    // The list was read while the file was still valid. The new text takes effect because the
    // scene's content is read when it is loaded, so the error comes from LoadSceneNow.
    Write(dir / "s.json", R"({"objects": [{"name": 1}]})");
    const auto loaded = engine.LoadSceneNow(0);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.Message(), (dir / "s.json").string() + ": objects[0].name: expected text, found an integer");
}

}  // namespace engine::test
