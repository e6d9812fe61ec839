#pragma once

#include "engine/Engine.h"

namespace engine {

class SettingsStore;

// Brings the settings store's changes to disk on the engine's schedule: at
// the end of every frame when the store's commit interval has passed (on the
// engine's unscaled clock), and at once when the window loses focus and at
// quit. Where the platform keeps files only once they are copied (a browser
// page), each commit is also checkpointed and handed to it to copy. The
// store must outlive the module; register it with AddModule.
class SettingsCommitModule final : public EngineModule {
public:
    explicit SettingsCommitModule(SettingsStore& store) : store(store) {}

    void EndFrame(double unscaledTime) override;
    void FocusChanged(bool focused) override;
    void Quit() override;

    // Whether the last commit at quit or focus loss failed (the store logged
    // why; its changes are still pending).
    bool LastCommitFailed() const { return lastCommitFailed; }

private:
    void CommitNow();

    SettingsStore& store;
    bool lastCommitFailed = false;
};

}  // namespace engine
