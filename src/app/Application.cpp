// Sections, in order:
//   signals       quitting on SIGINT / SIGTERM / SIGHUP
//   set-up        the asset folder, replays, resetting the save, recording
//   running       Run, the window and the graphics, input and tools, the display check
//   one-shots     dumping the stored record, summarising events
//   start-up      the engine, the data and the scene list, the first scene
//   the loop      frames until quit, what is kept at the end

#include "app/Application.h"

#include "framework/SaveExtension.h"

#include <algorithm>
#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <future>
#include <iostream>
#include <random>
#include <system_error>
#include <unistd.h>

#include <SDL2/SDL.h>

#include "app/Autoplay.h"
#include "app/AutoplayGrass.h"
#include "app/AutoplayMap.h"
#include "app/AutoplayTutorial.h"
#include "app/AutoplayUpgrades.h"
#include "app/HeadlessDriver.h"
#include "app/ReplayDriver.h"
#include "app/StateHash.h"
#include "app/StartLevel.h"
#include "app/WindowDriver.h"
#include "framework/Bootstrap.h"
#include "framework/DebugOverlay.h"
#include "framework/PlayerData.h"
#include "framework/SaveDump.h"
#include "services/Analytics.h"
#include "services/Haptics.h"
#include "services/Sound.h"
#include "ui/SettingsData.h"
#include "engine/ui/Button.h"
#include "engine/log/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/SdlInput.h"
#include "engine/data/AssetFolder.h"
#include "engine/render/GLDevice.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/platform/Platform.h"
#include "engine/render/X11Watch.h"

namespace fs = std::filesystem;

namespace {

// The signal that asked the game to quit; 0 while none has.
volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int signal) {
    if (quitSignal == 0) quitSignal = signal;
}

// Ctrl-C, a kill and a closed terminal all end the game the same way: the
// loop stops and the quit saves and commits.
void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// The sky of the game's first screen, so the loading frame gives way to it softly.
constexpr glm::vec4 kLoadingSky{0x9C / 255.0f, 0xCB / 255.0f, 0xEA / 255.0f, 1.0f};

const char* DescribeQuitSignal(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT (Ctrl-C)";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP (the terminal was closed)";
        default:
            return "a signal";
    }
}

}  // namespace

Application::Application(CommandLineOptions commandLine) : options(std::move(commandLine)) {}

Application::~Application() {
    // Objects first (the loop has shut the engine down, so the modules the
    // engine calls can go before it), then what they drew with, then the
    // window under it all.
    windowDriver = nullptr;
    driver.reset();
    tweens.reset();
    physics.reset();
    engine.reset();
    debugOverlay.reset();
    if (renderModule) renderModule->SetUi(nullptr);
    renderModule.reset();
    Haptics::SetOutput({});
    engine::Button::SetPressHook(nullptr);
    Sound::Close();
    sdlInput.reset();
    if (gamepads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    window.reset();
    // Closing a display whose connection broke would wait on it forever.
    if (!engine::render::X11Watch::DisplayLost()) {
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
}

fs::path Application::DefaultAssetFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside;
    }
    return VERDANT_DEFAULT_ASSET_DIR;
}

int Application::Fail(const std::string& message, int code) {
    std::fprintf(stderr, "verdant: %s\n", message.c_str());
    return code;
}

Application::TemporaryFolder::~TemporaryFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
}

int Application::PrepareReplay() {
    auto read = ReadRecording(options.replay);
    if (!read) return Fail(read.Error());
    replaying.emplace(std::move(read.Value()));
    const RecordingHeader& header = replaying->header;
    if (replaying->cut)
        engine::Log::Info("replay: {} ends inside a frame (a run that was killed); playing its {} whole frames",
                          options.replay, replaying->frames.size());
    options.seed = header.seed;
    options.width = header.width;
    options.height = header.height;
    options.scene = header.scene;
    if (header.level >= 0) options.level = header.level;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "verdant-replay-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return Fail("cannot make a temporary data folder for the replay");
    temporaryFolder.path = pattern;
    options.dataDir = pattern;
    return kExitOk;
}

void Application::ResetSave() {
    // The keys of a game in progress; settings (sound, haptics) are the
    // player's, not the game's, and stay.
    static constexpr const char* kGameKeys[] = {"saveKey", "TutorialDataController"};
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", std::gmtime(&now));
    bool any = false;
    for (const char* key : kGameKeys) {
        // Two resets within a second keep both old games.
        const auto taken = [&](const std::string& k) { return store->HasKey(k) || store->DescribeUnread(k); };
        std::string backup = std::string(key) + ".reset-" + stamp;
        for (int n = 2; taken(backup); ++n) backup = std::string(key) + ".reset-" + stamp + "-" + std::to_string(n);
        if (!store->CopyValue(key, backup)) continue;
        store->DeleteKey(key);
        // Its last good copy would stand in for the record at the next load.
        store->DeleteKey(SaveExtension::LastGoodKey(key));
        any = true;
        std::printf("verdant: --reset: the old %s is kept under the key \"%s\" in %s\n",
                    std::string_view(key) == "saveKey" ? "player record" : "tutorial progress", backup.c_str(),
                    store->Path().c_str());
        engine::Log::Info("reset: {} moved to {}", key, backup);
    }
    if (!any) std::printf("verdant: --reset: there was no saved game to keep; starting fresh\n");
    std::fflush(stdout);
}

int Application::StartRecording(int scene) {
    RecordingHeader header;
    header.seed = seed;
    header.width = engine::Screen::Width();
    header.height = engine::Screen::Height();
    header.scene = scene;
    header.settings = InputRecorder::Snapshot(*store);
    auto made = InputRecorder::Create(options.record, header);
    if (!made) return Fail(made.Error());
    recorder.emplace(std::move(made.Value()));
    recordedSize = {header.width, header.height};
    input.SetFeedObserver(&*recorder);
    engine::Log::Info("recording the run's input into {}", options.record);
    return kExitOk;
}

void Application::ApplyScreenSize(int width, int height) {
    ui.SetScreenSize(width, height);
    engine::Screen::SetSize(width, height);
    if (auto* null = dynamic_cast<engine::render::NullDevice*>(&renderModule->Device()))
        null->SetScreenSize({width, height});
}

int Application::Run() {
    if (options.dumpSave) {
        const int dumped = DumpStoredRecord();
        engine::platform::ReportExit(dumped);
        return dumped;
    }
    if (options.analytics) {
        const int summarised = SummariseEvents();
        engine::platform::ReportExit(summarised);
        return summarised;
    }
    if (!options.replay.empty())
        if (const int failed = PrepareReplay(); failed != kExitOk) {
            engine::platform::ReportExit(failed);
            return failed;
        }
    // Before anything is opened, so that a SIGTERM at any moment is a clean quit.
    CatchQuitSignals();
    if (const int failed = StartUp(); failed != kExitOk) {
        engine::platform::ReportExit(failed);
        return failed;
    }
    if (replaying) {
        driver = std::make_unique<ReplayDriver>(
            *replaying, input, [](void* app, int w, int h) { static_cast<Application*>(app)->ApplyScreenSize(w, h); },
            this);
    } else if (options.headless) {
        driver = std::make_unique<HeadlessDriver>();
    } else {
        auto windowed = std::make_unique<WindowDriver>(*window, *sdlInput, input, ui);
        if (debugOverlay)
            windowed->SetEventHook(
                [overlay = debugOverlay.get()](const SDL_Event& event) { return overlay->HandleEvent(event); });
        windowDriver = windowed.get();
        driver = std::move(windowed);
    }
    // A page being hidden or closed counts as the window losing focus: the
    // store commits, and held keys are let go.
    engine::platform::OnPageHidden([this] {
        if (running && windowDriver != nullptr) windowDriver->LoseFocus(*engine);
    });
    running = true;
    engine::platform::RunFrames([this] { return Frame(*driver); },
                                [this] {
                                    running = false;
                                    exitCode = EndLoop();
                                    engine::platform::ReportExit(exitCode);
                                });
    return exitCode;
}

engine::Result<void> Application::OpenWindow() {
    engine::render::WindowSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.offscreen = !options.screenshot.empty();
    // Shown once the data is known to be sound, so a broken file shows no window.
    settings.hidden = true;
    if (!settings.offscreen) {
        if (auto display = CheckForADisplay(); !display) return display;
    }
    auto opened = engine::render::Window::Open(settings);
    if (!opened) return engine::Result<void>::Fail(opened.Error() + " (--headless runs without a window)");
    window = std::move(opened.Value());
    return engine::Result<void>::Ok();
}

int Application::OpenGraphics(const fs::path& assetFolder) {
    std::unique_ptr<engine::render::GraphicsDevice> device;
    if (options.headless) {
        device = std::make_unique<engine::render::NullDevice>(glm::ivec2(options.width, options.height));
    } else {
        window->Show();
        auto gl = engine::render::GLDevice::Create(*window);
        if (!gl) return Fail(gl.Error());
        device = std::move(gl.Value());
    }
    engine::RenderModuleSettings settings;
    settings.assetDirectory = assetFolder;
    // A data folder of its own may leave the engine's shaders out.
    std::error_code ec;
    if (fs::is_directory(assetFolder / "shaders", ec)) settings.shaderDirectory = assetFolder / "shaders";
    auto made = engine::RenderModule::Create(std::move(device), settings);
    if (!made) return Fail(made.Error());
    renderModule = std::move(made.Value());
    const glm::ivec2 size = window ? window->SizeInPixels() : glm::ivec2(options.width, options.height);
    ui.SetScreenSize(size.x, size.y);
    engine::Screen::SetSize(size.x, size.y);
    renderModule->SetUi(&ui);
    engine->AddModule(&ui);
    engine->AddModule(renderModule.get());
    return kExitOk;
}

void Application::OpenInputAndTools() {
    gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!gamepads) engine::Log::Info("no gamepad support: {}", SDL_GetError());
    sdlInput = std::make_unique<engine::SdlInput>();
    // Haptics shake the pad the player is using; without one they do nothing.
    Haptics::SetOutput([pads = sdlInput.get()](const Haptics::Rumble& rumble) {
        SDL_GameController* pad = pads->ActiveGamepad();
        if (!pad) return;
        const auto strength = [](float share) { return static_cast<Uint16>(std::clamp(share, 0.0f, 1.0f) * 0xFFFF); };
        SDL_GameControllerRumble(pad, strength(rumble.lowFrequency), strength(rumble.highFrequency),
                                 rumble.milliseconds);
    });
    // A developer aid: without it the game runs all the same.
    auto overlay = DebugOverlay::Create(*window, *engine);
    if (overlay) {
        debugOverlay = std::move(overlay.Value());
        engine->AddModule(debugOverlay.get());
    } else {
        engine::Log::Info("no debug inspector: {}", overlay.Error());
    }
}

engine::Result<void> Application::CheckForADisplay() {
    // Kept up until the window has gone, so SDL connects to the display once.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return engine::Result<void>::Fail(std::string("cannot open a window: ") + SDL_GetError() +
                                          " (--headless runs without a window)");
    video = true;
    // With no display SDL falls back to drivers that show nothing; a window
    // nobody can see would run forever. Asking for one by SDL_VIDEODRIVER is
    // a choice and is kept.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && (!asked || driver != asked))
        return engine::Result<void>::Fail(
            "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY names one) "
            "(--headless runs without a window)");
    return engine::Result<void>::Ok();
}

int Application::DumpStoredRecord() {
    const fs::path dataPath = engine::DataDir::Resolve(options.dataDir);
    if (dataPath.empty())
        return Fail("cannot tell where the data folder is: give --data-dir, or set XDG_DATA_HOME or HOME");
    // Nothing is created for a dump: no folder or no database means no record.
    std::error_code ec;
    const fs::file_status folder = fs::status(dataPath, ec);
    if (fs::exists(folder) && !fs::is_directory(folder))
        return Fail("the data folder " + dataPath.string() + " is not a folder");
    if (ec && ec != std::errc::no_such_file_or_directory)
        return Fail("cannot look into the data folder " + dataPath.string() + ": " + ec.message());
    if (!fs::exists(dataPath / engine::SettingsStore::FileName, ec)) {
        std::cout << "No stored player record (there is no settings database in " << dataPath.string() << ").\n";
        return kExitOk;
    }
    auto lockedDir = engine::DataDir::Open(dataPath);
    if (!lockedDir) return Fail(lockedDir.Error());
    auto opened = engine::SettingsStore::Open(lockedDir.Value().File(engine::SettingsStore::FileName));
    if (!opened) return Fail(opened.Message());
    return DumpSave(opened.Value(), std::cout, std::cerr);
}

int Application::SummariseEvents() {
    const fs::path dataPath = engine::DataDir::Resolve(options.dataDir);
    if (dataPath.empty())
        return Fail("cannot tell where the data folder is: give --data-dir, or set XDG_DATA_HOME or HOME");
    std::error_code ec;
    const fs::file_status folder = fs::status(dataPath, ec);
    if (fs::exists(folder) && !fs::is_directory(folder))
        return Fail("the data folder " + dataPath.string() + " is not a folder");
    // Read only: a game running on the folder meanwhile is no obstacle.
    return SummariseAnalytics(dataPath / std::string(Analytics::kEventsFileName), std::cout, std::cerr);
}

int Application::StartUp() {
    const fs::path dataPath = engine::DataDir::Resolve(options.dataDir);
    if (dataPath.empty())
        return Fail("cannot tell where the data folder is: give --data-dir, or set XDG_DATA_HOME or HOME");
    auto lockedDir = engine::DataDir::Open(dataPath);
    if (!lockedDir) return Fail(lockedDir.Error());
    dataDir.emplace(std::move(lockedDir.Value()));
    Analytics::SetEventsFile(dataDir->File(Analytics::kEventsFileName));

    auto opened = engine::SettingsStore::OpenToPlay(dataDir->File(engine::SettingsStore::FileName));
    if (!opened) return Fail(opened.Message());
    store.emplace(std::move(opened.Value()));
    if (options.reset) ResetSave();
    if (replaying) {
        for (const RecordingHeader::Setting& setting : replaying->header.settings) {
            if (const auto* text = std::get_if<std::string>(&setting.value))
                store->SetString(setting.key, *text);
            else
                store->SetInt(setting.key, std::get<int>(setting.value));
        }
    }

    // The audio device opens once the scene shows (see Frame).
    Sound::SetEnabled(SettingsData(&*store).SoundState);
    engine::Button::SetPressHook([] { Sound::Play(SoundEffect::ButtonClick); });

    seed = options.seed ? *options.seed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    engine::Random::Seed(seed);
    engine::Log::Info("random seed {} (repeat the run with --seed {})", seed, seed);

    engine = std::make_unique<engine::Engine>();
    engine->SetSettings(&*store);
    engine->SetAssets(&assets);
    commitModule = std::make_unique<engine::SettingsCommitModule>(*store);
    engine->AddModule(commitModule.get());
    physics = std::make_unique<engine::PhysicsModule>(*engine);
    tweens = std::make_unique<engine::TweenManager>(*engine);

    const fs::path assetFolder = options.assetsDir.empty() ? DefaultAssetFolder() : fs::path(options.assetsDir);
    const engine::AssetFolder folder(assetFolder);
    std::vector<engine::SceneSource> scenes;
    // The data files load while the window opens, as each takes about as
    // long as the other. Nothing the window touches is the loader's.
    // Without threads (a browser page) they load in turn, at get().
    const auto policy = engine::platform::HasThreads() ? std::launch::async : std::launch::deferred;
    // SDL's first start connects to D-Bus, forking its launcher where no bus
    // runs: that happens here, before the loader thread exists, so the fork
    // never catches another thread inside the allocator.
    if (!options.headless) events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    std::future<engine::Result<void>> dataLoaded = std::async(policy, [&]() -> engine::Result<void> {
        if (auto content = folder.LoadContent(loader, *engine); !content) return content;
        if (auto list = folder.LoadSceneList(loader, scenes); !list) return list;
        return engine::Result<void>::Ok();
    });
    const engine::Result<void> windowOpened = options.headless ? engine::Result<void>::Ok() : OpenWindow();
    if (const engine::Result<void> data = dataLoaded.get(); !data) return Fail(data.Message());
    engine->SetSceneList(std::move(scenes));
    const int first = options.scene.value_or(0);
    if (first >= engine->SceneCount())
        return Fail("--scene " + std::to_string(first) + " is past the end of the scene list, which has " +
                        std::to_string(engine->SceneCount()) + " scene" + (engine->SceneCount() == 1 ? "" : "s") +
                        " (0 to " + std::to_string(engine->SceneCount() - 1) + ")",
                    kExitUsage);
    if (options.level)
        if (const auto checked = CheckStartLevel(assets, *options.level); !checked)
            return Fail(checked.Message(), kExitUsage);
    if (!windowOpened) return Fail(windowOpened.Message());
    if (const int failed = OpenGraphics(assetFolder); failed != kExitOk) return failed;
    // The player sees the game's own frame while the scene loads and its
    // shaders are built, not an empty window.
    if (window) {
        renderModule->DrawLoadingScreen(engine::render::WindowSettings{}.title, "Loading\u2026", kLoadingSky);
        window->SwapBuffers();
        OpenInputAndTools();
    }
    if (options.level) SaveStartLevel(*store, *options.level);
    if (!options.record.empty())
        if (const int failed = StartRecording(first); failed != kExitOk) return failed;
    if (auto loaded = engine->LoadSceneNow(first); !loaded) return Fail(loaded.Message());
    if (options.autoplay) {
        autoplay = std::make_unique<Autoplay>();
        // An open upgrades window comes first (nothing else can be done
        // then); then where the tutorial points, as a newcomer goes; on to
        // the next level once this one has unlocked it; then the core loop:
        // rolls from the factory, then onto bare points.
        autoplay->AddGoal(std::make_unique<BuyUpgradesGoal>());
        autoplay->AddGoal(std::make_unique<FollowArrowGoal>());
        autoplay->AddGoal(std::make_unique<ChooseNextLevelGoal>());
        autoplay->AddGoal(std::make_unique<FetchRollsGoal>());
        autoplay->AddGoal(std::make_unique<LayGrassGoal>());
    }
    return kExitOk;
}

namespace {

// Whether the player record says the player is on level `index` or past it.
bool ReachedLevel(int index) {
    const Bootstrap* bootstrap = Bootstrap::Instance();
    const PlayerData* player = bootstrap ? bootstrap->GetPlayerData() : nullptr;
    return player && player->levelIndex >= index;
}

// What loading freed (parsed documents, build scratch, the GL compiler's
// work) goes back to the system instead of idling in the heap.
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

bool Application::Frame(FrameDriver& frameDriver) {
    if (engine->QuitRequested() || quitSignal || (options.frames && frame >= *options.frames)) return false;
    if (options.untilLevel && ReachedLevel(*options.untilLevel)) {
        engine::Log::Info("reached level {} (--until-level): quitting", *options.untilLevel);
        return false;
    }
    input.BeginFrame();
    if (!frameDriver.BeginFrame(*engine)) return false;
    if (recorder && (engine::Screen::Width() != recordedSize.x || engine::Screen::Height() != recordedSize.y)) {
        recordedSize = {engine::Screen::Width(), engine::Screen::Height()};
        recorder->Resized(recordedSize.x, recordedSize.y);
    }
    if (autoplay) autoplay->Feed(input, engine::Time::UnscaledDeltaTime());
    ui.ProcessInput(input);
    const float seconds = frameDriver.FrameSeconds();
    engine->Frame(seconds);
    if (recorder) recorder->EndFrame(seconds);
    ++frame;
    // Read back before presenting: after a swap the surface's contents are undefined.
    if (!options.screenshot.empty() && options.frames && frame == *options.frames) {
        auto shot = engine::render::Screenshot::Capture(renderModule->Device(), {}, options.screenshot);
        screenshotTaken = static_cast<bool>(shot);
        if (!shot) screenshotError = shot.Error();
    }
    frameDriver.EndFrame();
    // The first frame built the scene's shaders and drew what loading made.
    // Sound waits for it too: nothing plays before the player can act, and
    // opening the device (or finding there is none) would hold the scene back.
    if (frame == 1) {
        ReturnFreedMemory();
        // Headless runs play to SDL's silent driver: the same mixing, nothing heard.
        Sound::Open(options.headless ? "dummy" : "");
    }
    return true;
}

int Application::EndLoop() {
    if (const int signal = quitSignal; signal != 0)
        engine::Log::Info("quitting on {}: saving settings and progress", DescribeQuitSignal(signal));
    // A scene load at the end of a frame that failed made the engine quit.
    const std::string sceneError = engine->LastSceneError();
    if (autoplay) autoplay->Finish();
    if (recorder || replaying) {
        std::printf("%s: state hash %s after %lld frames\n", replaying ? "replay" : "record",
                    GameStateHashText().c_str(), static_cast<long long>(frame));
        std::fflush(stdout);
        input.SetFeedObserver(nullptr);
    }
    engine->Shutdown();
    if (!sceneError.empty()) return Fail(sceneError);
    // A quit asked with a failure status (a scene's configuration error,
    // already logged by whoever found it).
    if (const int status = engine->ExitCode(); status != kExitOk) {
        std::fprintf(stderr, "verdant: stopped by the error above\n");
        return status;
    }
    if (commitModule->LastCommitFailed()) return Fail("the last settings could not be saved (see the log above)");
    if (!options.screenshot.empty() && !screenshotTaken)
        return Fail(screenshotError.empty() ? "no screenshot written: the game stopped after " + std::to_string(frame) +
                                                  " of " + std::to_string(*options.frames) + " frames"
                                            : screenshotError);
    return kExitOk;
}
