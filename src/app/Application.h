#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Replay.h"
#include "engine/core/Result.h"
#include "engine/storage/DataDir.h"
#include "engine/Engine.h"
#include "engine/input/InputState.h"
#include "engine/storage/SettingsCommitModule.h"
#include "engine/storage/SettingsStore.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/DataLoader.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/tween/TweenManager.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiSystem.h"

class Autoplay;
class DebugOverlay;
class FrameDriver;
class WindowDriver;

namespace engine {
class SdlInput;
namespace render {
class Window;
}
}  // namespace engine

// The game process: locks the data folder, opens the settings store, seeds
// the random generator, loads the data files, opens the window (or, with
// --headless, the null device) and shows a loading frame in it, loads the
// first scene (or --scene N), then
// runs the loop until the game quits, the frame budget is spent, the window
// is closed or SIGINT / SIGTERM / SIGHUP arrives; at quit the player record
// is saved when it changed and the store commits.
//
// Each frame: the input state starts its frame, the driver feeds it the
// platform's events, the UI routes pointers, the engine runs the frame (the
// render module draws in it), and the driver presents.
class Application {
public:
    // Exit codes of Run().
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;  // start-up refused (data files, data folder, store, window)
    static constexpr int kExitUsage = 2;    // a flag value only the data can judge (--scene, --level)

    explicit Application(CommandLineOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the whole life of the game. Start-up errors go to stderr as one
    // "verdant: ..." message.
    int Run();
    // Whether the frames go on after Run() returned (in a browser page the
    // page's animation frames run them): the application must then live on.
    [[nodiscard]] bool Running() const { return running; }

    // The asset folder used when --assets is not given: an "assets" folder
    // next to the executable if there is one, else the one the build names.
    static std::filesystem::path DefaultAssetFolder();

private:
    int StartUp();
    // The window, hidden (or an offscreen one for --screenshot), or what failed.
    engine::Result<void> OpenWindow();
    // Shows the window and makes the device (or the null device) and the
    // render module.
    int OpenGraphics(const std::filesystem::path& assetFolder);
    // After the loading frame, for a window: gamepads, SDL input and the
    // debug inspector, none of which the first frame needs.
    void OpenInputAndTools();
    // A windowed start needs a display; fails naming what is missing.
    engine::Result<void> CheckForADisplay();
    // --dump-save: prints the stored player record; touches nothing.
    int DumpStoredRecord();
    // --analytics: prints a summary of the events file; touches nothing.
    int SummariseEvents();
    // One frame of the loop; false once the loop is over (nothing run).
    bool Frame(FrameDriver& frameDriver);
    // After the last frame: shuts the engine down; the exit code.
    int EndLoop();
    // --replay: reads the recording and takes the run's start from it, in a
    // fresh temporary data folder.
    int PrepareReplay();
    // --reset: moves the player record and the tutorial's progress to backup
    // keys, so the game starts over and the old game can still be had back.
    void ResetSave();
    // --record: the recording starts with the state the scene is about to load from.
    int StartRecording(int scene);
    // A recorded or replayed change of the screen's size.
    void ApplyScreenSize(int width, int height);
    static int Fail(const std::string& message, int code = kExitFailure);

    CommandLineOptions options;
    uint64_t seed = 0;
    // A folder of the run's own, removed when the game is done (--replay):
    // declared first, so it goes after the store and the lock inside it.
    struct TemporaryFolder {
        std::filesystem::path path;
        ~TemporaryFolder();
    } temporaryFolder;
    std::optional<Recording> replaying;
    std::optional<InputRecorder> recorder;
    glm::ivec2 recordedSize{0};
    // Declared in the order they must outlive each other: the engine goes
    // first (its quit commits the store), the data folder lock last.
    std::optional<engine::DataDir> dataDir;
    std::optional<engine::SettingsStore> store;
    std::unique_ptr<engine::SettingsCommitModule> commitModule;
    engine::AssetDatabase assets;
    engine::DataLoader loader{assets};
    // The window outlives the device inside the render module; the input
    // and UI outlive the engine that reads them.
    std::unique_ptr<engine::render::Window> window;
    bool video = false;     // the video subsystem is ours to quit
    bool events = false;    // the events subsystem, started early, is ours to quit
    bool gamepads = false;  // the game-controller subsystem is ours to quit
    std::unique_ptr<engine::SdlInput> sdlInput;
    engine::InputState input;
    engine::UiSystem ui;
    std::unique_ptr<engine::RenderModule> renderModule;
    // Draws after the render module, with the window's GL context.
    std::unique_ptr<DebugOverlay> debugOverlay;
    std::unique_ptr<engine::Engine> engine;
    // These go before the engine.
    std::unique_ptr<engine::PhysicsModule> physics;
    std::unique_ptr<engine::TweenManager> tweens;
    // --autoplay: feeds the input state each frame.
    std::unique_ptr<Autoplay> autoplay;
    std::unique_ptr<FrameDriver> driver;
    WindowDriver* windowDriver = nullptr;  // the driver, when it is one
    bool running = false;
    int exitCode = kExitOk;
    std::int64_t frame = 0;
    bool screenshotTaken = false;
    std::string screenshotError;
};
