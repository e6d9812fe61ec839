#pragma once

#include <type_traits>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "framework/GameConfig.h"
#include "framework/GameData.h"
#include "framework/IGameSystem.h"
#include "framework/PlayerData.h"

// Base of every gameplay system: a scene component placed under the object of
// the game state it belongs to. A system is called back only for what its
// class overrides (an override in an intermediate class counts); overriding
// is the only way to register, and overrides must be public.
//
//   OnGameStart    once at start-up, after injection, for every state's systems
//   OnInit         once, at the first entry of a state that includes the system
//   OnStateEnter   at every entry of the system's own state
//   OnUpdate / OnLateUpdate / OnFixedUpdate
//                  every frame / late pass / physics step while a state that
//                  includes the system is current (from the frame after the
//                  states are built)
//   OnCustomTick   listed, never called by the loop
//   OnStateExit    at every exit of the system's own state
//   OnGameEnd      once, when Bootstrap::GameRestart ends the game
//
// `player`, `config` and `game` are filled by the injection installer before
// any callback runs.
class GameSystem : public engine::Component, public IGameSystem {
    VERDANT_OBJECT(GameSystem, engine::Component)

    void OnGameStart() override {}
    void OnStateEnter() override {}
    void OnInit() override {}
    void OnUpdate() override {}
    void OnLateUpdate() override {}
    void OnFixedUpdate() override {}
    void OnCustomTick() override {}
    void OnStateExit() override {}
    void OnGameEnd() override {}

    // Records which of the nine callbacks T overrides (hides Component's and
    // adds them): the declaring class of &T::OnUpdate is T or an intermediate
    // class exactly when it is not GameSystem.
    template <class T>
    static void DescribeCallbacks(engine::TypeBuilder<T>& type) {
#define VERDANT_SYSTEM_CALLBACK(name) \
    type.Callback(#name, !std::is_same_v<decltype(&T::name), decltype(&GameSystem::name)>)
        VERDANT_SYSTEM_CALLBACK(OnGameStart);
        VERDANT_SYSTEM_CALLBACK(OnStateEnter);
        VERDANT_SYSTEM_CALLBACK(OnInit);
        VERDANT_SYSTEM_CALLBACK(OnUpdate);
        VERDANT_SYSTEM_CALLBACK(OnLateUpdate);
        VERDANT_SYSTEM_CALLBACK(OnFixedUpdate);
        VERDANT_SYSTEM_CALLBACK(OnCustomTick);
        VERDANT_SYSTEM_CALLBACK(OnStateExit);
        VERDANT_SYSTEM_CALLBACK(OnGameEnd);
#undef VERDANT_SYSTEM_CALLBACK
        engine::Component::DescribeCallbacks<T>(type);
    }

protected:
    GameSystem() = default;
    GameSystem(const GameSystem& other) = default;

    engine::Ref<PlayerData> player;
    engine::Ref<GameConfig> config;
    engine::Ref<GameData> game;
    // What the system subscribed to (in OnInit, mostly), dropped with it so
    // that no callback outlives the system.
    engine::SubscriptionList subscriptions;
};
