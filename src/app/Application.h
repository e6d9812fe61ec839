#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "engine/DataDir.h"
#include "engine/Engine.h"
#include "engine/SettingsCommitModule.h"
#include "engine/SettingsStore.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"

class FrameDriver;

// The game process: locks the data folder, opens the settings store, seeds
// the random generator, loads the data files and the first scene, then runs
// the loop until the game quits, the frame budget is spent, the window is
// closed or SIGINT / SIGTERM arrives; the store commits at quit.
class Application {
public:
    // Exit codes of Run().
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;  // start-up refused (data files, data folder, store)

    explicit Application(CommandLineOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the whole life of the game. Start-up errors go to stderr as one
    // "verdant: ..." message.
    int Run();

    // The asset folder used when --assets is not given: an "assets" folder
    // next to the executable if there is one, else the one the build names.
    static std::filesystem::path DefaultAssetFolder();

private:
    int StartUp();
    int Loop(FrameDriver& driver);
    static int Fail(const std::string& message);

    CommandLineOptions options;
    // Declared in the order they must outlive each other: the engine goes
    // first (its quit commits the store), the data folder lock last.
    std::optional<engine::DataDir> dataDir;
    std::optional<engine::SettingsStore> store;
    std::unique_ptr<engine::SettingsCommitModule> commitModule;
    engine::AssetDatabase assets;
    engine::DataLoader loader{assets};
    std::unique_ptr<engine::Engine> engine;
};
