/*
 * Empties the queue, on destruction too, marking each transform unqueued with index -1.
 */
#include "engine/TransformChangeQueue.h"

#include "engine/Transform.h"

namespace engine {

TransformChangeQueue::~TransformChangeQueue() { Clear(); }

void TransformChangeQueue::Clear() {
    for (Transform* t : items) t->queueIndex = -1;
    items.clear();
}

}  // namespace engine
