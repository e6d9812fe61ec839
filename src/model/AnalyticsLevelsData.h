#pragma once

#include "engine/TypeRegistry.h"

// The once-only level analytics events already sent.
class AnalyticsLevelsData : public engine::Object {
    VERDANT_OBJECT(AnalyticsLevelsData, engine::Object)
};
