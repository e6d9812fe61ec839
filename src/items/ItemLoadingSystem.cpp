#include "items/ItemLoadingSystem.h"

#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/log/Log.h"
#include "engine/data/AssetDatabase.h"

VERDANT_DEFINE(ItemLoadingSystem) { type.Field("loadingPath", &ItemLoadingSystem::loadingPath); }

// The list is dropped on purpose: the call is made for its loading and its error messages.
void ItemLoadingSystem::OnInit() { (void)LoadConfigs(); }

std::vector<ItemConfig*> ItemLoadingSystem::LoadConfigs() const {
    std::vector<ItemConfig*> configs;
    const engine::AssetDatabase* assets = engine::Engine::Current().Assets();
    if (!assets) {
        engine::Log::Error("ItemLoadingSystem: no asset database is set on the engine");
        return configs;
    }
    auto found = assets->FindAllInFolder<ItemConfig>(loadingPath);
    if (!found) {
        engine::Log::Error("ItemLoadingSystem: {}", found.Message());
        return configs;
    }
    return std::move(found.Value());
}
