#pragma once

#include <string>

#include "engine/Asset.h"
#include "engine/GameObject.h"

// One item type. Its id is the asset's name: what identifies the type
// everywhere, saved inventories included.
class ItemConfig : public engine::Asset {
    VERDANT_OBJECT(ItemConfig, engine::Asset)

    ItemConfig() = default;
    ItemConfig(std::string id, bool hasMaxValue, float maxValue);

    // The asset's name, or "" when it has none.
    [[nodiscard]] const std::string& Id() const { return AssetId(); }
    // Path of the icon image under assets/.
    [[nodiscard]] const std::string& Icon() const { return icon; }
    // The object that represents the item in a scene.
    [[nodiscard]] engine::Ref<engine::GameObject> Template() const { return itemTemplate; }
    [[nodiscard]] bool HasMaxValue() const { return hasMaxValue; }
    // The bound of amounts of this type; meaningful only with HasMaxValue.
    [[nodiscard]] float MaxValue() const { return maxValue; }

private:
    std::string icon;
    engine::Ref<engine::GameObject> itemTemplate;
    bool hasMaxValue = false;
    float maxValue = 0.0f;
};
