#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace engine {

using SubscriptionId = uint64_t;

// A multicast callback list raised synchronously in subscription order.
// Raising with no subscribers does nothing. A callback may subscribe or
// unsubscribe anything (itself included) while the event is being raised:
// removed callbacks are skipped from then on, the others of that raise still
// run, and callbacks added during a raise first run at the next raise.
// Raising allocates nothing.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId Subscribe(Callback callback) {
        const SubscriptionId id = nextId++;
        slots.push_back(Slot{id, std::move(callback), false});
        ++liveCount;
        return id;
    }

    // Unknown or already removed ids are ignored.
    void Unsubscribe(SubscriptionId id) {
        for (auto& s : slots) {
            if (s.id == id && !s.removed) {
                s.removed = true;
                --liveCount;
                if (depth == 0) Compact();
                return;
            }
        }
    }

    void Clear() {
        for (auto& s : slots) s.removed = true;
        liveCount = 0;
        if (depth == 0) Compact();
    }

    bool HasSubscribers() const { return liveCount > 0; }
    size_t SubscriberCount() const { return liveCount; }

    void Raise(Args... args) {
        if (liveCount == 0) return;
        ++depth;
        // A deque keeps element addresses stable while callbacks subscribe.
        const size_t count = slots.size();
        for (size_t i = 0; i < count; ++i) {
            Slot& s = slots[i];
            if (!s.removed) s.callback(args...);
        }
        if (--depth == 0) Compact();
    }

private:
    struct Slot {
        SubscriptionId id;
        Callback callback;
        bool removed;
    };

    void Compact() {
        if (liveCount == slots.size()) return;
        std::deque<Slot> kept;
        for (auto& s : slots)
            if (!s.removed) kept.push_back(std::move(s));
        slots.swap(kept);
    }

    std::deque<Slot> slots;
    size_t liveCount = 0;
    SubscriptionId nextId = 1;
    int depth = 0;
};

}  // namespace engine
