/*
 * Pays money into the player's balance and flies coins on the HUD. OnInit subscribes to two game
 * actions: one leads to AddMoney, which changes the balance and saves, the other to AnimateMoney,
 * which credits the reward as the coin launches and leaves saving to its callers. Both add through
 * SaturatingSum and the player's setter. The HUD's moneyInFlight ties launch to landing: the
 * launch raises it by the credited sum and the tween's completion lowers it by the same sum.
 */
#include "systems/MoneySystem.h"

#include <algorithm>
#include <cstdint>

#include "components/CoinComponent.h"
#include "components/ProgressPanelComponent.h"
#include "engine/types/FieldReaders.h"
#include "engine/scene/ObjectPool.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "framework/Bootstrap.h"
#include "services/Sound.h"

VERDANT_DEFINE(MoneySystem) {
    type.Field("levelsConfig", &MoneySystem::levelsConfig)
        .Field("coinTemplate", &MoneySystem::coinTemplate)
        .Field("cam", &MoneySystem::cam)
        .Field("coinsAhead", &MoneySystem::coinsAhead)
        .Method("AddMoney", &MoneySystem::AddMoney);
    GameSystem::DescribeCallbacks(type);
}

namespace {

// The sum as the setter takes it: a reward that would carry the total past
// the 32-bit range asks for the largest value instead (the setter caps it).
int32_t SaturatingSum(int32_t money, int32_t value) {
    // One operand is widened before the addition, so 2147483647 + 1 becomes 2147483648 in 64 bits
    // and is then clamped to 2147483647. Added as int32_t the sum would overflow, which is
    // undefined.
    const int64_t sum = static_cast<int64_t>(money) + value;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

void MoneySystem::OnInit() {
    cam = engine::Camera::Main();
    if (GameUIScreen* hud = screen.Get()) {
        hud->UpdateValue();
        // The handler holds a Ref and asks it again at each change, so it does not depend on the
        // raw pointer read here.
        engine::Ref<GameUIScreen> shown(hud);
        subscriptions.Add(player->OnMoneyChanged.Subscribe([shown] {
            if (GameUIScreen* s = shown.Get()) s->UpdateValue();
        }));
    }
    subscriptions.Add(game->actions.OnAddMoney.Subscribe([this](int32_t value) { AddMoney(value); }));
    subscriptions.Add(game->actions.OnCreateFlyingMoney.Subscribe([this](engine::Transform* at) { AnimateMoney(at); }));
    if (engine::GameObject* source = coinTemplate.Get()) {
        GameUIScreen* hud = screen.Get();
        // The reserve is made under the same parent that AnimateMoney later spawns under, or under
        // none when there is no HUD.
        engine::ObjectPool::ForTemplate(*source).Reserve(coinsAhead, hud ? hud->MoneyParent.Get() : nullptr);
    }
}

void MoneySystem::AddMoney(int32_t value) {
    player->SetMoney(SaturatingSum(player->GetMoney(), value));
    // The save follows the setter so that it holds the new balance.
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
}

void MoneySystem::AnimateMoney(engine::Transform* spawnTransform) {
    const LevelsConfig* levels = levelsConfig.Get();
    const int32_t index = player->levelIndex;
    // The sign is tested before the cast to size_t, where a negative index would turn into a huge
    // one. This return and the two below come before the credit, so they leave the balance as it
    // was.
    if (!spawnTransform || !levels || index < 0 || static_cast<size_t>(index) >= levels->Configs().size()) return;
    const int32_t reward = levels->Configs()[static_cast<size_t>(index)].MoneyFlyReward();

    GameUIScreen* hud = screen.Get();
    engine::GameObject* source = coinTemplate.Get();
    if (!source) return;
    engine::Camera* camera = cam.Get();
    const engine::Vector3 world = spawnTransform->GetPosition();
    engine::Vector3 at = camera ? camera->WorldToScreenPoint(world) : engine::Vector3(0.0f);
    at.z = 0.0f;

    engine::Transform* parent = hud ? hud->MoneyParent.Get() : nullptr;
    engine::GameObject* coin = engine::ObjectPool::Spawn(*source, at, engine::IdentityRotation(), parent);
    if (!coin) return;
    if (auto* marker = coin->GetComponent<CoinComponent>()) {
        marker->reward = reward;
        marker->flying = true;
    }
    engine::Transform* t = coin->GetTransform();
    // The coin grows from nothing: to half size during the burst, then to full size early in the
    // flight.
    t->SetLocalScale(engine::Vector3(0.0f));

    const engine::Vector3 p = t->GetPosition();
    const float a = engine::Random::Range(-kBurstSpread, kBurstSpread);
    const float b = engine::Random::Range(-kBurstSpread, kBurstSpread);
    ProgressPanelComponent* panel = hud ? hud->ProgressPanelComponent.Get() : nullptr;
    engine::Transform* holder = panel ? panel->moneyHolderPos.Get() : nullptr;
    // With no holder on the panel the coin flies back to where it was spawned, and the landing
    // still runs.
    const engine::Vector3 end = holder ? holder->GetPosition() : p;
    const float flight = engine::Random::Range(kFlightMinSeconds, kFlightMaxSeconds);

    // Earned now; what the setter's cap lets through is what the counter
    // waits for (counted in flight before the setter's event shows it).
    const int32_t before = player->GetMoney();
    // This mirrors the capped result to learn how much really arrives: at 10 below kMaxMoney a
    // reward of 25 credits 10. The max below keeps a negative reward from lowering moneyInFlight.
    const int32_t after = std::clamp(SaturatingSum(before, reward), 0, PlayerData::kMaxMoney);
    const int32_t credited = std::max(0, after - before);
    if (hud) hud->moneyInFlight += credited;
    player->SetMoney(SaturatingSum(before, reward));
    if (hud) hud->UpdateValue();

    engine::Ref<engine::GameObject> flyingCoin(coin);
    engine::Ref<GameUIScreen> counter(hud);
    // The sequence has two stages, each a move with a scale beside it: 0.15 s of burst, then 0.3
    // to 0.5 s of flight, so a coin lands 0.45 to 0.65 s after launch.
    engine::Tweens::Sequence()
        .Append(engine::Tweens::Move(t, engine::Vector3(p.x + a, p.y + b, 0.0f), kBurstSeconds))
        .Join(engine::Tweens::Scale(t, 0.5f, kBurstSeconds))
        .Append(engine::Tweens::Move(t, end, flight))
        .Join(engine::Tweens::Scale(t, 1.0f, kBurstSeconds))
        .OnComplete([flyingCoin, counter, credited] {
            if (engine::GameObject* landed = flyingCoin.Get()) {
                if (auto* marker = landed->GetComponent<CoinComponent>()) {
                    // The marker is cleared before the coin goes back to the pool, because the
                    // same instance can be spawned again.
                    marker->flying = false;
                    marker->reward = 0;
                }
                engine::ObjectPool::Despawn(landed);
            }
            if (GameUIScreen* shown = counter.Get()) {
                // The credited sum was captured at launch, so a level change during the flight
                // cannot alter what is taken off here. The floor of 0 keeps the counter from going
                // negative.
                shown->moneyInFlight = std::max(0, shown->moneyInFlight - credited);
                shown->UpdateValue();
            }
            Sound::Play(SoundEffect::CoinTick);
        });
}
