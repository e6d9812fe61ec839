#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

// A recording of every generated effect, one after another with a pause
// between, then a burst of coins landing together as the mixer plays it
// (pitches varied as in play), mixed offline by the game's own mixer.
std::vector<float> RecordAllEffects(int sampleRate);

// The largest absolute sample.
float PeakLevel(const std::vector<float>& samples);

// Writes mono 16-bit PCM.
engine::Result<void> WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate);
