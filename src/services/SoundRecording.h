#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A recording of every generated effect, one after another with a pause
// between, then a burst of coins landing together as the mixer plays it
// (pitches varied as in play), mixed offline by the game's own mixer.
std::vector<float> RecordAllEffects(int sampleRate);

// The largest absolute sample.
float PeakLevel(const std::vector<float>& samples);

// Writes mono 16-bit PCM. False with `error` set when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate, std::string& error);
