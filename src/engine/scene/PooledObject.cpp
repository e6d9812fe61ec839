/*
 * PooledObject adds only data, so its definition here has an empty body.
 */
#include "engine/scene/PooledObject.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"

namespace engine {

VERDANT_DEFINE(PooledObject) {}

}  // namespace engine
