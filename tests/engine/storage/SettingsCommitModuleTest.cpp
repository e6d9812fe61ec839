#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "support/ScratchDir.h"
#include "engine/storage/SettingsCommitModule.h"
#include "engine/storage/SettingsStore.h"

using verdant::test::ScratchDir;

using namespace engine;

namespace {

// What a second connection sees on disk.
int StoredInt(const std::filesystem::path& file, const char* key) {
    auto opened = SettingsStore::Open(file);
    return opened ? opened.Value().GetInt(key, -1) : -2;
}

}  // namespace

TEST(SettingsCommitModule, CommitsAtFrameEndsAtMostEveryIntervalAndAtOnceOnFocusLossAndQuit) {
    ScratchDir dir;
    const auto file = dir / "settings.sqlite3";
    auto opened = SettingsStore::Open(file);
    ASSERT_TRUE(opened) << opened.Message();
    SettingsStore& store = opened.Value();
    Engine engine;
    SettingsCommitModule module(store);
    engine.AddModule(&module);

    // A write every frame at 60 frames a second: one commit per interval.
    for (int frame = 0; frame < 60; ++frame) {
        store.SetInt("frame", frame);
        engine.Frame(1.0f / 60.0f);
    }
    const double seconds = engine.GetTime().unscaledTime;
    EXPECT_GE(store.CommitCount(), 3u);
    EXPECT_LE(store.CommitCount(), static_cast<uint64_t>(seconds / SettingsStore::CommitInterval) + 1);

    // Right after a commit the next change waits for the interval...
    store.SetInt("late", 1);
    const uint64_t before = store.CommitCount();
    engine.Frame(0.0f);
    store.SetInt("late", 2);
    engine.Frame(0.0f);
    EXPECT_LE(store.CommitCount(), before + 1);
    // ...unless the window loses focus.
    store.SetInt("late", 3);
    engine.NotifyFocus(false);
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(StoredInt(file, "late"), 3);
    engine.NotifyFocus(true);
    EXPECT_FALSE(module.LastCommitFailed());

    store.SetInt("atQuit", 7);
    engine.Frame(0.0f);  // inside the interval: still pending
    engine.Shutdown();
    EXPECT_FALSE(store.HasPendingChanges());
    EXPECT_EQ(StoredInt(file, "atQuit"), 7);
}
