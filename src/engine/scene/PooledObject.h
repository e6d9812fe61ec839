#pragma once

#include "engine/scene/Component.h"

namespace engine {

class GameObject;
class ObjectPool;

// Put on every instance an ObjectPool makes: which pool and template it
// belongs to, and whether it is resting in the pool.
class PooledObject : public Component {
    VERDANT_OBJECT(PooledObject, Component)

    Ref<ObjectPool> pool;
    Ref<GameObject> source;  // the template it was made from
    bool inPool = false;
};

}  // namespace engine
