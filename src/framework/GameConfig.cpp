/*
 * Defines the type description of GameConfig, which lists no fields.
 */
#include "framework/GameConfig.h"

VERDANT_DEFINE(GameConfig) {}
