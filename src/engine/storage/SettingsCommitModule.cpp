#include "engine/storage/SettingsCommitModule.h"

#include "engine/platform/Platform.h"
#include "engine/storage/SettingsStore.h"

namespace engine {

void SettingsCommitModule::EndFrame(double unscaledTime) {
    // Where files are kept only once copied (a browser's IndexedDB), every
    // commit is checkpointed, so the log stays one commit long, and copied.
    if (store.CommitIfDue(unscaledTime) && platform::FilesNeedPersisting()) CommitNow();
}

void SettingsCommitModule::FocusChanged(bool focused) {
    if (!focused) CommitNow();
}

void SettingsCommitModule::Quit() { CommitNow(); }

void SettingsCommitModule::CommitNow() {
    lastCommitFailed = !store.CommitNow();
    if (!lastCommitFailed && platform::FilesNeedPersisting()) platform::PersistFiles();
}

}  // namespace engine
