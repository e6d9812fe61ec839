#include "items/ItemConfig.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(ItemConfig) {
    type.Field("icon", &ItemConfig::icon, true)
        .Field("template", &ItemConfig::itemTemplate, true)
        .Field("hasMaxValue", &ItemConfig::hasMaxValue, true)
        .Field("maxValue", &ItemConfig::maxValue, true);
}

ItemConfig::ItemConfig(std::string id, bool hasMaxValue, float maxValue)
    : hasMaxValue(hasMaxValue), maxValue(maxValue) {
    SetAssetId(std::move(id));
}
