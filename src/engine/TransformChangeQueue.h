#pragma once

#include <span>
#include <vector>

namespace engine {

class Transform;

// Transforms watched by one system (physics) whose world pose, scale or
// object layer may have changed since the system last drained the queue.
// A transform is in it at most once; Transform::Watch explains what queues
// it. The queue must outlive the watches made on it.
class TransformChangeQueue {
public:
    TransformChangeQueue() = default;
    ~TransformChangeQueue();
    TransformChangeQueue(const TransformChangeQueue&) = delete;
    TransformChangeQueue& operator=(const TransformChangeQueue&) = delete;

    // In the order they were first queued, except that one leaving (its
    // last watch gone) hands its place to the last one.
    std::span<Transform* const> Pending() const { return items; }
    bool Empty() const { return items.empty(); }
    // Forgets the queued transforms; later changes queue them again.
    void Clear();

private:
    friend class Transform;
    std::vector<Transform*> items;
};

}  // namespace engine
