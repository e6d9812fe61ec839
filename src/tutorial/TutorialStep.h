#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Object.h"
#include "engine/types/TypeRegistry.h"

class TutorialSystem;

// One thing the player is asked to do. Steps live inside a node asset, one
// element of its `steps` each, of the class the element names. The engine
// begins a step, the step completes itself when its condition is met, and
// the engine moves on to the next.
class TutorialStep : public engine::Object {
    VERDANT_OBJECT(TutorialStep, engine::Object)

    TutorialStep() = default;
    TutorialStep(const TutorialStep&) = delete;
    TutorialStep& operator=(const TutorialStep&) = delete;
    ~TutorialStep() override = default;

    // Raised when the step has completed; the engine listens while the step is current.
    engine::Event<> CompleteEvent;

    // Every frame while the step is current.
    virtual void OnUpdate() = 0;
    // Stores the engine, logs "Tutorial step <class> begins", then OnBegin().
    virtual void Begin(TutorialSystem* tutorialSystem);

protected:
    virtual void OnBegin() = 0;
    virtual void OnComplete() = 0;
    // Logs "Tutorial step <class> completed", OnComplete(), then CompleteEvent.
    virtual void Complete();

    // The engine that began the step; none before its first begin.
    engine::Ref<TutorialSystem> system;
};
