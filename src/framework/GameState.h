#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/types/TypeRegistry.h"
#include "framework/FSMProcessor.h"
#include "framework/GameStateID.h"

class GameSystem;

// One game state at run time: its own systems and the states whose systems
// run while it is current (itself, plus borrowed sub-states).
//
// Per state, over a whole run: OnGameStart, OnInit and OnGameEnd at most once
// per system (their lists empty themselves); OnStateEnter / OnStateExit at
// each entry / exit, own systems only; per-frame, late-frame and physics-step
// callbacks for every state in StatesIncludingSubstates, in that order, each
// state's systems in hierarchy order. The passes walk prebuilt lists and
// allocate nothing. Systems are held weakly: a destroyed system is skipped.
class GameState : public engine::Object {
    VERDANT_OBJECT(GameState, engine::Object)

    using SystemList = std::vector<engine::Ref<GameSystem>>;

    // The per-callback lists of one state's own systems, each in the order
    // of Systems() and holding exactly the systems whose class overrides the
    // callback. The one-time and enter / exit lists are filled at once; the
    // per-frame lists after one yield to the main loop, i.e. never in the
    // frame the state is built, always before the passes of the next frame.
    struct Data {
        // `owner` bounds the life of the deferred step.
        Data(const SystemList& systems, engine::Object* owner);
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;

        // Whether the system's concrete class overrides the named callback
        // (itself or through an intermediate class); false for GameSystem's
        // empty defaults.
        static bool IsOverride(const GameSystem& system, std::string_view methodName);

        SystemList GameStartingSystems;
        SystemList StateEnteringSystems;
        SystemList InitingSystems;
        SystemList UpdatingSystems;
        SystemList LateUpdatingSystems;
        SystemList FixedUpdatingSystems;
        SystemList TickingSystems;  // no pass of the loop reads it
        SystemList StateExitingSystems;
        SystemList GameEndingSystems;

        // Whether the deferred step has filled the per-frame lists.
        bool FrameListsReady() const { return frameListsReady; }
        // Runs the deferred step now if its frame has come; the passes call
        // it so that the deadline holds whatever the scheduler's timing.
        void PrepareIfDue();

    private:
        void PrepareCollections(engine::Object* owner);
        void FillFrameLists();

        SystemList pending;
        int64_t builtInFrame = 0;
        bool frameListsReady = false;
    };

    GameState(GameStateID id, SystemList systems);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    GameStateID ID() const { return id; }
    // In running order; starts as [this].
    const std::vector<engine::Ref<GameState>>& StatesIncludingSubstates() const { return statesIncludingSubstates; }
    const SystemList& Systems() const { return systems; }

    // OnGameStart / OnInit / OnGameEnd of every state in
    // StatesIncludingSubstates; each list is emptied before it is walked.
    void GameStart();
    void Init();
    void GameEnd();

    // Ignored unless `stateId` is this state's id. Entering runs Init()
    // (sub-states included) and then OnStateEnter of this state's own
    // systems; exiting runs OnStateExit of its own systems.
    void EnterState(GameStateID stateId);
    void ExitState(GameStateID stateId);

    void RunFrame();
    void RunLateFrame();
    void RunPhysicsStep();

    // StatesIncludingSubstates becomes `begin`, then the current list, then
    // `end`. The named states' own sub-states are not expanded.
    void JoinStates(const std::vector<GameState*>& begin, const std::vector<GameState*>& end);

private:
    GameStateID id;
    SystemList systems;
    std::vector<engine::Ref<GameState>> statesIncludingSubstates;

public:
    Data data;
};

using GameStateMachine = FSMProcessor<GameStateID, std::shared_ptr<GameState>>;
