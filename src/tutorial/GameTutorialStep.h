#pragma once

#include <string>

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

    // Subscribes `handler` to `event` until StopListening.
    template <class... A, class F>
    void Listen(engine::Event<A...>& event, F handler) {
        listening.Add(event.Subscribe(std::move(handler)));
    }
    void StopListening() { listening.Clear(); }

private:
    engine::SubscriptionList listening;
};
