#pragma once

// VERDANT_ASSERT(condition, message): a check of a programming error (never
// of bad input, which gets a named error instead). Debug builds stop at a
// failed check, printing the message, the condition and where it is; NDEBUG
// builds neither evaluate nor check the condition.

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace engine::detail

#ifdef NDEBUG
#define VERDANT_ASSERT(condition, message) ((void)sizeof(!(condition)))
#else
#define VERDANT_ASSERT(condition, message) \
    ((condition) ? (void)0 : ::engine::detail::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
