#include "items/ItemConfig.h"

#include "engine/data/ContentRules.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(ItemConfig) {
    type.Field("icon", &ItemConfig::icon, true)
        .Field("template", &ItemConfig::itemTemplate, true)
        .Field("hasMaxValue", &ItemConfig::hasMaxValue, true)
        .Field("maxValue", &ItemConfig::maxValue, true);
    // An amount the inventory can hold: 0 or more, and never near overflow.
    engine::FieldRange(type.Info(), "maxValue", 0, 1000000000);
}

ItemConfig::ItemConfig(std::string id, bool hasMaxValue, float maxValue)
    : hasMaxValue(hasMaxValue), maxValue(maxValue) {
    SetAssetId(std::move(id));
}
