#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Object.h"
#include "tutorial/TutorialStep.h"

class GameData;
class TutorialArrowComponent;
namespace engine {
class Transform;
}

// What the game's steps share: the scene's records, the arrow, and handlers
// that exist only while the step is current (subscribed in its begin, all
// dropped by StopListening in its completion).
class GameTutorialStep : public TutorialStep {
    VERDANT_OBJECT(GameTutorialStep, TutorialStep)

    void OnUpdate() override {}

protected:
    static GameData* Game();
    static TutorialArrowComponent* Arrow();
    // Points the arrow at `place` (none: the arrow stays as it is).
    static void PointAt(engine::Transform* place);
    static void HideArrow();
    static void SendEvent(const std::string& name);

    // Subscribes `handler` to `event`, which belongs to `owner`; the
    // subscription goes with StopListening, or with the owner.
    template <class... A, class F>
    void Listen(engine::Event<A...>& event, engine::Object* owner, F handler) {
        const engine::SubscriptionId id = event.Subscribe(std::move(handler));
        listening.push_back([alive = engine::Ref<engine::Object>(owner), &event, id] {
            if (alive) event.Unsubscribe(id);
        });
    }
    void StopListening();

private:
    std::vector<std::function<void()>> listening;
};
