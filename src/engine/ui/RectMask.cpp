#include "engine/ui/RectMask.h"

namespace engine {

VERDANT_DEFINE(RectMask) {}

}  // namespace engine
