#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "support/PhysicsSceneFixture.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"
#include "framework/CollisionListener.h"
#include "framework/CollisionListener2D.h"

using namespace engine;
using testing::ElementsAre;
using testing::IsEmpty;
using verdant::test::PhysicsScene;

namespace {

// Subscribes a callback that writes "<event> <other object>".
template <class E>
engine::ScopedSubscription Record(E& event, const char* name, std::vector<std::string>& out) {
    return event.Subscribe(
        [&out, name](Transform* other) { out.push_back(std::string(name) + " " + other->GetGameObject()->GetName()); });
}

// A cart whose body carries a solid shell and, on a child, a trigger
// roller; the cart rolls along +X into a trigger gate and then a wall.
class ListenerScene : public PhysicsScene {
protected:
    void SetUp() override {
        cart = Object("Cart", {-3.05f, 0, 0});
        cart->AddComponent<BoxCollider>();
        Body(cart, {5, 0, 0});
        bodyListener = cart->AddComponent<CollisionListener>();
        roller = Object("Roller", {0, 0, 0}, cart->GetTransform());
        auto* rollerBox = roller->AddComponent<BoxCollider>();
        rollerBox->SetTrigger(true);
        rollerBox->SetSize({0.5f, 0.5f, 0.5f});
        rollerListener = roller->AddComponent<CollisionListener>();

        gate = Object("Gate", {0, 0, 0});
        gate->AddComponent<BoxCollider>()->SetTrigger(true);
        wall = Object("Wall", {5, 0, 0});
        wall->AddComponent<BoxCollider>();
    }

    GameObject* cart = nullptr;
    GameObject* gate = nullptr;
    GameObject* wall = nullptr;
    GameObject* roller = nullptr;
    CollisionListener* bodyListener = nullptr;
    CollisionListener* rollerListener = nullptr;
};

TEST_F(ListenerScene, EventsCarryTheOtherObjectsTransform) {
    std::vector<std::string> body;
    std::vector<std::string> rollerSeen;
    engine::SubscriptionList subscriptions;
    subscriptions.Add(Record(bodyListener->CollisionEnterEvent, "CollisionEnter", body));
    subscriptions.Add(Record(bodyListener->CollisionExitEvent, "CollisionExit", body));
    subscriptions.Add(Record(bodyListener->TriggerEnterEvent, "TriggerEnter", body));
    subscriptions.Add(Record(bodyListener->TriggetExitEvent, "TriggetExit", body));
    subscriptions.Add(Record(rollerListener->TriggerEnterEvent, "TriggerEnter", rollerSeen));
    subscriptions.Add(Record(rollerListener->TriggetExitEvent, "TriggetExit", rollerSeen));
    Step(80);
    // The body's object hears both its shell and its roller (the cart's
    // shell meets the gate first, the smaller roller a step or so later).
    EXPECT_THAT(body, ElementsAre("TriggerEnter Gate", "TriggerEnter Gate", "TriggetExit Gate", "TriggetExit Gate",
                                  "CollisionEnter Wall"));
    EXPECT_THAT(rollerSeen, ElementsAre("TriggerEnter Gate", "TriggetExit Gate"));
}

TEST_F(ListenerScene, OncePerOtherReportsAZoneTouchedByShellAndRollerOnce) {
    bodyListener->oncePerOther = true;
    std::vector<std::string> body;
    engine::SubscriptionList subscriptions;
    subscriptions.Add(Record(bodyListener->TriggerEnterEvent, "TriggerEnter", body));
    subscriptions.Add(Record(bodyListener->TriggetExitEvent, "TriggetExit", body));
    bool shellOutsideAtExit = false;
    subscriptions.Add(bodyListener->TriggetExitEvent.Subscribe([&](Transform*) {
        // The cart's shell reaches 0.5 past its centre, the gate 0.5 past its own.
        shellOutsideAtExit = cart->GetTransform()->GetPosition().x > 0.9f;
    }));
    Step(80);
    EXPECT_THAT(body, ElementsAre("TriggerEnter Gate", "TriggetExit Gate"));
    EXPECT_TRUE(shellOutsideAtExit) << "left when the last of its colliders let go";
}

TEST_F(ListenerScene, ContactEventsNameTheBodyThatWasHit) {
    // The wall listens: the cart hit it with its shell, and the cart's
    // transform is what it gets, also for a hit by a piece on a child.
    auto* wallListener = wall->AddComponent<CollisionListener>();
    roller->GetComponent<BoxCollider>()->SetTrigger(false);
    roller->GetComponent<BoxCollider>()->SetCenter({0.6f, 0, 0});
    std::vector<std::string> seen;
    engine::SubscriptionList subscriptions;
    subscriptions.Add(Record(wallListener->CollisionEnterEvent, "CollisionEnter", seen));
    Step(80);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "CollisionEnter Cart");
}

TEST_F(ListenerScene, EventsAreRaisedOnlyWhileSubscribed) {
    std::vector<std::string> seen;
    // Nobody listens while the cart crosses the gate: nothing is kept for
    // later subscribers.
    Step(30);
    engine::ScopedSubscription enter = Record(rollerListener->TriggerEnterEvent, "TriggerEnter", seen);
    engine::ScopedSubscription exit = Record(rollerListener->TriggetExitEvent, "TriggetExit", seen);
    EXPECT_THAT(seen, IsEmpty());
    EXPECT_TRUE(rollerListener->TriggerEnterEvent.HasSubscribers());
    // Leaving the gate is heard; after unsubscribing, a second pass is not.
    Step(20);
    EXPECT_THAT(seen, ElementsAre("TriggetExit Gate"));
    enter.Reset();
    exit.Reset();
    EXPECT_FALSE(rollerListener->TriggerEnterEvent.HasSubscribers());
    cart->GetComponent<Rigidbody>()->SetVelocity({-5, 0, 0});
    Step(60);
    EXPECT_THAT(seen, ElementsAre("TriggetExit Gate"));
}

TEST_F(PhysicsScene, TwoDimensionalListenerEvents) {
    GameObject* ball = Object("Ball", {-3.05f, 0, 0});
    ball->AddComponent<CircleCollider2D>();
    auto* body = ball->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0.0f);
    body->SetVelocity({5, 0});
    auto* listener = ball->AddComponent<CollisionListener2D>();
    GameObject* gate = Object("Gate", {0, 0, 0});
    gate->AddComponent<BoxCollider2D>()->SetTrigger(true);
    GameObject* wall = Object("Wall", {4, 0, 0});
    wall->AddComponent<BoxCollider2D>();

    std::vector<std::string> seen;
    engine::SubscriptionList subscriptions;
    subscriptions.Add(Record(listener->TriggerEnterEvent2D, "TriggerEnter2D", seen));
    subscriptions.Add(Record(listener->TriggetExitEvent2D, "TriggetExit2D", seen));
    subscriptions.Add(Record(listener->CollisionEnterEvent2D, "CollisionEnter2D", seen));
    subscriptions.Add(Record(listener->CollisionExitEvent2D, "CollisionExit2D", seen));
    Step(70);
    EXPECT_THAT(seen, ElementsAre("TriggerEnter2D Gate", "TriggetExit2D Gate", "CollisionEnter2D Wall"));
}

}  // namespace
