#pragma once

#include <iosfwd>

#include "engine/storage/SettingsStore.h"

// `verdant --dump-save`: prints the stored player record as pretty JSON on
// `out` and returns 0; with no stored record says so on `out` and returns 0;
// with an unreadable one (also a value of a type the store does not read)
// names the problem on `err` and returns 1. Changes nothing in the store.
int DumpSave(const engine::SettingsStore& store, std::ostream& out, std::ostream& err);
