/*
 * Ties the text names of fields and enum values to the members of the loader test types, so that a
 * file can address them by name. Only the probe has behaviour here: waking it appends its object's
 * name to one shared list, which lets a test read back the order of waking.
 */
#include "engine/data/LoaderTypes.h"

#include "engine/types/FieldReaders.h"

namespace engine::test {

VERDANT_ENUM_NAMES(LoaderMood, {"Calm", LoaderMood::Calm}, {"Busy", LoaderMood::Busy});

VERDANT_DEFINE(LoaderConfig) {
    type.Field("speed", &LoaderConfig::speed)
        .Field("title", &LoaderConfig::title)
        .Field("fallback", &LoaderConfig::fallback);
}

VERDANT_DEFINE(LoaderProbe) {
    type.Field("speed", &LoaderProbe::speed)
        .Field("count", &LoaderProbe::count)
        .Field("label", &LoaderProbe::label)
        .Field("offset", &LoaderProbe::offset)
        .Field("tint", &LoaderProbe::tint)
        .Field("mood", &LoaderProbe::mood)
        .Field("target", &LoaderProbe::target)
        .Field("other", &LoaderProbe::other)
        .Field("config", &LoaderProbe::config)
        .Field("links", &LoaderProbe::links);
}

void LoaderProbe::Awake() { LoaderAwakeOrder().push_back(GetGameObject()->GetName()); }

VERDANT_DEFINE(LoaderSlot) { type.Field("object", &LoaderSlot::object).Field("count", &LoaderSlot::count); }

VERDANT_DEFINE(LoaderRack) { type.Field("main", &LoaderRack::main).Field("slots", &LoaderRack::slots); }

// Registered with no fields. Its pure virtual method means that C++ cannot create an object of
// this exact class.
VERDANT_DEFINE(LoaderAbstract) {}

VERDANT_DEFINE(LoaderLevel) { type.Field("index", &LoaderLevel::index).Field("spawn", &LoaderLevel::spawn); }

VERDANT_DEFINE(LoaderLevelEntry) {
    type.Field("level", &LoaderLevelEntry::level).Field("reward", &LoaderLevelEntry::reward);
}

VERDANT_DEFINE(LoaderLevels) { type.Field("entries", &LoaderLevels::entries); }

// The list is built on the first call and lives until the process ends. Names from one test are
// still there in the next unless a caller clears it.
std::vector<std::string>& LoaderAwakeOrder() {
    static std::vector<std::string> order;
    return order;
}

}  // namespace engine::test
