#pragma once

#include <span>
#include <vector>

#include "engine/scene/Transform.h"

namespace engine {

// Transforms watched by one system (physics) whose world pose, scale or
// object layer may have changed since the system last drained the queue.
// A transform is in it at most once; Transform::Watch explains what queues
// it. The queue must outlive the watches made on it.
//
// A Layout-channel queue also hears of structure changes
// (Transform::NoteStructureChange) and remembers which watched transforms
// were destroyed, so that its owner can forget them without touching them.
class TransformChangeQueue {
public:
    explicit TransformChangeQueue(WatchChannel of = WatchChannel::Pose) : channel(of) {}
    ~TransformChangeQueue();
    TransformChangeQueue(const TransformChangeQueue&) = delete;
    TransformChangeQueue& operator=(const TransformChangeQueue&) = delete;

    // In the order they were first queued, except that one leaving (its
    // last watch gone) hands its place to the last one.
    std::span<Transform* const> Pending() const { return items; }
    // Watched transforms destroyed since the last Clear (Layout channel
    // only). Addresses only: the objects are gone.
    std::span<const Transform* const> Destroyed() const { return destroyed; }
    bool Empty() const { return items.empty() && destroyed.empty(); }
    // Forgets the queued and destroyed transforms; later changes queue them again.
    void Clear();
    WatchChannel Channel() const { return channel; }

private:
    friend class Transform;
    WatchChannel channel;
    std::vector<Transform*> items;
    std::vector<const Transform*> destroyed;
};

}  // namespace engine
