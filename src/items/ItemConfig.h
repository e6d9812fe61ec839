#pragma once

#include <string>

#include "engine/scene/Asset.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Sprite.h"

// One item type. Its id is the asset's name: what identifies the type
// everywhere, saved inventories included.
class ItemConfig : public engine::Asset {
    VERDANT_OBJECT(ItemConfig, engine::Asset)

    ItemConfig() = default;
    ItemConfig(std::string id, bool hasMaxValue, float maxValue);

    // The asset's name, or "" when it has none.
    [[nodiscard]] const std::string& Id() const { return AssetId(); }
    [[nodiscard]] engine::Ref<engine::Sprite> Icon() const { return icon; }
    // The object that represents the item in a scene.
    [[nodiscard]] engine::Ref<engine::GameObject> Template() const { return itemTemplate; }
    [[nodiscard]] bool HasMaxValue() const { return hasMaxValue; }
    // The bound of amounts of this type; meaningful only with HasMaxValue.
    [[nodiscard]] float MaxValue() const { return maxValue; }

private:
    engine::Ref<engine::Sprite> icon;
    engine::Ref<engine::GameObject> itemTemplate;
    bool hasMaxValue = false;
    float maxValue = 0.0f;
};
