#pragma once

// A value, or a message saying why there is none: what a call that can fail
// hands back (devices, windows, fonts, shaders, the data folder, the store).

#include <optional>
#include <string>
#include <utility>

#include "engine/Assert.h"

namespace engine {

template <class T>
class [[nodiscard]] Result {
public:
    static Result Ok(T value) { return Result(std::move(value), {}); }
    // An empty message still fails; it reads as "unknown error".
    static Result Fail(std::string error) {
        return Result(std::nullopt, error.empty() ? std::string("unknown error") : std::move(error));
    }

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
    // Empty on success.
    [[nodiscard]] const std::string& Error() const { return error_; }

private:
    Result(std::optional<T> value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
    std::optional<T> value_;
    std::string error_;
};

}  // namespace engine
