#include "framework/GameSystem.h"

VERDANT_DEFINE(GameSystem) {
    type.Field("player", &GameSystem::player).Field("config", &GameSystem::config).Field("game", &GameSystem::game);
}
