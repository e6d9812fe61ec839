/*
 * Registers the base's three data references as fields, which lets InjectionsInstaller fill them.
 */
#include "framework/GameSystem.h"

#include "engine/types/FieldReaders.h"

VERDANT_DEFINE(GameSystem) {
    type.Field("player", &GameSystem::player).Field("config", &GameSystem::config).Field("game", &GameSystem::game);
}
