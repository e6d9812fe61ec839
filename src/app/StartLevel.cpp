/*
 * Checks a requested starting level against the loaded level list and writes it into the stored
 * player record. The two steps are separate: saving does no range check of its own, so the check
 * has to come first.
 */
#include "app/StartLevel.h"

#include <memory>

#include "engine/log/Log.h"
#include "engine/data/AssetDatabase.h"
#include "framework/PlayerData.h"
#include "framework/PlayerDataCodec.h"
#include "framework/PlayerDataInstaller.h"
#include "framework/SaveExtension.h"
#include "model/LevelsConfig.h"

engine::Result<void> CheckStartLevel(const engine::AssetDatabase& assets, int level) {
    using Checked = engine::Result<void>;
    const std::vector<LevelsConfig*> lists = assets.FindAll<LevelsConfig>();
    if (lists.empty()) return Checked::Fail("--level needs a level list in the data files, and they have none");
    // Only the first list found counts. Levels are numbered from 0, so with 3 levels 2 passes and
    // 3 fails.
    const int count = static_cast<int>(lists.front()->Configs().size());
    if (level < count) return Checked::Ok();
    // Handled apart because the range text below would read "0 to -1".
    if (count == 0)
        return Checked::Fail("--level " + std::to_string(level) + " cannot be used: the level list is empty");
    return Checked::Fail("--level " + std::to_string(level) + " is past the end of the level list, which has " +
                         std::to_string(count) + " level" + (count == 1 ? "" : "s") + " (0 to " +
                         std::to_string(count - 1) + ")");
}

void SaveStartLevel(engine::SettingsStore& store, int level) {
    std::shared_ptr<PlayerData> record =
        SaveExtension::Load(store, PlayerDataInstaller::saveKey, std::make_shared<PlayerData>());
    // The whole record is loaded and saved again, so its other fields keep their values.
    record->levelIndex = level;
    SaveExtension::Save(store, *record, PlayerDataInstaller::saveKey);
    engine::Log::Info("starting on level {} (--level); it is saved as the current level", level);
}
