#pragma once

#include "engine/TypeRegistry.h"

// The game event hub: the events systems, screens and tutorial steps use to
// tell each other what happened.
class GameActions : public engine::Object {
    VERDANT_OBJECT(GameActions, engine::Object)
};
