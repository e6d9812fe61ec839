#include "engine/storage/SettingsStore.h"

// The store's life once open: values in memory, and committing the changed
// ones in one transaction.

#include "engine/log/Log.h"
#include "engine/storage/SqliteCalls.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace engine {

using sqlite::ErrorText;
using sqlite::StepDone;

SettingsStore::SettingsStore(SettingsStore&& other) noexcept { MoveFrom(other); }

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
    if (this != &other) {
        Close();
        MoveFrom(other);
    }
    return *this;
}

void SettingsStore::MoveFrom(SettingsStore& other) noexcept {
    path_ = std::move(other.path_);
    db_ = std::exchange(other.db_, nullptr);
    begin_ = std::exchange(other.begin_, nullptr);
    commit_ = std::exchange(other.commit_, nullptr);
    rollback_ = std::exchange(other.rollback_, nullptr);
    upsert_ = std::exchange(other.upsert_, nullptr);
    erase_ = std::exchange(other.erase_, nullptr);
    eraseAll_ = std::exchange(other.eraseAll_, nullptr);
    values_ = std::move(other.values_);
    unread_ = std::move(other.unread_);
    dirty_ = std::move(other.dirty_);
    spareDirty_ = std::move(other.spareDirty_);
    clearAll_ = std::exchange(other.clearAll_, false);
    unsynced_ = std::exchange(other.unsynced_, false);
    lastCommitFailed_ = other.lastCommitFailed_;
    lastAttempt_ = other.lastAttempt_;
    commitCount_ = other.commitCount_;
    other.values_.clear();
    other.unread_.clear();
    other.dirty_.clear();
}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::Close() {
    if (db_ != nullptr && (HasPendingChanges() || unsynced_)) {
        (void)CommitNow();
    }
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, upsert_, erase_, eraseAll_}) {
        sqlite3_finalize(statement);  // null is a no-op
    }
    begin_ = commit_ = rollback_ = upsert_ = erase_ = eraseAll_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* text = std::get_if<std::string>(&it->second)) {
            return *text;
        }
    }
    return std::string(defaultValue);
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* number = std::get_if<int>(&it->second)) {
            return *number;
        }
    }
    return defaultValue;
}

void SettingsStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) {
        if (spareDirty_.empty()) {
            dirty_.emplace(key);
            return;
        }
        KeySet::node_type entry = std::move(spareDirty_.back());
        spareDirty_.pop_back();
        entry.value().assign(key);
        dirty_.insert(std::move(entry));
    }
}

void SettingsStore::ForgetUnread(std::string_view key) {
    if (const auto it = unread_.find(key); it != unread_.end()) {
        unread_.erase(it);
    }
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    ForgetUnread(key);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (auto* text = std::get_if<std::string>(&it->second)) {
        if (*text == value) {
            return;
        }
        // Reuses the old capacity; a value that outgrows it gets room to
        // double, so one saved again and again as it grows a little (the
        // player record) does not allocate each time.
        if (text->capacity() < value.size()) {
            text->reserve(2 * value.size());
        }
        text->assign(value);
    } else {
        it->second = std::string(value);
    }
    MarkDirty(key);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    ForgetUnread(key);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else if (const auto* number = std::get_if<int>(&it->second); number != nullptr && *number == value) {
        return;
    } else {
        it->second = value;
    }
    MarkDirty(key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
    ForgetUnread(key);
    // Also for a key absent here: it may hold a value this store does not read.
    MarkDirty(key);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    unread_.clear();
    dirty_.clear();
    clearAll_ = true;
}

std::optional<std::string> SettingsStore::DescribeUnread(std::string_view key) const {
    const auto it = unread_.find(key);
    if (it == unread_.end()) {
        return std::nullopt;
    }
    const Unread& value = it->second;
    switch (value.type) {
        case SQLITE_INTEGER:
            return fmt::format("the integer {}, beyond 32 bits", value.integer);
        case SQLITE_FLOAT:
            return fmt::format("the real {}", value.real);
        case SQLITE_BLOB:
            return fmt::format("a blob of {} byte{}", value.bytes.size(), value.bytes.size() == 1 ? "" : "s");
        default:
            return "a null";
    }
}

bool SettingsStore::CopyValue(std::string_view from, std::string_view to) {
    if (from == to) {
        return HasKey(from) || unread_.find(from) != unread_.end();
    }
    if (const auto it = values_.find(from); it != values_.end()) {
        if (const auto* text = std::get_if<std::string>(&it->second)) {
            SetString(to, *text);
        } else {
            SetInt(to, std::get<int>(it->second));
        }
        return true;
    }
    const auto it = unread_.find(from);
    if (it == unread_.end()) {
        return false;
    }
    Unread copy = it->second;
    if (const auto old = values_.find(to); old != values_.end()) {
        values_.erase(old);
    }
    unread_.insert_or_assign(std::string(to), std::move(copy));
    MarkDirty(to);
    return true;
}

bool SettingsStore::SameValue(std::string_view a, std::string_view b) const {
    const auto valueA = values_.find(a);
    const auto valueB = values_.find(b);
    if (valueA != values_.end() || valueB != values_.end()) {
        return valueA != values_.end() && valueB != values_.end() && valueA->second == valueB->second;
    }
    const auto unreadA = unread_.find(a);
    const auto unreadB = unread_.find(b);
    return unreadA != unread_.end() && unreadB != unread_.end() && unreadA->second == unreadB->second;
}

std::vector<std::string> SettingsStore::KeysStartingWith(std::string_view prefix) const {
    std::vector<std::string> keys;
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it) {
        keys.push_back(it->first);
    }
    for (auto it = unread_.lower_bound(prefix); it != unread_.end() && it->first.starts_with(prefix); ++it) {
        keys.push_back(it->first);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool SettingsStore::CommitIfDue(double nowSeconds) {
    if (!HasPendingChanges()) {
        return false;
    }
    if (lastAttempt_ && nowSeconds >= *lastAttempt_ && nowSeconds - *lastAttempt_ < CommitInterval) {
        return false;
    }
    lastAttempt_ = nowSeconds;
    return Commit();
}

bool SettingsStore::CommitNow() {
    if (HasPendingChanges() && !Commit()) {
        return false;
    }
    if (unsynced_) {
        // With synchronous=NORMAL the checkpoint syncs the log before copying
        // it and the database after, which makes every commit so far durable.
        const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            unsynced_ = false;
        } else {
            Log::Error("settings database {}: checkpoint failed: {}", path_.string(), ErrorText(db_));
        }
    }
    return true;
}

bool SettingsStore::Commit() {
    std::string_view failedKey;
    std::string error;
    bool ok = StepDone(begin_, error);
    if (ok && clearAll_) {
        ok = StepDone(eraseAll_, error);
    }
    for (auto keyIt = dirty_.begin(); ok && keyIt != dirty_.end(); ++keyIt) {
        const std::string& key = *keyIt;
        const auto it = values_.find(key);
        const auto unread = it == values_.end() ? unread_.find(key) : unread_.end();
        const bool holds = it != values_.end() || unread != unread_.end();
        sqlite3_stmt* statement = holds ? upsert_ : erase_;
        // SQLITE_STATIC: the strings outlive the step.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (it != values_.end()) {
            if (const auto* text = std::get_if<std::string>(&it->second)) {
                sqlite3_bind_text64(statement, 2, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else {
                sqlite3_bind_int(statement, 2, std::get<int>(it->second));
            }
        } else if (unread != unread_.end()) {
            const Unread& value = unread->second;
            if (value.type == SQLITE_INTEGER) {
                sqlite3_bind_int64(statement, 2, value.integer);
            } else if (value.type == SQLITE_FLOAT) {
                sqlite3_bind_double(statement, 2, value.real);
            } else if (value.type == SQLITE_BLOB) {
                sqlite3_bind_blob64(statement, 2, value.bytes.data(), value.bytes.size(), SQLITE_STATIC);
            } else {
                sqlite3_bind_null(statement, 2);
            }
        }
        ok = StepDone(statement, error);
        if (!ok) {
            failedKey = key;
        }
    }
    if (ok) {
        ok = StepDone(commit_, error);
    }
    if (!ok) {
        if (sqlite3_get_autocommit(db_) == 0) {
            std::string ignored;
            StepDone(rollback_, ignored);
        }
        // Logged once per run of failures; the changes stay pending and are
        // tried again at the next commit.
        if (!lastCommitFailed_) {
            Log::Error(
                "settings database {}: commit failed{}{}: {}; the changes stay in memory and will be tried "
                "again",
                path_.string(), failedKey.empty() ? "" : " at key ", failedKey, error);
        }
        lastCommitFailed_ = true;
        return false;
    }
    if (lastCommitFailed_) {
        Log::Info("settings database {}: commit works again", path_.string());
        lastCommitFailed_ = false;
    }
    while (!dirty_.empty()) {
        spareDirty_.push_back(dirty_.extract(dirty_.begin()));
    }
    clearAll_ = false;
    unsynced_ = true;
    ++commitCount_;
    return true;
}

}  // namespace engine
