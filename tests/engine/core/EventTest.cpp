#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;
using engine::ScopedSubscription;
using engine::SubscriptionList;

namespace {

// Listens through a callback that writes into the listener itself, as the
// game's systems do: calling it after the listener is freed is a
// use-after-free the address sanitizer reports.
struct Listener {
    explicit Listener(Event<int>& event) {
        subscriptions.Add(event.Subscribe([this](int v) { heard.push_back(v); }));
    }
    std::vector<int> heard;
    SubscriptionList subscriptions;
};

}  // namespace

TEST(Event, RaisesInOrderAndSurvivesChangesDuringARaise) {
    Event<int> event;
    std::vector<std::string> seen;
    event.Raise(1);  // nobody listens: nothing happens

    ScopedSubscription self, later;
    ScopedSubscription a = event.Subscribe([&](int v) { seen.push_back("a" + std::to_string(v)); });
    self = event.Subscribe([&](int v) {
        seen.push_back("self" + std::to_string(v));
        self.Reset();
        later = event.Subscribe([&](int w) { seen.push_back("late" + std::to_string(w)); });
    });
    ScopedSubscription c = event.Subscribe([&](int v) { seen.push_back("c" + std::to_string(v)); });

    event.Raise(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "self1", "c1"}));
    seen.clear();
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a2", "c2", "late2"}));
    later.Reset();
    later.Reset();  // already off: nothing happens
    EXPECT_EQ(event.SubscriberCount(), 2u);
    EXPECT_FALSE(self.IsActive());
    EXPECT_TRUE(a.IsActive());
}

TEST(Event, ADestroyedSubscriberIsNotCalled) {
    Event<int> event;
    auto kept = std::make_unique<Listener>(event);
    auto gone = std::make_unique<Listener>(event);
    event.Raise(1);
    gone.reset();
    event.Raise(2);
    EXPECT_EQ(kept->heard, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

TEST(Event, ASubscriberDestroyedDuringARaiseIsSkipped) {
    Event<int> event;
    std::unique_ptr<Listener> later;
    // The first callback frees a listener that comes after it in the same raise.
    ScopedSubscription killer = event.Subscribe([&](int) { later.reset(); });
    later = std::make_unique<Listener>(event);
    event.Raise(1);
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(event.SubscriberCount(), 1u);
    event.Raise(2);  // and the list stays sound afterwards
}

TEST(Event, TheEventMayGoFirstOrDuringItsOwnRaise) {
    auto event = std::make_unique<Event<int>>();
    std::vector<int> seen;
    ScopedSubscription first = event->Subscribe([&](int v) {
        seen.push_back(v);
        event.reset();
    });
    ScopedSubscription second = event->Subscribe([&](int v) { seen.push_back(v * 10); });
    event->Raise(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 10}));  // the raise ran to its end
    EXPECT_FALSE(first.IsActive());
    first.Reset();  // its event is gone: nothing to do
}

TEST(Event, SubscriptionsMoveButCopiesOfTheirOwnerStartEmpty) {
    Event<> event;
    int calls = 0;
    ScopedSubscription moved;
    {
        ScopedSubscription original = event.Subscribe([&] { ++calls; });
        moved = std::move(original);
    }  // the moved-from owner unsubscribes nothing
    event.Raise();
    EXPECT_EQ(calls, 1);
    moved = event.Subscribe([&] { calls += 100; });  // assigning over drops the old callback
    event.Raise();
    EXPECT_EQ(calls, 101);

    SubscriptionList list;
    list.Add(std::move(moved));
    SubscriptionList copy = list;
    EXPECT_EQ(copy.Size(), 0u);
    list.Clear();
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(Event, ClearDropsEveryCallbackAndLeavesOwnersHarmless) {
    Event<> event;
    int calls = 0;
    ScopedSubscription s = event.Subscribe([&] { ++calls; });
    event.Clear();
    event.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(s.IsActive());
}
