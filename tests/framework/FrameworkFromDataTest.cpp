// The framework built from data files, in process and through the binary.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ResultCheck.h"
#include "support/FrameworkTestScene.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"

using namespace verdant::test;
namespace fs = std::filesystem;

namespace verdant::test {

// Journals its callbacks so the test can read the order in which Loading is initialised, entered
// and left. Config() exposes a field that the start-up has to fill, as the scene text gives this
// system no value for it.
class DataLoadingSystem : public GameSystem {
    VERDANT_OBJECT(DataLoadingSystem, GameSystem)
    void OnInit() override { Note(*this, "OnInit"); }
    void OnStateEnter() override { Note(*this, "OnStateEnter"); }
    void OnStateExit() override { Note(*this, "OnStateExit"); }
    GameConfig* Config() const { return config.Get(); }
};
VERDANT_DEFINE(DataLoadingSystem) {}

class DataPlaySystem : public GameSystem {
    VERDANT_OBJECT(DataPlaySystem, GameSystem)
    void OnInit() override { Note(*this, "OnInit"); }
    // Counted, not journalled, so the number of frames played does not lengthen the expected
    // journal.
    void OnUpdate() override { ++updates; }
    PlayerData* Player() const { return player.Get(); }
    int updates = 0;
};
VERDANT_DEFINE(DataPlaySystem) {}

}  // namespace verdant::test

namespace {

const char* const kConfig = R"({"assets": [{"id": "gameConfig", "class": "GameConfig"}]})";

// Bootstrap, the installers and the two states, each with a system unless
// the file is for the binary (which has none of the test classes).
// `extraInstaller` is spliced into the installers' object.
std::string SceneText(const std::string& extraInstaller, bool withSystems) {
    // Gives the rest of an object's JSON after its components. The text starts with its own comma,
    // so the empty string used for the binary leaves a valid object without a children member.
    auto child = [withSystems](const std::string& name, const std::string& system) {
        if (!withSystems) return std::string();
        return ", \"children\": [{\"name\": \"" + name + "\", \"components\": [{\"class\": \"" + system + "\"}]}]";
    };
    const std::string loading = child("loading", "DataLoadingSystem");
    const std::string play = child("play", "DataPlaySystem");
    // The extra installer's text must end in a comma, as the InjectionsInstaller entry follows it
    // in the same array. An empty text also gives valid JSON.
    return R"({"objects": [
  {"name": "Bootstrap", "components": [{"class": "Bootstrap", "config": "gameConfig"}]},
  {"name": "Installers", "components": [
    {"class": "GameStateInstaller", "useArray": true, "gameStatesOrder": ["Loading", "Game"]},
    )" + extraInstaller +
           R"(
    {"class": "InjectionsInstaller"}]},
  {"name": "LoadingState", "components": [{"class": "GameStateComponent", "ID": "Loading"}])" +
           loading + R"(},
  {"name": "GameState", "components": [{"class": "GameStateComponent", "ID": "Game"}])" +
           play + R"(}
]})";
}

TEST(FrameworkFromData, SceneFileStartsTheGameAndRunsItsStates) {
    engine::Engine engine;
    engine::AssetDatabase assets;
    engine::DataLoader loader(assets);
    // The scene's Bootstrap names this asset by its id, gameConfig, so the assets are added and
    // built before the scene.
    ASSERT_TRUE(loader.AddAssetFile("config/game.json", kConfig));
    ASSERT_TRUE(loader.BuildContent(engine));
    const std::string scene = SceneText(R"({"class": "TestPlayerDataInstaller"},)", true);
    // Holds loader and scene by reference, so both must outlive each call the engine makes to it.
    engine.SetSceneList({{"main", [&](engine::Scene& into) -> engine::Result<void> {
                              auto built = loader.BuildScene("scenes/main.json", scene, into);
                              return built;
                          }}});
    ASSERT_TRUE(verdant::test::IsOk(engine.LoadSceneNow(0)));
    // The journal is shared and no fixture clears it here, so entries from before the first frame
    // are dropped by hand.
    Journal().clear();

    // The first frame does the start-up and the move to Game; the other two each update the play
    // system, hence the 2 below.
    for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);

    Bootstrap* bootstrap = Bootstrap::Instance();
    ASSERT_NE(bootstrap, nullptr);
    ASSERT_FALSE(bootstrap->HasFailed()) << bootstrap->FailureMessage();
    // There is no play.OnStateEnter because DataPlaySystem does not override that callback, not
    // because Game was not entered.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"loading.OnInit", "loading.OnStateEnter", "loading.OnStateExit",
                                                   "play.OnInit"}));
    EXPECT_EQ(bootstrap->GetCurrentGamestateID(), GameStateID::Game);
    auto* loading = bootstrap->GetSystem<DataLoadingSystem>();
    auto* play = bootstrap->GetSystem<DataPlaySystem>();
    EXPECT_EQ(loading->Config(), bootstrap->config.Get());
    EXPECT_NE(loading->Config(), nullptr);
    EXPECT_EQ(play->Player(), bootstrap->GetPlayerData());
    EXPECT_EQ(play->updates, 2) << "every frame after the start-up frame";
}

TEST(FrameworkFromData, BinaryStopsOnAConfigurationErrorAndSaysWhy) {
    verdant::test::ScratchDir dir;
    const fs::path root = dir / "assets";
    auto write = [](const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the child process reads it.
        std::ofstream(file) << text;
    };
    write(root / "scenes.json", R"({"scenes": ["scenes/main.json"]})");
    write(root / "config/game.json", kConfig);
    write(root / "scenes/main.json", SceneText("", false));  // no installer adds a player record

    auto run = verdant::test::ChildProcess::Run(VERDANT_BINARY, {"--headless", "--frames", "30", "--data-dir",
                                                                 (dir / "data").string(), "--assets", root.string()});
    ASSERT_TRUE(run.exited) << run.err;
    // The code shows that the program ended with an error of its own; the text on the error stream
    // shows that the reason was the absent player record and not some other failure.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("[error] Configuration error, the game stops: no player record (PlayerData)"),
              std::string::npos)
        << run.err;
}

}  // namespace
