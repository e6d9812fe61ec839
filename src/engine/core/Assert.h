#pragma once

// VERDANT_ASSERT(condition, message): a check of a programming error (never
// of bad input, which gets a named error instead). A failed check goes to the
// assert hook, then stops the program, printing the message, the condition
// and where it is. The checks are on unless VERDANT_ASSERTS_OFF is defined,
// which only the Release player build does (CMake option VERDANT_ASSERTS);
// NDEBUG alone does not turn them off, so optimised test builds check too.
// With the checks off the condition is neither evaluated nor checked.

namespace engine {

struct AssertFailure {
    const char* condition;
    const char* message;
    const char* file;
    int line;
};

// Called for every failed check before the program stops. Returns true to
// stop (the default), false to go on: only tests that want to see a check
// fire go on.
using AssertHook = bool (*)(const AssertFailure& failure);

// Installs a hook (nullptr: the default, print and stop); returns the one before.
AssertHook SetAssertHook(AssertHook hook);

}  // namespace engine

namespace engine::detail {
void AssertFailed(const char* condition, const char* message, const char* file, int line);
}  // namespace engine::detail

#ifdef VERDANT_ASSERTS_OFF
#define VERDANT_ASSERT(condition, message) ((void)sizeof(!(condition)))
#else
#define VERDANT_ASSERT(condition, message) \
    ((condition) ? (void)0 : ::engine::detail::AssertFailed(#condition, message, __FILE__, __LINE__))
#endif
