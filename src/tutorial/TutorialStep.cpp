/*
 * Frames a step's own hooks with logging and the completion event. Begin stores the system before
 * it calls OnBegin, so a step may use it, or even complete, in there.
 */
#include "tutorial/TutorialStep.h"

#include "engine/log/Log.h"
#include "tutorial/TutorialSystem.h"

VERDANT_DEFINE(TutorialStep) {}

void TutorialStep::Begin(TutorialSystem* tutorialSystem) {
    system = engine::Ref<TutorialSystem>(tutorialSystem);
    engine::Log::Info("Tutorial step {} begins", GetType().Name());
    OnBegin();
}

void TutorialStep::Complete() {
    engine::Log::Info("Tutorial step {} completed", GetType().Name());
    // Must come before the raise: the listener may begin the next step inside it, and a later
    // clean-up would hide that step's arrow.
    OnComplete();
    CompleteEvent.Raise();
}
