/*
 * Registers the raising methods of the event hub under their text names. Each forwards its
 * argument to the one event it belongs to; the event members themselves are not registered, so a
 * new event needs its method added here.
 */
#include "model/GameActions.h"

VERDANT_DEFINE(GameActions) {
    type.Method("Upgraded", &GameActions::Upgraded)
        .Method("PlayerInFactoryZone", &GameActions::PlayerInFactoryZone)
        .Method("PlayerInUpgradeZone", &GameActions::PlayerInUpgradeZone)
        .Method("PlayerInMapZone", &GameActions::PlayerInMapZone)
        .Method("AddMoney", &GameActions::AddMoney)
        .Method("CreateFlyingMoney", &GameActions::CreateFlyingMoney)
        .Method("GrassInteract", &GameActions::GrassInteract)
        .Method("FlowerCreate", &GameActions::FlowerCreate)
        .Method("LevelNeedChange", &GameActions::LevelNeedChange)
        .Method("LevelChanged", &GameActions::LevelChanged)
        .Method("StarGiven", &GameActions::StarGiven);
}
