#include "components/PosInStack.h"

VERDANT_DEFINE(PosInStack) { type.Field("Position", &PosInStack::Position); }
