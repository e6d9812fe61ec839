/*
 * Loads the sound and haptics flags once at construction and writes each back when it is flipped.
 * Without a store the flags stay on at first and still flip, but only in memory.
 */
#include "ui/SettingsData.h"

#include "engine/Engine.h"
#include "engine/storage/SettingsStore.h"
#include "services/Sound.h"

namespace {
engine::SettingsStore* CurrentStore() {
    engine::Engine* current = engine::Engine::CurrentOrNull();
    return current ? current->Settings() : nullptr;
}
}  // namespace

SettingsData::SettingsData() : SettingsData(CurrentStore()) {}

SettingsData::SettingsData(engine::SettingsStore* settings) : store(settings) {
    if (!store) return;
    // Only 1 counts as on; any other stored number reads as off.
    SoundState = store->GetInt(_soundKey, 1) == 1;
    HapticState = store->GetInt(_hapticKey, 1) == 1;
}

void SettingsData::SwitchSound() {
    SoundState = !SoundState;
    if (store) store->SetInt(_soundKey, SoundState ? 1 : 0);
    Sound::SetEnabled(SoundState);
}

void SettingsData::SwitchHaptic() {
    // Unlike the sound switch, this one only stores the choice and applies nothing to the device.
    HapticState = !HapticState;
    if (store) store->SetInt(_hapticKey, HapticState ? 1 : 0);
}
