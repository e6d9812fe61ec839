/*
 * Drives a state machine with string states and checks it by the enter and exit events it raises.
 * The fixture registers two states and turns each event into a line of text, so a test can compare
 * the order of events as well as the state and key that are current afterwards. A key without a
 * state reads as an empty string.
 */
#include "engine/core/Event.h"
#include "framework/FSMProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "framework/GameStateID.h"

namespace {

struct FSMProcessorTest : testing::Test {
    FSMProcessorTest() {
        subscriptions.Add(
            fsm.OnStateEnter.Subscribe([this](GameStateID id) { events.push_back("enter " + engine::EnumName(id)); }));
        subscriptions.Add(
            fsm.OnStateExit.Subscribe([this](GameStateID id) { events.push_back("exit " + engine::EnumName(id)); }));
        fsm.AddState(GameStateID::Loading, "loading");
        fsm.AddState(GameStateID::Game, "game");
    }

    FSMProcessor<GameStateID, std::string> fsm;
    std::vector<std::string> events;
    // Declared last and so destroyed first, while the machine and the events vector that the
    // handlers write to still exist.
    engine::SubscriptionList subscriptions;
};

TEST_F(FSMProcessorTest, FirstChangeOnlyEntersLaterChangesExitFirst) {
    EXPECT_FALSE(fsm.HasCurrentState());
    EXPECT_EQ(fsm.CurrentState(), "");
    EXPECT_EQ(fsm.CurrentStateKey(), GameStateID::Loading) << "the default key before the first change";

    ASSERT_TRUE(fsm.ChangeState(GameStateID::Game));
    EXPECT_EQ(events, std::vector<std::string>{"enter Game"});
    ASSERT_TRUE(fsm.ChangeState(GameStateID::Loading));
    // Changing to the current state is a full change: Loading exits and enters again, giving the
    // last two events below.
    ASSERT_TRUE(fsm.ChangeState(GameStateID::Loading));
    EXPECT_EQ(events,
              (std::vector<std::string>{"enter Game", "exit Game", "enter Loading", "exit Loading", "enter Loading"}));
    EXPECT_EQ(fsm.CurrentState(), "loading");
    EXPECT_EQ(fsm.CurrentStateKey(), GameStateID::Loading);
}

TEST_F(FSMProcessorTest, UnregisteredKeyChangesNothing) {
    ASSERT_TRUE(fsm.ChangeState(GameStateID::Game));
    // Drops the event of the first change, so an empty list shows that the refused change raised
    // neither an exit nor an enter.
    events.clear();
    EXPECT_FALSE(fsm.ChangeState(GameStateID::Shop));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(fsm.CurrentState(), "game");
    EXPECT_EQ(fsm.CurrentStateKey(), GameStateID::Game);
    EXPECT_EQ(fsm.GetState(GameStateID::Shop), "");
    EXPECT_FALSE(fsm.HasState(GameStateID::Shop));
}

TEST_F(FSMProcessorTest, SecondStateUnderOneKeyIsIgnored) {
    EXPECT_FALSE(fsm.AddState(GameStateID::Game, "impostor"));
    EXPECT_EQ(fsm.GetState(GameStateID::Game), "game");
    EXPECT_EQ(fsm.GetAllStates(), (std::vector<std::string>{"loading", "game"}));
}

TEST_F(FSMProcessorTest, StateChangeNoticeGoesToTheDiscardingLogHook) {
    // Must exist before the change, or a line logged by ChangeState would be missed.
    engine::LogCapture log;
    ASSERT_TRUE(fsm.ChangeState(GameStateID::Game));
    LogExtensions::Log("anything at all");
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
