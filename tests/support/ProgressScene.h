#pragma once

// A small game scene for the progress systems: Bootstrap with a Game state,
// a stand-in for the levels system that puts a level of N grass points in
// place, and a HUD with its progress panel, injected as the GameUIScreen.

#include <functional>
#include <string>
#include <vector>

#include "components/GrassPointComponent.h"
#include "components/LevelComponent.h"
#include "components/ProgressPanelComponent.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Slider.h"
#include "support/FrameworkTestScene.h"
#include "ui/GameUIScreen.h"

namespace progress_test {

// Puts the fixture's level into GameData in OnInit, as the levels system
// does before the systems after it initialise.
class LevelInPlaceSystem : public GameSystem {
    VERDANT_OBJECT(LevelInPlaceSystem, GameSystem)

    void OnInit() override;

    engine::Ref<LevelComponent> level;
    // Runs first in OnInit: what a saved record would hold at start.
    std::function<void(PlayerData&)> prepare;
};

struct ProgressFixture : verdant::test::FrameworkFixture {
    // A level of `points` grass points one unit apart along +x, at `index`.
    LevelComponent* MakeLevel(int32_t points, int32_t index = 0, float height = 0.0f);
    // The HUD: money text, coin layer and a panel with three stars.
    GameUIScreen* MakeHud();
    // Bootstrap and the Game state holding the level stand-in, then S.
    // `configure` sets the system's scene values before it starts.
    template <class S>
    S* Start(LevelComponent* level, const std::function<void(S&)>& configure = {}) {
        AddBootstrap({GameStateID::Game});
        if (hud) bootstrap->itemsToInject.emplace_back(hud);
        engine::GameObject* state = AddState(GameStateID::Game, "Game");
        auto* inPlace = AddSystem<LevelInPlaceSystem>(state, "Level In Place");
        inPlace->level = level;
        inPlace->prepare = prepare;
        S* system = AddSystem<S>(state, "System Under Test");
        if (configure) configure(*system);
        Step();
        return system;
    }
    // Lays the next bare point of the level and raises what laying raises.
    void LayNext(LevelComponent& level);
    PlayerData& Player() { return *bootstrap->GetPlayerData(); }
    GameData& Game() { return *bootstrap->GetGameData(); }

    // Handed to the level stand-in (see LevelInPlaceSystem::prepare).
    std::function<void(PlayerData&)> prepare;
    engine::TweenManager tweens{engine};
    GameUIScreen* hud = nullptr;
    ProgressPanelComponent* panel = nullptr;
    engine::Slider* slider = nullptr;
};

}  // namespace progress_test
