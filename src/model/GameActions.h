#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/scene/Transform.h"
#include "engine/types/TypeRegistry.h"
#include "model/EUpgrade.h"

class GrassPointComponent;

// The game event hub: how systems, screens and tutorial steps tell each other
// that something happened. Each raise calls the subscribers synchronously in
// subscription order and adds nothing of its own (no filtering, queueing or
// deduplication). Pointer arguments are valid for the duration of the raise.
class GameActions : public engine::Object {
    VERDANT_OBJECT(GameActions, engine::Object)

    GameActions() = default;

    // The upgrade kind just bought.
    engine::Event<EUpgrade> OnUpgraded;
    engine::Event<> OnPlayerInFactoryZone;
    engine::Event<> OnPlayerInUpgradeZone;
    engine::Event<> OnPlayerInMapZone;
    // Money to add.
    engine::Event<int32_t> OnAddMoney;
    // Where a coin starts: the transform of the laid point.
    engine::Event<engine::Transform*> OnCreateFlyingMoney;
    engine::Event<> OnGrassInteract;
    // The point to grow a flower on.
    engine::Event<GrassPointComponent*> OnFlowerCreate;
    engine::Event<> OnLevelNeedChange;
    engine::Event<> OnLevelChanged;
    // Index of the star just given (0, 1 or 2).
    engine::Event<int32_t> OnStarGiven;

    void Upgraded(EUpgrade type) { OnUpgraded.Raise(type); }
    void PlayerInFactoryZone() { OnPlayerInFactoryZone.Raise(); }
    void PlayerInUpgradeZone() { OnPlayerInUpgradeZone.Raise(); }
    void PlayerInMapZone() { OnPlayerInMapZone.Raise(); }
    void AddMoney(int32_t value) { OnAddMoney.Raise(value); }
    void CreateFlyingMoney(engine::Transform* spawnTransform) { OnCreateFlyingMoney.Raise(spawnTransform); }
    void GrassInteract() { OnGrassInteract.Raise(); }
    void FlowerCreate(GrassPointComponent* grassPointComponent) { OnFlowerCreate.Raise(grassPointComponent); }
    void LevelNeedChange() { OnLevelNeedChange.Raise(); }
    void LevelChanged() { OnLevelChanged.Raise(); }
    void StarGiven(int32_t starIndex) { OnStarGiven.Raise(starIndex); }
};
