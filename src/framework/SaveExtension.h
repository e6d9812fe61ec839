#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/storage/SettingsStore.h"
#include "framework/SavedText.h"

// Saving and loading a record under a key of the stored-settings store, as
// the Base64 text of its binary form (see SavedText and SaveCodec).
class SaveExtension {
public:
    // Replaces whatever the key held with the record's text.
    template <class T>
    static void Save(engine::SettingsStore& store, const T& value, std::string_view key) {
        // The store copies the text into the value it holds, reusing that
        // string's capacity.
        thread_local SavedText::Encoder encoder;
        store.SetString(key, encoder.Encode(value));
    }

    // The record stored under `key`, or `defaultValue` when the key is absent.
    // A stored value that cannot be read (not text, not Base64, not a record
    // of this type, a value of a type the store does not read, or one that
    // failed the store's checksum) is copied to a backup key, BackupKey(),
    // so the next save cannot destroy it, unless a backup of the same value
    // is there already; one error line names both keys and the problem.
    // Then the last good copy, LastGoodKey(), is read in its place (it is
    // refreshed from every record read well, so one damaged write costs at
    // most the play since the game last started), also when `key` is absent
    // while the copy is there; `defaultValue` only when that fails too.
    template <class T>
    static std::shared_ptr<T> Load(engine::SettingsStore& store, std::string_view key,
                                   std::shared_ptr<T> defaultValue) {
        const std::string copyKey = LastGoodKey(key);
        const bool held = store.HasKey(key) || store.DescribeUnread(key);
        if (!held && !store.HasKey(copyKey)) return defaultValue;
        std::string problem = "it is missing";
        if (held) {
            if (engine::Result<std::string> text = ReadText(store, key)) {
                auto loaded = std::make_shared<T>();
                auto decoded = SavedText::Decode(text.Value(), *loaded);
                if (decoded) {
                    if (!store.SameValue(key, copyKey)) store.CopyValue(key, copyKey);
                    return loaded;
                }
                problem = decoded.Message();
            } else {
                problem = text.Message();
            }
        }
        const std::string kept = held ? KeepAside(store, key) : std::string();
        std::string copyProblem;
        if (engine::Result<std::string> text = ReadText(store, copyKey)) {
            auto loaded = std::make_shared<T>();
            auto decoded = SavedText::Decode(text.Value(), *loaded);
            if (decoded) {
                ReportUnreadable(key, problem, kept, "reading its last good copy, \"" + copyKey + "\", instead");
                return loaded;
            }
            copyProblem = decoded.Message();
        } else {
            copyProblem = text.Message();
        }
        ReportUnreadable(
            key, problem, kept,
            held ? "starting from the default"
                 : "its last good copy cannot be read either (" + copyProblem + "); starting from the default");
        return defaultValue;
    }

    // The same two on the current engine's store. Without an engine or a
    // store nothing is saved (logged) and Load answers `defaultValue`.
    template <class T>
    static void Save(const T& value, std::string_view key) {
        if (engine::SettingsStore* store = CurrentStore(key)) Save(*store, value, key);
    }
    // Save with an encoder the caller keeps (one that remembers what it
    // wrote, say: PlayerDataCodec::Encoder), on the current engine's store.
    template <class T, class Encoder>
    static void Save(const T& value, std::string_view key, Encoder& encoder) {
        if (engine::SettingsStore* store = CurrentStore(key)) store->SetString(key, encoder.Encode(value));
    }
    template <class T>
    static std::shared_ptr<T> Load(std::string_view key, std::shared_ptr<T> defaultValue) {
        engine::SettingsStore* store = CurrentStore(key);
        return store ? Load(*store, key, std::move(defaultValue)) : defaultValue;
    }

    // The backup key of an earlier start that holds what `key` holds now;
    // empty when there is none.
    [[nodiscard]] static std::string ExistingBackup(const engine::SettingsStore& store, std::string_view key);
    // "<key>.unreadable.<unix seconds>", with ".<n>" added when that key
    // already holds a different value.
    [[nodiscard]] static std::string BackupKey(const engine::SettingsStore& store, std::string_view key,
                                               int64_t unixSeconds);

    // "<key>.lastGood": the copy of the last record under `key` that read well.
    [[nodiscard]] static std::string LastGoodKey(std::string_view key) { return std::string(key) + ".lastGood"; }

    // The text under `key`; fails when it holds an integer, a value of a
    // type the store does not read, or one that failed the store's checksum.
    static engine::Result<std::string> ReadText(const engine::SettingsStore& store, std::string_view key);

    // Copies what `key` holds to BackupKey() (unless a backup of the same
    // value is there already) and logs one error line naming both keys and
    // `problem`; for a caller whose value could not be read.
    static void KeepUnreadable(engine::SettingsStore& store, std::string_view key, const std::string& problem);

private:
    static engine::SettingsStore* CurrentStore(std::string_view key);
    // Copies the value under `key` to a backup key unless one holds it
    // already; that key, and whether it was there before, as a phrase for
    // the log line.
    static std::string KeepAside(engine::SettingsStore& store, std::string_view key);
    static void ReportUnreadable(std::string_view key, const std::string& problem, const std::string& kept,
                                 const std::string& then);
};
