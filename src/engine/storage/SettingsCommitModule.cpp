#include "engine/storage/SettingsCommitModule.h"

#include "engine/storage/SettingsStore.h"

namespace engine {

void SettingsCommitModule::EndFrame(double unscaledTime) { store.CommitIfDue(unscaledTime); }

void SettingsCommitModule::FocusChanged(bool focused) {
    if (!focused) CommitNow();
}

void SettingsCommitModule::Quit() { CommitNow(); }

void SettingsCommitModule::CommitNow() { lastCommitFailed = !store.CommitNow(); }

}  // namespace engine
