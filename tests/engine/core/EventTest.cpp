#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

using engine::Event;
using engine::SubscriptionId;

TEST(Event, RaisesInOrderAndSurvivesChangesDuringARaise) {
    Event<int> event;
    std::vector<std::string> seen;
    event.Raise(1);  // nobody listens: nothing happens

    SubscriptionId self = 0, later = 0;
    event.Subscribe([&](int v) { seen.push_back("a" + std::to_string(v)); });
    self = event.Subscribe([&](int v) {
        seen.push_back("self" + std::to_string(v));
        event.Unsubscribe(self);
        later = event.Subscribe([&](int w) { seen.push_back("late" + std::to_string(w)); });
    });
    event.Subscribe([&](int v) { seen.push_back("c" + std::to_string(v)); });

    event.Raise(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "self1", "c1"}));
    seen.clear();
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a2", "c2", "late2"}));
    event.Unsubscribe(later);
    event.Unsubscribe(12345);  // unknown: ignored
    EXPECT_EQ(event.SubscriberCount(), 2u);
}
