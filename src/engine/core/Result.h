#pragma once

// A value, or why there is none: what a call that can fail hands back
// (devices, windows, fonts, shaders, the data folder, the store, data files,
// the command line).
//
// The reason is a message by default. A call whose callers act on the kind
// of failure, or need more than words, gives a struct instead; it has a
// Message() naming what is wrong. Result<void, E> is the outcome of a call
// that gives nothing back.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Assert.h"

namespace engine {

namespace detail {

template <class E>
E NonEmpty(E error) {
    if constexpr (std::is_same_v<E, std::string>) {
        // An empty message still fails; it reads as "unknown error".
        if (error.empty()) return std::string("unknown error");
    }
    return error;
}

template <class E>
std::string MessageOf(const E& error) {
    if constexpr (std::is_same_v<E, std::string>)
        return error;
    else
        return std::string(error.Message());
}

}  // namespace detail

template <class T, class E = std::string>
class [[nodiscard]] Result {
public:
    static Result Ok(T value) { return Result(std::move(value), E{}); }
    static Result Fail(E error) { return Result(std::nullopt, detail::NonEmpty(std::move(error))); }

    [[nodiscard]] bool IsOk() const { return value_.has_value(); }
    explicit operator bool() const { return IsOk(); }
    [[nodiscard]] T& Value() {
        VERDANT_ASSERT(IsOk(), "the value of a failed result");
        return *value_;
    }
    [[nodiscard]] const T& Value() const {
        VERDANT_ASSERT(IsOk(), "the value of a failed result");
        return *value_;
    }
    // Empty (a default E) on success.
    [[nodiscard]] const E& Error() const { return error_; }
    // What is wrong in words; empty on success.
    [[nodiscard]] std::string Message() const { return IsOk() ? std::string() : detail::MessageOf(error_); }

private:
    Result(std::optional<T> value, E error) : value_(std::move(value)), error_(std::move(error)) {}
    std::optional<T> value_;
    E error_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    static Result Ok() { return Result(std::nullopt); }
    static Result Fail(E error) { return Result(detail::NonEmpty(std::move(error))); }
    // The outcome of a call whose reason is a struct, in words.
    template <class E2>
    requires(std::is_same_v<E, std::string> && !std::is_same_v<E2, std::string>)
        Result(const Result<void, E2>& other)  // NOLINT(google-explicit-constructor): converts like a value
        : error_(other.IsOk() ? std::nullopt : std::optional<E>(other.Message())) {}

    [[nodiscard]] bool IsOk() const { return !error_.has_value(); }
    explicit operator bool() const { return IsOk(); }
    [[nodiscard]] const E& Error() const {
        VERDANT_ASSERT(!IsOk(), "the error of a result that succeeded");
        return *error_;
    }
    // What is wrong in words; empty on success.
    [[nodiscard]] std::string Message() const { return IsOk() ? std::string() : detail::MessageOf(*error_); }

private:
    explicit Result(std::optional<E> error) : error_(std::move(error)) {}
    std::optional<E> error_;
};

}  // namespace engine
