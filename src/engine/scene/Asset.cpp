#include "engine/scene/Asset.h"

namespace engine {

VERDANT_DEFINE(Asset) {}

}  // namespace engine
