/*
 * Registers the star count as the field "stars" and adds to it one star at a time.
 */
#include "model/StarsData.h"

#include <limits>

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(StarsData) { type.Field("stars", &StarsData::stars); }

void StarsData::AddStar() {
    if (stars < std::numeric_limits<int32_t>::max()) ++stars;
}
