#pragma once

#include "engine/types/TypeRegistry.h"
#include "model/GameActions.h"

class PlayerComponent;
class TutorialArrowComponent;
class FactoryComponent;
class UpgradeComponent;
class MapComponent;
class LevelComponent;
class GrassController;

// The runtime record of the running scene: created by Bootstrap at start-up,
// one per scene load, never saved and never copied. Every game system holds
// it as `game`; other code reads it through Bootstrap::Instance().
class GameData : public engine::Object {
    VERDANT_OBJECT(GameData, engine::Object)

    GameData() = default;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // The vehicle may be driven.
    bool canMove = true;
    // The vehicle is being driven in this physics step.
    bool isMovingNow = false;
    // Grass may be laid now (the vehicle carries at least one roll).
    bool canDraw = true;
    // Speed factor from the grass being laid; 1 means no slowdown.
    float complexityModifier = 1.0f;

    // Scene objects, none until their writer (the loading system, the
    // levels system) sets them. Non-owning.
    engine::Ref<PlayerComponent> playerComponent;
    engine::Ref<TutorialArrowComponent> tutorialArrowComponent;
    engine::Ref<FactoryComponent> factoryComponent;
    engine::Ref<UpgradeComponent> upgradeComponent;
    engine::Ref<MapComponent> mapComponent;
    engine::Ref<LevelComponent> levelComponent;
    engine::Ref<GrassController> grassController;

    // The game event hub, created with the record and never replaced.
    GameActions actions;
};
