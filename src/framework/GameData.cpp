#include "framework/GameData.h"

#include "engine/types/FieldReaders.h"

// The component references join the description when their classes exist.
VERDANT_DEFINE(GameData) {
    type.Field("canMove", &GameData::canMove)
        .Field("isMovingNow", &GameData::isMovingNow)
        .Field("canDraw", &GameData::canDraw)
        .Field("complexityModifier", &GameData::complexityModifier);
}
