#include "app/Application.h"

#include <csignal>
#include <cstdio>
#include <random>
#include <system_error>

#include "app/HeadlessDriver.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/data/AssetFolder.h"

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int) { quitSignal = 1; }

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

Application::Application(CommandLineOptions commandLine) : options(std::move(commandLine)) {}

Application::~Application() = default;

fs::path Application::DefaultAssetFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside;
    }
    return VERDANT_DEFAULT_ASSET_DIR;
}

int Application::Fail(const std::string& message) {
    std::fprintf(stderr, "verdant: %s\n", message.c_str());
    return kExitFailure;
}

int Application::Run() {
    // Before anything is opened, so that a SIGTERM at any moment is a clean quit.
    CatchQuitSignals();
    if (const int failed = StartUp(); failed != kExitOk) return failed;
    // Every run is headless until the renderer lands.
    if (!options.headless) engine::Log::Info("no window yet: running headless");
    HeadlessDriver driver;
    return Loop(driver);
}

int Application::StartUp() {
    const fs::path dataPath = engine::DataDir::Resolve(options.dataDir);
    if (dataPath.empty())
        return Fail("cannot tell where the data folder is: give --data-dir, or set XDG_DATA_HOME or HOME");
    engine::DataDir::OpenResult lockedDir = engine::DataDir::Open(dataPath);
    if (!lockedDir) return Fail(lockedDir.error);
    dataDir.emplace(std::move(*lockedDir.dir));

    engine::SettingsStore::OpenResult opened =
        engine::SettingsStore::Open(dataDir->File(engine::SettingsStore::FileName));
    if (!opened) return Fail(opened.error);
    store.emplace(std::move(*opened.store));

    const uint64_t seed = options.seed ? *options.seed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    engine::Random::Seed(seed);
    engine::Log::Info("random seed {} (repeat the run with --seed {})", seed, seed);

    engine = std::make_unique<engine::Engine>();
    commitModule = std::make_unique<engine::SettingsCommitModule>(*store);
    engine->AddModule(commitModule.get());

    const engine::AssetFolder folder(options.assetsDir.empty() ? DefaultAssetFolder() : fs::path(options.assetsDir));
    if (engine::DataResult content = folder.LoadContent(loader, *engine); !content) return Fail(content.Message());
    std::vector<engine::SceneSource> scenes;
    if (engine::DataResult list = folder.LoadSceneList(loader, scenes); !list) return Fail(list.Message());
    engine->SetSceneList(std::move(scenes));
    std::string error;
    if (!engine->LoadSceneNow(0, &error)) return Fail(error);
    return kExitOk;
}

int Application::Loop(FrameDriver& driver) {
    int64_t frame = 0;
    while (!engine->QuitRequested() && !quitSignal && (!options.frames || frame < *options.frames)) {
        if (!driver.BeginFrame(*engine)) break;
        engine->Frame(driver.FrameSeconds());
        driver.EndFrame();
        ++frame;
    }
    // A scene load at the end of a frame that failed made the engine quit.
    const std::string sceneError = engine->LastSceneError();
    engine->Shutdown();
    if (!sceneError.empty()) return Fail(sceneError);
    // A quit asked with a failure status (a scene's configuration error,
    // already logged by whoever found it).
    if (const int status = engine->ExitCode(); status != kExitOk) {
        std::fprintf(stderr, "verdant: stopped by the error above\n");
        return status;
    }
    if (commitModule->LastCommitFailed()) return Fail("the last settings could not be saved (see the log above)");
    return kExitOk;
}
