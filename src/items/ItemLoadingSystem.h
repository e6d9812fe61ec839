#pragma once

#include <string>
#include <vector>

#include "framework/GameSystem.h"
#include "items/ItemConfig.h"

// Loads the item types of a resource folder when its state first starts.
// The set is not kept; the types stay with the asset database.
class ItemLoadingSystem : public GameSystem {
    VERDANT_OBJECT(ItemLoadingSystem, GameSystem)

    ItemLoadingSystem() = default;
    ItemLoadingSystem(const ItemLoadingSystem& other) = default;

    // The resource folder, under assets/config, that holds the item types.
    std::string loadingPath;

    void OnInit() override;

    // Every item type in loadingPath and its sub-folders. A folder that is
    // absolute or leaves assets/config is refused (logged) and gives none.
    [[nodiscard]] std::vector<ItemConfig*> LoadConfigs() const;
};
