/*
 * Checks the result type that carries either a value or an error, with plain text, an error
 * struct, and no value at all. Success gives an empty message, and a failure has text even when it
 * was made from an empty string.
 */
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

// An error type of the caller's own; the result's Message returns what this Message builds.
struct Refusal {
    int code = 0;
    std::string text;
    std::string Message() const { return "refused: " + text; }
};

TEST(ResultTest, AValueIsHeldAndMovedOut) {
    auto made = Result<std::unique_ptr<int>>::Ok(std::make_unique<int>(7));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.Error().empty());
    EXPECT_TRUE(made.Message().empty());
    // A unique_ptr cannot be copied, so Value must give access to the held object itself.
    std::unique_ptr<int> taken = std::move(made.Value());
    EXPECT_EQ(*taken, 7);
}

TEST(ResultTest, AnEmptyMessageStillFails) {
    const auto failed = Result<int>::Fail("");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "unknown error");
    EXPECT_EQ(failed.Message(), "unknown error");
}

TEST(ResultTest, AnErrorStructKeepsItsFieldsAndGivesItsMessage) {
    const auto failed = Result<int, Refusal>::Fail(Refusal{3, "the lock is held"});
    EXPECT_FALSE(failed.IsOk());
    EXPECT_EQ(failed.Error().code, 3);
    EXPECT_EQ(failed.Message(), "refused: the lock is held");
    EXPECT_TRUE((Result<int, Refusal>::Ok(1).Message().empty()));
}

TEST(ResultTest, AResultWithoutAValueSucceedsOrSaysWhy) {
    const auto done = Result<void, Refusal>::Ok();
    EXPECT_TRUE(done);
    EXPECT_TRUE(done.Message().empty());

    auto outcome = Result<void>::Ok();
    // Assignment replaces success with failure, so one variable can collect an outcome.
    outcome = Result<void>::Fail("the file is gone");
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.Error(), "the file is gone");
    EXPECT_EQ(Result<void>::Fail("").Message(), "unknown error");
}

}  // namespace
}  // namespace engine
