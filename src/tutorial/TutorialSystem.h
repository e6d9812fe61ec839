#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "tutorial/TutorialDataController.h"
#include "tutorial/TutorialNode.h"

// Runs the tutorial: an ordered list of nodes, each an ordered list of
// steps. Begin() starts the first step of the first node not completed yet;
// each step completes itself, the next one begins at once (inside that
// completion), and a node is stored as completed when its last step is.
// The step within a node is not stored: an unfinished node starts again
// from its first step at the next launch.
class TutorialSystem : public engine::Component {
    VERDANT_OBJECT(TutorialSystem, engine::Component)

    TutorialSystem() = default;
    TutorialSystem(const TutorialSystem& other);

    void Update() override;
    // The current step stops reporting to an engine that is gone.
    void OnDestroy() override;

    // Loads the stored progress and begins the first unfinished step.
    void Begin();
    // A development entry: remembers the two, nothing else.
    void TestStep(engine::Ref<TutorialNode> node, std::shared_ptr<TutorialStep> step);

    // The step being run; null before Begin and once the tutorial is done.
    [[nodiscard]] TutorialStep* CurrentStep() const;
    [[nodiscard]] bool IsTutorialCompleted();

    std::vector<engine::Ref<TutorialNode>> nodes;
    engine::Ref<TutorialNode> node;
    int32_t stepIndex = 0;
    engine::Ref<TutorialNode> debugNode;
    std::shared_ptr<TutorialStep> debugStep;
    engine::Event<TutorialStep*> OnStepBegin;
    engine::Event<TutorialStep*> OnStepComplete;
    std::unique_ptr<TutorialDataController> dataController;
    bool shouldUpdate = false;

private:
    void SelectNode();
    void BeginStep();
    void CompleteStepAndContinue();
    void CompleteStep();
    void ExitStep();
    TutorialStep* StepAt(int32_t index) const;

    // Every node is completed: nothing is current any more.
    bool finished = false;
    // The engine's handler on the current step's CompleteEvent.
    engine::ScopedSubscription listening;
};
