#pragma once

// Counts heap allocations made by the current thread while counting is on,
// for tests (verdant_bench has its own counter, bench/AllocationCounter.h).
// The allocation hook is in CountingAllocator.cpp, part of the test
// executable; any test may include this header. Threads and code outside a
// CountingScope are not counted, so the rest of the executable is not
// affected.
//
// What is counted is every call to the C heap (malloc, calloc, realloc and
// the aligned forms), and so operator new, from our code and from the
// libraries (SQLite, Bullet ...). Under AddressSanitizer the count comes
// from the sanitizer's allocation hook, which sees the same (operator new
// stays the sanitizer's, with its new/delete mismatch checks); elsewhere the
// C heap's public functions are replaced by counting ones that call the C
// library's own.

#include <cstdint>

namespace verdant::test::alloc {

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
    if (counting) ++allocations;
}

}  // namespace verdant::test::alloc

namespace verdant::test {
using alloc::CountingScope;
}  // namespace verdant::test
