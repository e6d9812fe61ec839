#include "framework/Screenshoter.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(Screenshoter) {
    type.StartOrder(10)
        .Field("screenshotKey", &Screenshoter::screenshotKey)
        .Field("targetResolutions", &Screenshoter::targetResolutions)
        .Field("path", &Screenshoter::path);
}
