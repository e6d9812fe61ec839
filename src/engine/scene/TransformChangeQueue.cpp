/*
 * Empties the queue and sets each queued transform's index for this channel to -1, marking it
 * unqueued.
 */
#include "engine/scene/TransformChangeQueue.h"

#include "engine/scene/Transform.h"

namespace engine {

TransformChangeQueue::~TransformChangeQueue() { Clear(); }

void TransformChangeQueue::Clear() {
    for (Transform* t : items) t->watches[static_cast<int>(channel)].index = -1;
    items.clear();
    destroyed.clear();
}

}  // namespace engine
