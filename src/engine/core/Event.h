#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// The part of an event a subscription needs to take itself off it, whatever
// the event's arguments are.
class EventSlots {
public:
    virtual ~EventSlots() = default;
    virtual void Remove(uint64_t id) = 0;
    virtual bool Contains(uint64_t id) const = 0;
};

}  // namespace detail

// Owns one callback's place on an Event and takes it off when destroyed,
// reset or assigned over, so a callback that uses its subscriber cannot run
// after the subscriber is gone. Keep it as a member of whatever the callback
// captures. It may outlive the event: it then holds nothing.
class [[nodiscard]] ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : slots(std::move(other.slots)), id(std::exchange(other.id, 0)) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            slots = std::move(other.slots);
            id = std::exchange(other.id, 0);
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }

    // Unsubscribes now; safe during a raise of the same event, and safe to
    // repeat.
    void Reset() {
        std::shared_ptr<detail::EventSlots> owner = slots.lock();
        slots.reset();
        const uint64_t removed = std::exchange(id, 0);
        if (owner) owner->Remove(removed);
    }

    // Whether the callback would still run at the next raise.
    bool IsActive() const {
        const std::shared_ptr<detail::EventSlots> owner = slots.lock();
        return owner && owner->Contains(id);
    }

private:
    template <class... Args>
    friend class Event;

    ScopedSubscription(std::weak_ptr<detail::EventSlots> slots, uint64_t id) : slots(std::move(slots)), id(id) {}

    std::weak_ptr<detail::EventSlots> slots;
    uint64_t id = 0;
};

// The subscriptions of one object (a system, a component, a screen), taken
// off their events when it is destroyed. Declare it as the object's last
// member so it goes first. A copied or moved object starts with none of its
// own: the callbacks captured the original's address.
class SubscriptionList {
public:
    SubscriptionList() = default;
    SubscriptionList(const SubscriptionList&) {}
    SubscriptionList& operator=(const SubscriptionList&) { return *this; }
    ~SubscriptionList() { Clear(); }

    void Add(ScopedSubscription subscription) { owned.push_back(std::move(subscription)); }

    // Unsubscribes everything, the latest first.
    void Clear() {
        while (!owned.empty()) owned.pop_back();
    }

    size_t Size() const { return owned.size(); }

private:
    std::vector<ScopedSubscription> owned;
};

// A multicast callback list raised synchronously in subscription order.
// Raising with no subscribers does nothing. A callback may subscribe or
// unsubscribe anything (itself included) while the event is being raised,
// and may even destroy the event: removed callbacks are skipped from then
// on, the others of that raise still run, and callbacks added during a raise
// first run at the next raise. Raising allocates nothing.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The callback runs until the returned owner is destroyed or reset.
    ScopedSubscription Subscribe(Callback callback) {
        if (!slots) slots = std::make_shared<Slots>();
        const uint64_t id = slots->Add(std::move(callback));
        return ScopedSubscription(slots, id);
    }

    void Clear() {
        if (slots) slots->Clear();
    }

    bool HasSubscribers() const { return slots && slots->liveCount > 0; }
    size_t SubscriberCount() const { return slots ? slots->liveCount : 0; }

    void Raise(Args... args) {
        if (!HasSubscribers()) return;
        // Held for the raise: a callback may destroy the object owning this event.
        const std::shared_ptr<Slots> raising = slots;
        raising->Raise(args...);
    }

private:
    class Slots final : public detail::EventSlots {
    public:
        uint64_t Add(Callback callback) {
            const uint64_t id = nextId++;
            entries.push_back(Entry{id, std::move(callback), false});
            ++liveCount;
            return id;
        }

        void Remove(uint64_t id) override {
            for (auto& e : entries) {
                if (e.id == id && !e.removed) {
                    e.removed = true;
                    --liveCount;
                    if (depth == 0) Compact();
                    return;
                }
            }
        }

        bool Contains(uint64_t id) const override {
            for (const auto& e : entries)
                if (e.id == id) return !e.removed;
            return false;
        }

        void Clear() {
            for (auto& e : entries) e.removed = true;
            liveCount = 0;
            if (depth == 0) Compact();
        }

        void Raise(Args... args) {
            ++depth;
            // A deque keeps element addresses stable while callbacks subscribe.
            const size_t count = entries.size();
            for (size_t i = 0; i < count; ++i) {
                Entry& e = entries[i];
                if (!e.removed) e.callback(args...);
            }
            if (--depth == 0) Compact();
        }

        size_t liveCount = 0;

    private:
        struct Entry {
            uint64_t id;
            Callback callback;
            bool removed;
        };

        void Compact() {
            if (liveCount == entries.size()) return;
            // Moved out first: destroying a callback may reach back into this list.
            std::deque<Entry> dropped;
            std::deque<Entry> kept;
            for (auto& e : entries) (e.removed ? dropped : kept).push_back(std::move(e));
            entries.swap(kept);
        }

        std::deque<Entry> entries;
        uint64_t nextId = 1;
        int depth = 0;
    };

    std::shared_ptr<Slots> slots;
};

}  // namespace engine
