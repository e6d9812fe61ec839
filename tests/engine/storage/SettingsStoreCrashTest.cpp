#include "engine/storage/SettingsStore.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using verdant::test::ScratchDir;

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr int intKeys = 6;
constexpr int textKeys = 3;

std::string IntKey(int i) { return "counter." + std::to_string(i); }
std::string TextKey(int i) { return "text." + std::to_string(i); }

// Text of varying length so that transactions span several pages.
std::string TextValue(int counter, int key) {
    return std::to_string(counter) + "|" +
           std::string(static_cast<std::size_t>(200 + (counter * 37 + key * 911) % 3000), 'g');
}

// The child: writes the counter to every key in each transaction, forever,
// and reports each committed value on the pipe. Never returns.
[[noreturn]] void RunWriter(const fs::path& file, int reportFd) {
    ::alarm(30);  // in case the parent is gone
    auto opened = SettingsStore::Open(file);
    if (!opened) {
        ::_exit(3);
    }
    SettingsStore& store = opened.Value();
    int counter = store.GetInt(IntKey(0), 0);
    double clock = 0;
    for (;;) {
        ++counter;
        for (int k = 0; k < intKeys; ++k) {
            store.SetInt(IntKey(k), counter);
        }
        for (int k = 0; k < textKeys; ++k) {
            store.SetString(TextKey(k), TextValue(counter, k));
        }
        // Mostly frame-end commits, now and then the synced one of a focus loss.
        clock += SettingsStore::CommitInterval;
        const bool committed = counter % 16 == 0 ? store.CommitNow() : store.CommitIfDue(clock);
        if (!committed) {
            ::_exit(4);
        }
        const std::int32_t report = counter;
        if (::write(reportFd, &report, sizeof report) != sizeof report) {
            ::_exit(5);
        }
    }
}

struct Observed {
    std::string integrity;
    std::vector<std::string> ints;   // stored value of each int key, as text
    std::vector<std::string> texts;  // stored value of each text key
};

Observed Inspect(const fs::path& file) {
    Observed seen;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    auto query = [db](const char* sql, const std::string& key) {
        sqlite3_stmt* statement = nullptr;
        std::string out = "<none>";
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                out = text != nullptr ? text : "<null>";
            }
        }
        sqlite3_finalize(statement);
        return out;
    };
    seen.integrity = query("PRAGMA integrity_check", {});
    for (int k = 0; k < intKeys; ++k) {
        seen.ints.push_back(query("SELECT typeof(value) || ':' || value FROM settings WHERE key = ?1", IntKey(k)));
    }
    for (int k = 0; k < textKeys; ++k) {
        seen.texts.push_back(query("SELECT value FROM settings WHERE key = ?1", TextKey(k)));
    }
    sqlite3_close_v2(db);
    return seen;
}

// Reads the child's reports until the deadline; returns the last full one.
std::int32_t DrainReports(int fd, std::chrono::steady_clock::time_point deadline, std::int32_t last,
                          std::string& partial) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) {
            return last;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            return last;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return last;
        }
        partial.append(buffer, static_cast<std::size_t>(n));
        const std::size_t whole = partial.size() / sizeof(std::int32_t) * sizeof(std::int32_t);
        if (whole > 0) {
            std::memcpy(&last, partial.data() + whole - sizeof last, sizeof last);
            partial.erase(0, whole);
        }
    }
}

// Reads until the child's first full report (or the deadline); returns it,
// or `last` when none came.
std::int32_t DrainFirstReport(int fd, std::chrono::steady_clock::time_point deadline, std::int32_t last,
                              std::string& partial) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) {
            return last;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            return last;
        }
        char buffer[sizeof(std::int32_t)];
        const ssize_t n = ::read(fd, buffer, sizeof buffer - partial.size());
        if (n <= 0) {
            return last;
        }
        partial.append(buffer, static_cast<std::size_t>(n));
        if (partial.size() == sizeof(std::int32_t)) {
            std::memcpy(&last, partial.data(), sizeof last);
            partial.clear();
            return last;
        }
    }
}

// A writer killed with SIGKILL at random moments (during open, mid-commit,
// mid-checkpoint) always leaves a sound database holding one whole
// transaction: every key at the same counter, the last one reported committed
// or the one after it (committed, killed before it could report).
TEST(SettingsStoreCrashTest, KillAtAnyMomentLeavesTheLastCommit) {
    ScratchDir dir;
    const fs::path file = dir / SettingsStore::FileName;
    std::mt19937 delays(20240611);
    std::int32_t reported = 0;
    std::int32_t stored = 0;
    constexpr int kills = 15;

    for (int round = 0; round < kills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(file, fds[1]);
        }
        ::close(fds[1]);

        // The random delay counts from the writer's first report, not from
        // the fork: a loaded machine can take longer than the whole delay to
        // start a process and open the store, and then no round would kill it
        // while it writes. The wait before the first report is bounded too.
        const auto runFor = std::chrono::milliseconds(delays() % 150);
        std::string partial;
        const std::int32_t before = reported;
        reported =
            DrainFirstReport(fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(20), reported, partial);
        ASSERT_NE(reported, before) << "round " << round << ": the writer reported no commit within 20 s";
        reported = DrainReports(fds[0], std::chrono::steady_clock::now() + runFor, reported, partial);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, exit " << WEXITSTATUS(status);
        // What it wrote before it died.
        reported = DrainReports(fds[0], std::chrono::steady_clock::now() + std::chrono::seconds(5), reported, partial);
        ::close(fds[0]);

        const Observed seen = Inspect(file);
        ASSERT_EQ(seen.integrity, "ok") << "round " << round;
        if (seen.ints[0] == "<none>") {
            // Killed before its first commit ever.
            ASSERT_EQ(stored, 0);
            ASSERT_EQ(reported, 0);
            for (const std::string& value : seen.ints) {
                EXPECT_EQ(value, "<none>");
            }
            continue;
        }
        ASSERT_EQ(seen.ints[0].rfind("integer:", 0), 0u) << seen.ints[0];
        stored = std::stoi(seen.ints[0].substr(8));
        for (int k = 0; k < intKeys; ++k) {
            EXPECT_EQ(seen.ints[k], "integer:" + std::to_string(stored)) << "round " << round << " key " << k;
        }
        for (int k = 0; k < textKeys; ++k) {
            EXPECT_EQ(seen.texts[k], TextValue(stored, k)) << "round " << round << " key " << k;
        }
        ASSERT_GE(stored, reported) << "round " << round << ": a reported commit was lost";
        ASSERT_LE(stored, reported + 1) << "round " << round;
    }

    // The store opens cleanly on what is left, and every round's kill landed
    // after a commit of its own.
    auto opened = SettingsStore::Open(file);
    ASSERT_TRUE(opened) << opened.Message();
    EXPECT_EQ(opened.Value().GetInt(IntKey(intKeys - 1)), stored);
    EXPECT_EQ(opened.Value().GetString(TextKey(0)), TextValue(stored, 0));
    EXPECT_GE(stored, kills);
}

}  // namespace
}  // namespace engine
