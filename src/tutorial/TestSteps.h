#pragma once

#include "tutorial/TutorialStep.h"

// Steps for trying the engine by hand: each completes on the frame a button is held.

// The primary pointer button (a touch).
class TestStep1 : public TutorialStep {
    VERDANT_OBJECT(TestStep1, TutorialStep)
    void OnUpdate() override;

protected:
    void OnBegin() override {}
    void OnComplete() override {}
};

// The secondary mouse button.
class TestStep2 : public TutorialStep {
    VERDANT_OBJECT(TestStep2, TutorialStep)
    void OnUpdate() override;

protected:
    void OnBegin() override {}
    void OnComplete() override {}
};

// The space key.
class TestStep3 : public TutorialStep {
    VERDANT_OBJECT(TestStep3, TutorialStep)
    void OnUpdate() override;

protected:
    void OnBegin() override {}
    void OnComplete() override {}
};
