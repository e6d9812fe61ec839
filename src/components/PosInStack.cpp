/*
 * Registers a stack slot's position as a field named Position.
 */
#include "components/PosInStack.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(PosInStack) { type.Field("Position", &PosInStack::Position); }
