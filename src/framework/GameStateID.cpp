/*
 * Pairs every GameStateID value with its text name, so a new enumerator needs a new entry here.
 */
#include "framework/GameStateID.h"

#include "engine/types/TypeRegistry.h"

VERDANT_ENUM_NAMES(GameStateID, {"Loading", GameStateID::Loading}, {"Menu", GameStateID::Menu},
                   {"Game", GameStateID::Game}, {"Pause", GameStateID::Pause}, {"Result", GameStateID::Result},
                   {"Shop", GameStateID::Shop}, {"Settings", GameStateID::Settings});
