#pragma once

#include <cstdint>
#include <string>

// What a run ended with, as one number: the player record (every field, as
// --dump-save shows it), the level in play and the vehicle's position
// rounded to a centimetre. Two runs that played the same end on the same
// hash; the rounding keeps a last-digit difference of the float arithmetic
// from telling them apart. 0 without a game scene.
uint64_t GameStateHash();

// The same as text, for a log line: "0123456789abcdef".
std::string GameStateHashText();
