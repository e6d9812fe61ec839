#pragma once

#include <cstdint>

// The game states a scene can declare. The gaps between values are part of
// the type: saved data and scene files may carry the numbers.
enum class GameStateID : int32_t {
    Loading = 0,
    Menu = 1,
    Game = 2,
    Pause = 3,
    Result = 10,
    Shop = 20,
    Settings = 30,
};
