/*
 * Hands a failed check to the installed hook, which may return false to let the caller go on; with
 * no hook, or one returning true, the failure is printed and the program aborts.
 */
#include "engine/core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
std::atomic<AssertHook> hook{nullptr};
}  // namespace

AssertHook SetAssertHook(AssertHook next) { return hook.exchange(next); }

}  // namespace engine

namespace engine::detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    const AssertFailure failure{condition, message, file, line};
    if (AssertHook current = hook.load(); current != nullptr && !current(failure)) return;
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
