#pragma once

#include <cstdint>

#include "engine/scene/GameObject.h"
#include "engine/types/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "framework/GameSystemWithScreen.h"
#include "model/LevelsConfig.h"
#include "ui/GameUIScreen.h"

// Keeps the HUD's money counter current, credits money granted through
// OnAddMoney (star rewards; saved at once), and flies the coin of every laid
// point from the point's screen position to the panel's money icon. The
// coin's reward is the level's MoneyFlyReward when it launches, and it is
// credited then, before the laid point's own save: money earned is as
// durable as the point that earned it, whether the game is killed or quits
// while coins fly. The counter leaves coins in the air out
// (GameUIScreen::moneyInFlight) and counts each as it lands; a landing
// credits nothing more.
class MoneySystem : public GameSystemWithScreen<GameUIScreen> {
    VERDANT_OBJECT(MoneySystem, GameSystemWithScreen<GameUIScreen>)

    MoneySystem() = default;
    MoneySystem(const MoneySystem& other) = default;

    void OnInit() override;

    // Money + value through the clamping setter, then a save.
    void AddMoney(int32_t value);
    // Launches the coin of the point laid at `spawnTransform`.
    void AnimateMoney(engine::Transform* spawnTransform);

    // Seconds of the burst and bounds of the flight to the counter.
    static constexpr float kBurstSeconds = 0.15f;
    static constexpr float kBurstSpread = 50.0f;
    static constexpr float kFlightMinSeconds = 0.3f;
    static constexpr float kFlightMaxSeconds = 0.5f;

    engine::Ref<LevelsConfig> levelsConfig;
    // A HUD element with a CoinComponent; instances come from the pool.
    engine::Ref<engine::GameObject> coinTemplate;
    // Coins the pool makes when the system starts: more than can be in the
    // air at once, so laying grass takes them and makes none.
    int32_t coinsAhead = 24;
    engine::Ref<engine::Camera> cam;
};
