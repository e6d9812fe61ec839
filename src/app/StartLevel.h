#pragma once

#include <string>

#include "engine/core/Result.h"

namespace engine {
class AssetDatabase;
class SettingsStore;
}  // namespace engine

// --level N, for developers and screenshots: the stored player record's
// current level becomes N before the scene loads, as a level change on the
// map would leave it, and stays saved.

// Fails, naming the flag and the valid range, unless N is a level of the
// loaded level list.
engine::Result<void> CheckStartLevel(const engine::AssetDatabase& assets, int level);

// Loads the stored record (a fresh one when there is none; an unreadable one
// is kept aside as every load does), sets its current level and saves it.
void SaveStartLevel(engine::SettingsStore& store, int level);
