/*
 * Keeps settings in memory and writes the changed ones to SQLite. Loaded rows enter through Take,
 * which sorts them into values_, for text and 32-bit integers, or unread_, for what the getters
 * cannot return; a key is in at most one of the two. Setters change these maps and put the key in
 * dirty_, and Commit writes the current state of the dirty keys in one transaction. CommitIfDue
 * limits how often that happens, while CommitNow commits at once and adds a checkpoint. If a
 * commit reports a damaged file, StartFreshAfterDamage reopens the store and writes back what
 * memory holds.
 */
#include "engine/storage/SettingsStore.h"

// The store's life once open: values in memory, and committing the changed
// ones in one transaction. (Opening, recovery and the write check are in
// SettingsStoreOpen.cpp.) Sections, in order:
//   lifetime      moving, closing, the prepared statements
//   reading       the rows as read, getters, the values of types it does not read
//   writing       setters, deleting, copying and comparing values
//   committing    the throttle, the one transaction, starting afresh after damage

#include "engine/log/Log.h"
#include "engine/storage/RowCheck.h"
#include "engine/storage/SqliteCalls.h"
#include "engine/storage/StoreFiles.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

namespace engine {

using sqlite::ErrorText;
using sqlite::StepDone;

namespace {

// The raw form of a value, for comparing a damaged row with a sound one.
std::pair<int, std::string> RawForm(const std::variant<std::string, int>& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return {SQLITE_TEXT, *text};
    }
    // Widened with its sign, to match the eight bytes ReadRow builds for a stored integer: -1
    // becomes eight 0xff bytes.
    return {SQLITE_INTEGER, rowcheck::IntegerBytes(static_cast<std::uint64_t>(std::int64_t{std::get<int>(value)}))};
}

}  // namespace

SettingsStore::SettingsStore(SettingsStore&& other) noexcept { MoveFrom(other); }

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
    if (this != &other) {
        // Commits and closes this store's own database before its handles are overwritten.
        Close();
        MoveFrom(other);
    }
    return *this;
}

// The statements must travel with the connection they were prepared on. Exchanging the handles for
// null leaves the source with no database, so its own Close neither commits nor closes anything.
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
    repaired_ = std::move(other.repaired_);
    dirty_ = std::move(other.dirty_);
    spareDirty_ = std::move(other.spareDirty_);
    clearAll_ = std::exchange(other.clearAll_, false);
    unsynced_ = std::exchange(other.unsynced_, false);
    lastCommitFailed_ = other.lastCommitFailed_;
    lastAttempt_ = other.lastAttempt_;
    commitCount_ = other.commitCount_;
    // A moved-from container is valid but its contents are unspecified, so these are emptied
    // explicitly.
    other.values_.clear();
    other.unread_.clear();
    other.dirty_.clear();
}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::Close() {
    // Also runs with nothing pending when earlier commits still lack a checkpoint.
    if (db_ != nullptr && (HasPendingChanges() || unsynced_)) {
        (void)CommitNow();
    }
    // Must precede the close: sqlite3_close_v2 keeps a connection alive as long as it has
    // unfinalized statements.
    FinalizeStatements();
    // Tested again because the commit above can lose the database: StartFreshAfterDamage leaves
    // db_ null when reopening fails.
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SettingsStore::FinalizeStatements() {
    for (sqlite3_stmt* statement : {begin_, commit_, rollback_, upsert_, erase_, eraseAll_}) {
        sqlite3_finalize(statement);  // null is a no-op
    }
    // Nulled so that a later call, such as Close after StartFreshAfterDamage, does not finalize
    // them twice.
    begin_ = commit_ = rollback_ = upsert_ = erase_ = eraseAll_ = nullptr;
}

// Files one loaded row under its key and drops what either map held for it, so the later of two
// rows with the same key wins. It leaves dirty_ alone, so loading by itself schedules no write.
void SettingsStore::Take(rowcheck::StoredRow&& row, bool damaged) {
    if (const auto old = values_.find(row.key); old != values_.end()) {
        values_.erase(old);
    }
    ForgetUnread(row.key);
    if (!damaged && row.type == SQLITE_TEXT) {
        values_.emplace(std::move(row.key), std::move(row.bytes));
        return;
    }
    // IntegerOf reads up to eight bytes whatever the type, so the result has meaning just for an
    // integer row; the type is tested before it is used.
    const std::int64_t integer = rowcheck::IntegerOf(row);
    // The range test keeps the cast exact: 2147483647 becomes an int, while 2147483648 goes to
    // unread_ with its full 64-bit value.
    if (!damaged && row.type == SQLITE_INTEGER && integer >= std::numeric_limits<int>::min() &&
        integer <= std::numeric_limits<int>::max()) {
        values_.emplace(std::move(row.key), static_cast<int>(integer));
        return;
    }
    // Damaged rows of any type also get this far, but are not logged here.
    if (!damaged) {
        Log::Error("settings database {}: key '{}' holds {} value{}, which is not read; it is kept as it is",
                   path_.string(), row.key, sqlite::TypeName(row.type),
                   row.type == SQLITE_INTEGER ? " beyond 32 bits" : "");
    }
    Unread unread;
    unread.type = row.type;
    if (row.type == SQLITE_INTEGER) {
        unread.integer = integer;
    } else if (row.type == SQLITE_FLOAT) {
        unread.real = rowcheck::RealOf(row);
    } else if (row.type == SQLITE_BLOB || row.type == SQLITE_TEXT) {
        unread.bytes = std::move(row.bytes);
    }
    if (damaged) {
        // Keeps the checksum that did not match, so that Commit writes it back unchanged. Without
        // one, -1 stands in, which no CRC equals, since those run from 0 to 4294967295.
        unread.damagedChecksum = row.checksum.value_or(-1);
    }
    unread_.insert_or_assign(std::move(row.key), std::move(unread));
}

// An undamaged value of an unread type is in unread_ too, but has no damagedChecksum and gives
// false.
bool SettingsStore::FailedCheck(std::string_view key) const {
    const auto it = unread_.find(key);
    return it != unread_.end() && it->second.damagedChecksum.has_value();
}

// Looks in values_ alone, so a key whose value is damaged or of an unread type counts as absent
// here.
bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Nothing is converted: a key that holds an integer gives the default, just as a missing one does.
std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* text = std::get_if<std::string>(&it->second)) {
            return *text;
        }
    }
    return std::string(defaultValue);
}

// A text is not parsed: a key holding the text 12 gives the default.
int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* number = std::get_if<int>(&it->second)) {
            return *number;
        }
    }
    return defaultValue;
}

// Records a key for the next commit; marking it again adds nothing. Set nodes that Commit took out
// of dirty_ are filled with the new key and inserted again, which avoids allocating a node for
// each change.
void SettingsStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) {
        if (spareDirty_.empty()) {
            dirty_.emplace(key);
            return;
        }
        KeySet::node_type entry = std::move(spareDirty_.back());
        spareDirty_.pop_back();
        // A key may be changed while its node is outside the set, and assigning can reuse the
        // string's old capacity.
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
    // If an unread value is dropped here, values_ has no entry for the key, so the code below
    // inserts one and marks the key dirty.
    ForgetUnread(key);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (auto* text = std::get_if<std::string>(&it->second)) {
        // Setting the text it already has does not mark the key, so it causes no write.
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
        // An equal number leaves the key unmarked. A text under this key goes to the branch below
        // and is replaced by the integer.
        return;
    } else {
        it->second = value;
    }
    MarkDirty(key);
}

// Leaves the key in neither map but in dirty_, which Commit takes as an order to erase its row.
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
    // Earlier marks no longer matter, because clearAll_ makes Commit run eraseAll_ first. Keys set
    // after this call are marked anew and written after it in the same transaction.
    dirty_.clear();
    clearAll_ = true;
}

// Gives nullopt for a key with a readable value as well as for an unknown one.
std::optional<std::string> SettingsStore::DescribeUnread(std::string_view key) const {
    const auto it = unread_.find(key);
    if (it == unread_.end()) {
        return std::nullopt;
    }
    const Unread& value = it->second;
    if (value.damagedChecksum) {
        const char* what = value.type == SQLITE_TEXT    ? "a text"
                           : value.type == SQLITE_BLOB  ? "a blob"
                           : value.type == SQLITE_FLOAT ? "a real"
                                                        : "a value";
        // A size is given just for texts and blobs, since Take fills bytes for no other type.
        return value.type == SQLITE_TEXT || value.type == SQLITE_BLOB
                   ? fmt::format("a damaged value ({} of {} bytes that fails its checksum)", what, value.bytes.size())
                   : fmt::format("a damaged value ({} that fails its checksum)", what);
    }
    switch (value.type) {
        case SQLITE_INTEGER:
            return fmt::format("the integer {}, beyond 32 bits", value.integer);
        case SQLITE_FLOAT:
            return fmt::format("the real {}", value.real);
        case SQLITE_BLOB:
            return fmt::format("a blob of {} byte{}", value.bytes.size(), value.bytes.size() == 1 ? "" : "s");
        // Take puts undamaged text in values_, so it does not arrive here.
        default:
            return "a null";
    }
}

// Copies what the key holds, whether or not the getters can return it. Returns false, leaving the
// target unchanged, when the source is in neither map.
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
    if (copy.damagedChecksum && copy.type == SQLITE_TEXT) {
        SetString(to, copy.bytes);  // kept as found, under a key of its own
        return true;
    }
    // The kept checksum belongs to the old key, which Checksum covers along with the value;
    // without it, Commit computes one for the new key.
    copy.damagedChecksum.reset();
    // Commit looks in values_ first, so an old entry left there would be written instead of the
    // copy.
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
    if (valueA != values_.end() && valueB != values_.end()) {
        // Variants holding different types are unequal, so the text 5 is not the integer 5.
        return valueA->second == valueB->second;
    }
    const auto unreadA = unread_.find(a);
    const auto unreadB = unread_.find(b);
    if (unreadA != unread_.end() && unreadB != unread_.end()) {
        const Unread& x = unreadA->second;
        const Unread& y = unreadB->second;
        // NaN is not equal to itself, so two NaN reals are recognized by that and count as the
        // same. Whether either value is damaged plays no part.
        return x.type == y.type && x.integer == y.integer && x.bytes == y.bytes &&
               (x.real == y.real || (x.real != x.real && y.real != y.real));
    }
    // A damaged text kept aside reads as a sound text under its new key.
    const auto damagedText = [this](auto unread) {
        return unread != unread_.end() && unread->second.damagedChecksum && unread->second.type == SQLITE_TEXT;
    };
    // This is the state after CopyValue copies a damaged text: the original is in unread_ and the
    // copy in values_. An integer cannot match, because RawForm gives it another type.
    if (valueA != values_.end() && damagedText(unreadB)) {
        return RawForm(valueA->second) == std::pair<int, std::string>(SQLITE_TEXT, unreadB->second.bytes);
    }
    if (valueB != values_.end() && damagedText(unreadA)) {
        return RawForm(valueB->second) == std::pair<int, std::string>(SQLITE_TEXT, unreadA->second.bytes);
    }
    // Two absent keys end here too, so they do not count as the same value.
    return false;
}

std::vector<std::string> SettingsStore::KeysStartingWith(std::string_view prefix) const {
    std::vector<std::string> keys;
    // Keys with a common prefix are adjacent in sorted order, so the walk starts at the first
    // possible key and stops at the first mismatch: for ab it takes ab and abc and stops at b. An
    // empty prefix takes every key.
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it) {
        keys.push_back(it->first);
    }
    for (auto it = unread_.lower_bound(prefix); it != unread_.end() && it->first.starts_with(prefix); ++it) {
        keys.push_back(it->first);
    }
    // Each walk is sorted by itself; this merges them. No key appears twice, since none is in both
    // maps.
    std::sort(keys.begin(), keys.end());
    return keys;
}

bool SettingsStore::CommitIfDue(double nowSeconds) {
    if (!HasPendingChanges()) {
        return false;
    }
    // Counts from the last attempt, even a failed one, so a failing commit is not retried every
    // frame. With an interval of 5, an attempt at 100 holds back a call at 103 and lets one at 105
    // through. A time before the last attempt counts as due, so a clock that starts over cannot
    // block commits.
    if (lastAttempt_ && nowSeconds >= *lastAttempt_ && nowSeconds - *lastAttempt_ < CommitInterval) {
        return false;
    }
    // CommitNow does not set this, so a forced commit does not put off the next timed one.
    lastAttempt_ = nowSeconds;
    return Commit();
}

// The checkpoint also covers earlier commits made through CommitIfDue. False means that the commit
// failed; a failed checkpoint is logged, leaves unsynced_ set for the next call to try again, and
// still returns true.
bool SettingsStore::CommitNow() {
    if (HasPendingChanges() && !Commit()) {
        return false;
    }
    if (unsynced_ && db_ != nullptr) {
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

// Runs begin_, then eraseAll_ if wanted, then one statement for each dirty key, then commit_. The
// first failure skips the remaining steps. The pending state is cleared only on success, so a
// failed commit can be repeated whole.
bool SettingsStore::Commit() {
    if (db_ == nullptr) {
        return false;  // lost to damage that could not be set aside (logged)
    }
    // Views a string in dirty_, whose entries stay until the commit has succeeded, so the messages
    // below can still use it. Empty means that the failure was not at a key.
    std::string_view failedKey;
    Result<void> step = StepDone(begin_);
    if (step && clearAll_) {
        step = StepDone(eraseAll_);
    }
    for (auto keyIt = dirty_.begin(); step && keyIt != dirty_.end(); ++keyIt) {
        const std::string& key = *keyIt;
        const auto it = values_.find(key);
        const auto unread = it == values_.end() ? unread_.find(key) : unread_.end();
        const bool holds = it != values_.end() || unread != unread_.end();
        // A dirty key in neither map was deleted in memory, so erase_ runs with just the key
        // bound.
        sqlite3_stmt* statement = holds ? upsert_ : erase_;
        // SQLITE_STATIC: the strings outlive the step.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (it != values_.end()) {
            if (const auto* text = std::get_if<std::string>(&it->second)) {
                sqlite3_bind_text64(statement, 2, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
                sqlite3_bind_int64(statement, 3, rowcheck::Checksum(key, SQLITE_TEXT, *text));
            } else {
                const int number = std::get<int>(it->second);
                sqlite3_bind_int(statement, 2, number);
                // Widened to 64 bits because ReadRow gets the integer back in that form and checks
                // those eight bytes.
                const std::string bytes = rowcheck::IntegerBytes(static_cast<std::uint64_t>(std::int64_t{number}));
                sqlite3_bind_int64(statement, 3, rowcheck::Checksum(key, SQLITE_INTEGER, bytes));
            }
        } else if (unread != unread_.end()) {
            const Unread& value = unread->second;
            // Declared outside the branches because raw may view it when the checksum is computed.
            std::string bytes;
            if (value.type == SQLITE_INTEGER) {
                sqlite3_bind_int64(statement, 2, value.integer);
                bytes = rowcheck::IntegerBytes(static_cast<std::uint64_t>(value.integer));
            } else if (value.type == SQLITE_FLOAT) {
                sqlite3_bind_double(statement, 2, value.real);
                // The checksum covers the real's exact bit pattern, the same form that ReadRow
                // builds.
                bytes = rowcheck::IntegerBytes(std::bit_cast<std::uint64_t>(value.real));
            } else if (value.type == SQLITE_BLOB) {
                sqlite3_bind_blob64(statement, 2, value.bytes.data(), value.bytes.size(), SQLITE_STATIC);
            } else if (value.type == SQLITE_TEXT) {
                sqlite3_bind_text64(statement, 2, value.bytes.data(), value.bytes.size(), SQLITE_STATIC, SQLITE_UTF8);
            } else {
                sqlite3_bind_null(statement, 2);
            }
            // Texts and blobs are summed over their own bytes, integers and reals over the eight
            // built above, a null over none.
            const std::string_view raw =
                value.type == SQLITE_BLOB || value.type == SQLITE_TEXT ? std::string_view(value.bytes) : bytes;
            // A damaged row keeps failing its check wherever it is written.
            sqlite3_bind_int64(statement, 3, value.damagedChecksum.value_or(rowcheck::Checksum(key, value.type, raw)));
        }
        step = StepDone(statement);
        if (!step) {
            failedKey = key;
        }
    }
    if (step) {
        step = StepDone(commit_);
    }
    if (!step) {
        const std::string error = step.Message();
        // The low byte is the primary result code, so extended codes for corruption match too. It
        // is read before the rollback, which would replace it.
        const int code = sqlite3_errcode(db_) & 0xff;
        // Autocommit is off only inside a transaction. If begin_ failed or SQLite already rolled
        // back by itself, there is nothing to undo.
        if (sqlite3_get_autocommit(db_) == 0) {
            (void)StepDone(rollback_);  // nothing more to do if it fails too
        }
        // The flag prevents recursion: if the commit made by StartFreshAfterDamage also meets
        // damage, it fails normally instead of starting afresh again.
        if ((code == SQLITE_CORRUPT || code == SQLITE_NOTADB) && !startingFresh_) {
            return StartFreshAfterDamage(failedKey.empty() ? error : fmt::format("at key {}: {}", failedKey, error));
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
    // The nodes are moved, not freed, so that MarkDirty can reuse them along with their strings.
    while (!dirty_.empty()) {
        spareDirty_.push_back(dirty_.extract(dirty_.begin()));
    }
    clearAll_ = false;
    // Stays set until a checkpoint in CommitNow succeeds.
    unsynced_ = true;
    ++commitCount_;
    return true;
}

// Closes the database, moves its file aside, opens the path again, takes over the new connection
// and commits everything held in memory. The result is that of this last commit, which Commit
// passes on to its own caller.
bool SettingsStore::StartFreshAfterDamage(const std::string& cause) {
    // Closed without a checkpoint: the damaged file is kept as it is.
    FinalizeStatements();
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    const Result<std::filesystem::path> aside = storefiles::MoveAside(path_, "damaged");
    // Tried even when the move failed, in which case it opens the old file again.
    Result<SettingsStore, OpenError> fresh = OpenFile(path_);
    if (!fresh) {
        Log::Error(
            "settings database {}: it turned out damaged while the game ran ({}), and {}; nothing more can be "
            "saved until the game starts again",
            path_.string(), cause, aside ? fresh.Error().cause : aside.Message());
        // With db_ left null, later commits return false at once, while getters and setters go on
        // working in memory.
        lastCommitFailed_ = true;
        return false;
    }
    SettingsStore& opened = fresh.Value();
    if (!aside) {
        // Not moved, so opened again as it is: no better than before.
        Log::Error("settings database {}: it turned out damaged while the game ran ({}), and {}", path_.string(), cause,
                   aside.Message());
    } else {
        Log::Error(
            "settings database {}: it turned out damaged while the game ran ({}); it was moved to {} (with its -wal "
            "and -shm, if any) and the {} values held in memory were written to a fresh store",
            path_.string(), cause, aside.Value().string(), values_.size() + unread_.size());
    }
    // Taken out of the opened store so that its destructor finds a null db_ and does not close the
    // connection now used here. The values it loaded are left behind.
    db_ = std::exchange(opened.db_, nullptr);
    begin_ = std::exchange(opened.begin_, nullptr);
    commit_ = std::exchange(opened.commit_, nullptr);
    rollback_ = std::exchange(opened.rollback_, nullptr);
    upsert_ = std::exchange(opened.upsert_, nullptr);
    erase_ = std::exchange(opened.erase_, nullptr);
    eraseAll_ = std::exchange(opened.eraseAll_, nullptr);
    // What the fresh file holds (nothing, or what was there again) gives
    // way to what is held here.
    clearAll_ = true;
    // Marks every key, not just the changed ones, because the fresh file may lack values committed
    // earlier.
    for (const auto& entry : values_) {
        MarkDirty(entry.first);
    }
    for (const auto& entry : unread_) {
        MarkDirty(entry.first);
    }
    // Set for this one commit, so damage found later can start afresh again.
    startingFresh_ = true;
    const bool committed = Commit();
    startingFresh_ = false;
    return committed;
}

}  // namespace engine
