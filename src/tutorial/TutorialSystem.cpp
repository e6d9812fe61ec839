/*
 * Runs the nodes in list order, one step at a time, passing over those whose key is stored as
 * completed. BeginStep subscribes to a step's CompleteEvent and starts it; the event leads through
 * CompleteStep, which advances the index or stores the node and selects another, and back into
 * BeginStep. Progress is stored per node, so a reload in the middle of one starts again at its
 * first step. Begin has to come first, as it creates the data controller the selection reads.
 */
#include "tutorial/TutorialSystem.h"

#include "engine/log/Log.h"
#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(TutorialSystem) {
    type.Field("nodes", &TutorialSystem::nodes)
        .Field("debugNode", &TutorialSystem::debugNode)
        .Method("Begin", &TutorialSystem::Begin);
}

// The copy is a fresh engine over the same nodes: what runs is not copied.
TutorialSystem::TutorialSystem(const TutorialSystem& other)
    : engine::Component(other), nodes(other.nodes), debugNode(other.debugNode) {}

TutorialStep* TutorialSystem::StepAt(int32_t index) const {
    const TutorialNode* current = node.Get();
    if (!current || index < 0 || static_cast<size_t>(index) >= current->Steps().size()) return nullptr;
    return current->Steps()[static_cast<size_t>(index)].get();
}

TutorialStep* TutorialSystem::CurrentStep() const { return finished || !dataController ? nullptr : StepAt(stepIndex); }

void TutorialSystem::Begin() {
    // On a second Begin this drops the subscription to the step still running, so that step can no
    // longer advance the restarted tutorial.
    ExitStep();
    dataController = std::make_unique<TutorialDataController>();
    finished = false;
    stepIndex = 0;
    if (IsTutorialCompleted()) return;
    SelectNode();
    BeginStep();
}

bool TutorialSystem::IsTutorialCompleted() {
    // Counts by the same tests as SelectNode. If a node without steps counted as unfinished, the
    // tutorial could never end, since SelectNode passes it over.
    int unfinished = 0;
    for (const engine::Ref<TutorialNode>& n : nodes)
        if (n && !dataController->HasKey(n->Key()) && !n->Steps().empty()) ++unfinished;
    if (unfinished > 0) return false;
    engine::Log::Info("Tutorial passed");
    finished = true;
    return true;
}

// When no node qualifies, `node` keeps its old value; the check at the start of BeginStep then
// ends the tutorial before that value is used.
void TutorialSystem::SelectNode() {
    for (const engine::Ref<TutorialNode>& n : nodes) {
        if (!n || dataController->HasKey(n->Key())) continue;
        // A node must hold a step; one without is data gone wrong, passed over.
        if (n->Steps().empty()) {
            engine::Log::Error("Tutorial node \"{}\" ({}) has no steps: it is skipped", n->Key(), n->ResourcePath());
            continue;
        }
        node = n;
        return;
    }
}

void TutorialSystem::BeginStep() {
    if (IsTutorialCompleted()) return;
    TutorialStep* step = StepAt(stepIndex);
    if (!step) return;
    // Subscribed before Begin because a step may complete inside it; subscribed later, the raise
    // would be missed and the tutorial would stand still.
    listening = step->CompleteEvent.Subscribe([this] { CompleteStepAndContinue(); });
    step->Begin(this);
    // A step that completed inside its own begin has moved the tutorial on;
    // once everything is done there is nothing left to update or announce.
    if (finished) return;
    shouldUpdate = true;
    OnStepBegin.Raise(StepAt(stepIndex));
}

void TutorialSystem::CompleteStepAndContinue() {
    CompleteStep();
    BeginStep();
}

void TutorialSystem::ExitStep() {
    listening.Reset();
    shouldUpdate = false;
}

void TutorialSystem::CompleteStep() {
    ExitStep();
    // Raised before the index moves, so listeners receive the step that has just ended.
    OnStepComplete.Raise(StepAt(stepIndex));
    ++stepIndex;
    // In a node of 3 steps, completing index 2 makes it 3, so the node is done and the index
    // returns to 0 for the next one.
    if (static_cast<size_t>(stepIndex) >= node->Steps().size()) {
        // Stored before SelectNode, which would otherwise find this node unfinished and select it
        // again.
        dataController->CompleteNode(node->Key());
        stepIndex = 0;
        SelectNode();
    }
}

// The steps belong to node assets and may outlive this component, so their event must not keep a
// handler that captures it.
void TutorialSystem::OnDestroy() { ExitStep(); }

void TutorialSystem::Update() {
    if (!shouldUpdate || finished) return;
    if (TutorialStep* step = StepAt(stepIndex)) step->OnUpdate();
}

void TutorialSystem::TestStep(engine::Ref<TutorialNode> testNode, std::shared_ptr<TutorialStep> step) {
    debugNode = std::move(testNode);
    debugStep = std::move(step);
}
