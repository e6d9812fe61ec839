/*
 * Holds the parts of saving and loading that don't depend on the record's type; the templates in
 * the header call them. ReadText sorts out values that are not usable text before any decoding is
 * tried. When a value can't be read, KeepAside must copy it before anything new is saved under the
 * key, and ReportUnreadable then logs what was kept and what is used instead.
 */
#include "framework/SaveExtension.h"

#include <chrono>

#include "engine/log/Log.h"

namespace {

bool HoldsInteger(const engine::SettingsStore& store, std::string_view key) {
    // GetInt answers its default for a text, but the stored number for an
    // integer whatever the default.
    return store.HasKey(key) && store.GetInt(key, 0) == store.GetInt(key, 1);
}

std::string BackupPrefix(std::string_view key) { return std::string(key) + ".unreadable."; }

}  // namespace

engine::Result<std::string> SaveExtension::ReadText(const engine::SettingsStore& store, std::string_view key) {
    using R = engine::Result<std::string>;
    if (HoldsInteger(store, key))
        return R::Fail("it holds the integer " + std::to_string(store.GetInt(key)) + ", not text");
    // Asked before the general unread case, whose message adds "not text": a damaged value gets a
    // message that makes no claim about its type.
    if (store.FailedCheck(key)) return R::Fail("it holds " + store.DescribeUnread(key).value_or("a damaged value"));
    if (const std::optional<std::string> unread = store.DescribeUnread(key)) {
        return R::Fail("it holds " + *unread + ", not text");
    }
    return R::Ok(store.GetString(key));
}

std::string SaveExtension::BackupKey(const engine::SettingsStore& store, std::string_view key, int64_t unixSeconds) {
    const std::string base = BackupPrefix(key) + std::to_string(unixSeconds);
    std::string candidate = base;
    // Stops at a free key or at one already holding this same value, which can be reused. The
    // number is added to `base`, not to the last candidate: "k.unreadable.100", then
    // "k.unreadable.100.1", then "k.unreadable.100.2".
    for (int n = 1; (store.HasKey(candidate) || store.DescribeUnread(candidate)) && !store.SameValue(candidate, key);
         ++n)
        candidate = base + "." + std::to_string(n);
    return candidate;
}

std::string SaveExtension::ExistingBackup(const engine::SettingsStore& store, std::string_view key) {
    // Searches by prefix because the earlier start's time, which is part of its backup key, isn't
    // known here.
    for (const std::string& candidate : store.KeysStartingWith(BackupPrefix(key)))
        if (store.SameValue(candidate, key)) return candidate;
    return {};
}

engine::SettingsStore* SaveExtension::CurrentStore(std::string_view key) {
    engine::Engine* current = engine::Engine::CurrentOrNull();
    engine::SettingsStore* store = current ? current->Settings() : nullptr;
    // Logged here once for every caller; they only have to skip their work on null.
    if (!store)
        engine::Log::Error("No stored-settings store is set on the engine: \"{}\" is neither read nor written", key);
    return store;
}

void SaveExtension::KeepUnreadable(engine::SettingsStore& store, std::string_view key, const std::string& problem) {
    ReportUnreadable(key, problem, KeepAside(store, key), "starting from the default");
}

std::string SaveExtension::KeepAside(engine::SettingsStore& store, std::string_view key) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Once per value: a start that finds the same unreadable value again
    // (nothing saved over it since) does not copy it again.
    if (const std::string earlier = ExistingBackup(store, key); !earlier.empty())
        return "It was kept under \"" + earlier + "\" before";
    const std::string backup = BackupKey(store, key, now);
    store.CopyValue(key, backup);
    return "It is kept under \"" + backup + "\"";
}

void SaveExtension::ReportUnreadable(std::string_view key, const std::string& problem, const std::string& kept,
                                     const std::string& then) {
    // `kept` is empty when the key held nothing to copy, and then its "; " is dropped as well.
    engine::Log::Error("The stored value under \"{}\" cannot be read: {}. {}{}.", key, problem,
                       kept.empty() ? std::string() : kept + "; ", then);
}
