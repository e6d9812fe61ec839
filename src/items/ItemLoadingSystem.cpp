#include "items/ItemLoadingSystem.h"

#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/data/AssetDatabase.h"

VERDANT_DEFINE(ItemLoadingSystem) { type.Field("loadingPath", &ItemLoadingSystem::loadingPath); }

void ItemLoadingSystem::OnInit() { (void)LoadConfigs(); }

std::vector<ItemConfig*> ItemLoadingSystem::LoadConfigs() const {
    std::vector<ItemConfig*> configs;
    const engine::AssetDatabase* assets = engine::Engine::Current().Assets();
    if (!assets) {
        engine::Log::Error("ItemLoadingSystem: no asset database is set on the engine");
        return configs;
    }
    std::string error;
    if (!assets->FindAllInFolder(loadingPath, configs, error)) engine::Log::Error("ItemLoadingSystem: {}", error);
    return configs;
}
