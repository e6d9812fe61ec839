/*
 * Defines the type description of GameDataDrawer, which adds no fields.
 */
#include "framework/GameDataDrawer.h"

VERDANT_DEFINE(GameDataDrawer) {}
