/*
 * Sorts a state's systems by the callbacks their classes override and calls only the matching
 * ones. The start, init, enter, exit and end lists are built in the constructor; the per-frame
 * lists are filled later from `pending`, by a scheduled step or by the first run call that sees a
 * later frame, whichever comes first. Start, init, end and the run passes cover every state in
 * statesIncludingSubstates, which begins as the state itself and grows through JoinStates. Enter
 * and exit callbacks go to the state's own systems only.
 */
#include "framework/GameState.h"

#include <utility>

#include "engine/Engine.h"
#include "framework/GameSystem.h"

VERDANT_DEFINE(GameState) { type.Property("ID", &GameState::ID); }

namespace {

// Keeps the order of `systems`, which thereby becomes the calling order. Empty references are
// dropped, but a system listed twice is called twice.
GameState::SystemList Overriding(const GameState::SystemList& systems, std::string_view callback) {
    GameState::SystemList out;
    for (auto& ref : systems)
        if (GameSystem* s = ref.Get(); s && GameState::Data::IsOverride(*s, callback)) out.push_back(ref);
    return out;
}

// Reads 0 without a current engine; a record built then is due as soon as a frame count above 0 is
// seen.
int64_t CurrentFrame() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    return engine ? engine->GetTime().frameCount : 0;
}

// Walks a list by index: callbacks may change states, but these lists are
// never rebuilt once filled.
template <class Call>
void Walk(const GameState::SystemList& list, Call call) {
    for (size_t i = 0; i < list.size(); ++i)
        if (GameSystem* s = list[i].Get()) call(*s);
}

// The one-time passes take the list out first, so a callback that re-enters
// the pass (a state change inside OnInit) cannot run a system twice.
template <class Call>
void RunOnce(GameState::SystemList& list, Call call) {
    GameState::SystemList taken = std::move(list);
    list.clear();
    Walk(taken, call);
}

}  // namespace

// ---- Data ----

GameState::Data::Data(const SystemList& systems, engine::Object* owner) {
    GameStartingSystems = Overriding(systems, "OnGameStart");
    StateEnteringSystems = Overriding(systems, "OnStateEnter");
    InitingSystems = Overriding(systems, "OnInit");
    StateExitingSystems = Overriding(systems, "OnStateExit");
    GameEndingSystems = Overriding(systems, "OnGameEnd");
    // Held for FillFrameLists, which sorts it by the per-frame callbacks and then releases it.
    pending = systems;
    PrepareCollections(owner);
}

bool GameState::Data::IsOverride(const GameSystem& system, std::string_view methodName) {
    return system.GetType().Overrides(methodName);
}

void GameState::Data::PrepareCollections(engine::Object* owner) {
    builtInFrame = CurrentFrame();
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
        // The owner (the state) outlives this record; the scheduler drops the
        // step if the state is gone first.
        engine->GetScheduler().Delay(owner, 0, [this] {
            // PrepareIfDue may have filled the lists already. A second fill would read the emptied
            // `pending` and leave all four lists empty. The step captures this record's address,
            // so the record must not move before it runs.
            if (!frameListsReady) FillFrameLists();
        });
    }
}

// For a record built in frame 10 this does nothing while the count is still 10 and fills the lists
// from 11 on. The run methods call it before each walk, so they don't depend on the scheduled step
// having run.
void GameState::Data::PrepareIfDue() {
    if (!frameListsReady && CurrentFrame() > builtInFrame) FillFrameLists();
}

void GameState::Data::FillFrameLists() {
    UpdatingSystems = Overriding(pending, "OnUpdate");
    LateUpdatingSystems = Overriding(pending, "OnLateUpdate");
    FixedUpdatingSystems = Overriding(pending, "OnFixedUpdate");
    TickingSystems = Overriding(pending, "OnCustomTick");
    pending.clear();
    pending.shrink_to_fit();
    frameListsReady = true;
}

// ---- GameState ----

GameState::GameState(GameStateID stateId, SystemList stateSystems)
    : id(stateId),
      systems(std::move(stateSystems)),
      statesIncludingSubstates{engine::Ref<GameState>(this)},
      data(systems, this) {}

void GameState::GameStart() {
    // Size and element are read afresh on each round, so a callback that calls JoinStates, which
    // replaces this vector, leaves no dangling iterator behind.
    for (size_t i = 0; i < statesIncludingSubstates.size(); ++i)
        if (GameState* s = statesIncludingSubstates[i].Get())
            RunOnce(s->data.GameStartingSystems, [](GameSystem& g) { g.OnGameStart(); });
}

// EnterState calls this on every entry, but the first pass empties the lists, so later entries
// find nothing to do. The list belongs to the substate itself: one shared by two states is
// initialised by whichever gets there first.
void GameState::Init() {
    for (size_t i = 0; i < statesIncludingSubstates.size(); ++i)
        if (GameState* s = statesIncludingSubstates[i].Get())
            RunOnce(s->data.InitingSystems, [](GameSystem& g) { g.OnInit(); });
}

void GameState::GameEnd() {
    for (size_t i = 0; i < statesIncludingSubstates.size(); ++i)
        if (GameState* s = statesIncludingSubstates[i].Get())
            RunOnce(s->data.GameEndingSystems, [](GameSystem& g) { g.OnGameEnd(); });
}

void GameState::EnterState(GameStateID stateId) {
    if (stateId != id) return;
    // Goes first so that on the first entry a system has had OnInit before its OnStateEnter.
    Init();
    Walk(data.StateEnteringSystems, [](GameSystem& g) { g.OnStateEnter(); });
}

// An id other than this state's own is ignored, so a change of some other state has no effect
// here.
void GameState::ExitState(GameStateID stateId) {
    if (stateId != id) return;
    Walk(data.StateExitingSystems, [](GameSystem& g) { g.OnStateExit(); });
}

void GameState::RunFrame() {
    for (size_t i = 0; i < statesIncludingSubstates.size(); ++i)
        if (GameState* s = statesIncludingSubstates[i].Get()) {
            s->data.PrepareIfDue();
            Walk(s->data.UpdatingSystems, [](GameSystem& g) { g.OnUpdate(); });
        }
}

void GameState::RunLateFrame() {
    for (size_t i = 0; i < statesIncludingSubstates.size(); ++i)
        if (GameState* s = statesIncludingSubstates[i].Get()) {
            s->data.PrepareIfDue();
            Walk(s->data.LateUpdatingSystems, [](GameSystem& g) { g.OnLateUpdate(); });
        }
}

void GameState::RunPhysicsStep() {
    for (size_t i = 0; i < statesIncludingSubstates.size(); ++i)
        if (GameState* s = statesIncludingSubstates[i].Get()) {
            s->data.PrepareIfDue();
            Walk(s->data.FixedUpdatingSystems, [](GameSystem& g) { g.OnFixedUpdate(); });
        }
}

// Places `begin` before and `end` after what is already joined: {A} and {B} around the state
// itself give A, this, B, and a later call with {C} in front gives C, A, this, B. Only the given
// states are added, not the substates they have joined. Duplicates are kept, so a state joined
// twice gets its frame callbacks twice per pass; null entries are skipped by the loops above.
void GameState::JoinStates(const std::vector<GameState*>& begin, const std::vector<GameState*>& end) {
    std::vector<engine::Ref<GameState>> joined;
    joined.reserve(begin.size() + statesIncludingSubstates.size() + end.size());
    for (GameState* s : begin) joined.emplace_back(s);
    for (auto& s : statesIncludingSubstates) joined.push_back(s);
    for (GameState* s : end) joined.emplace_back(s);
    statesIncludingSubstates = std::move(joined);
}
