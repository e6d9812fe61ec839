#include "framework/SaveExtension.h"

#include <chrono>

#include "engine/Log.h"

namespace {

bool HoldsInteger(const engine::SettingsStore& store, std::string_view key) {
    // GetInt answers its default for a text, but the stored number for an
    // integer whatever the default.
    return store.HasKey(key) && store.GetInt(key, 0) == store.GetInt(key, 1);
}

bool SameValue(const engine::SettingsStore& store, std::string_view a, std::string_view b) {
    if (HoldsInteger(store, a) || HoldsInteger(store, b))
        return HoldsInteger(store, a) && HoldsInteger(store, b) && store.GetInt(a) == store.GetInt(b);
    return store.GetString(a) == store.GetString(b);
}

}  // namespace

std::optional<std::string> SaveExtension::ReadText(const engine::SettingsStore& store, std::string_view key,
                                                   std::string& problem) {
    if (HoldsInteger(store, key)) {
        problem = "it holds the integer " + std::to_string(store.GetInt(key)) + ", not text";
        return std::nullopt;
    }
    return store.GetString(key);
}

std::string SaveExtension::BackupKey(const engine::SettingsStore& store, std::string_view key, int64_t unixSeconds) {
    const std::string base = std::string(key) + ".unreadable." + std::to_string(unixSeconds);
    std::string candidate = base;
    for (int n = 1; store.HasKey(candidate) && !SameValue(store, candidate, key); ++n)
        candidate = base + "." + std::to_string(n);
    return candidate;
}

engine::SettingsStore* SaveExtension::CurrentStore(std::string_view key) {
    engine::Engine* current = engine::Engine::CurrentOrNull();
    engine::SettingsStore* store = current ? current->Settings() : nullptr;
    if (!store) engine::Log::Error("No stored-settings store is set on the engine: \"{}\" is neither read nor written", key);
    return store;
}

void SaveExtension::KeepUnreadable(engine::SettingsStore& store, std::string_view key, const std::string& problem) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string backup = BackupKey(store, key, now);
    if (HoldsInteger(store, key))
        store.SetInt(backup, store.GetInt(key));
    else
        store.SetString(backup, store.GetString(key));
    engine::Log::Error("The stored value under \"{}\" cannot be read: {}. It is kept under \"{}\"; starting from the default.",
                       key, problem, backup);
}
