/*
 * Defines the pool marker's type with an empty description, listing no fields.
 */
#include "engine/PooledObject.h"

#include "engine/GameObject.h"
#include "engine/ObjectPool.h"

namespace engine {

VERDANT_DEFINE(PooledObject) {}

}  // namespace engine
