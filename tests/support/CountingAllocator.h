#pragma once

// Counts heap allocations: those of the current thread while a CountingScope
// is alive (for tests), and every one of the process (ProcessCount, for the
// benchmarks, which report allocations per iteration). The allocation hook
// is in CountingAllocator.cpp, part of the test and benchmark executables.
//
// What is counted is every call to the C heap (malloc, calloc, realloc and
// the aligned forms), and so operator new, from our code and from the
// libraries (SQLite, Bullet ...). Under AddressSanitizer the count comes
// from the sanitizer's allocation hook, which sees the same (operator new
// stays the sanitizer's, with its new/delete mismatch checks); elsewhere the
// C heap's public functions are replaced by counting ones that call the C
// library's own.

#include <atomic>
#include <cstdint>

namespace verdant::test::alloc {

inline std::atomic<uint64_t> processAllocations{0};
inline thread_local bool counting = false;
inline thread_local uint64_t allocations = 0;

// Counts allocations of this thread for its lifetime.
class CountingScope {
public:
    CountingScope() : before(allocations) { counting = true; }
    ~CountingScope() { counting = false; }
    CountingScope(const CountingScope&) = delete;
    CountingScope& operator=(const CountingScope&) = delete;

    uint64_t Count() const { return allocations - before; }

private:
    uint64_t before;
};

inline void Note() {
    processAllocations.fetch_add(1, std::memory_order_relaxed);
    if (counting) ++allocations;
}

// Every allocation of the process so far, from any thread.
inline uint64_t ProcessCount() { return processAllocations.load(std::memory_order_relaxed); }

}  // namespace verdant::test::alloc

namespace verdant::test {
using alloc::CountingScope;
}  // namespace verdant::test
