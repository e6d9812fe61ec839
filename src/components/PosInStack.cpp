/*
 * Registers Position as the value type's one field.
 */
#include "components/PosInStack.h"

#include "engine/FieldReaders.h"

VERDANT_DEFINE(PosInStack) { type.Field("Position", &PosInStack::Position); }
