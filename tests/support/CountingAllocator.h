#pragma once

// Counts heap allocations made by the current thread while counting is on,
// for tests (verdant_bench has its own counter, bench/AllocationCounter.h).
// Include this header in exactly ONE source file of an executable: it
// defines that executable's allocation hook. Threads and code outside a
// CountingScope are not counted, so the rest of the executable is not
// affected.
//
// Under AddressSanitizer the count comes from the sanitizer's allocation
// hook (operator new stays the sanitizer's, with its new/delete mismatch
// checks); elsewhere the global operator new and delete are replaced by
// malloc-based ones that count.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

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

#if defined(__SANITIZE_ADDRESS__)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                        void (*free_hook)(const volatile void*));

namespace verdant::test::alloc {
inline void OnMalloc(const volatile void*, size_t) { Note(); }
inline void OnFree(const volatile void*) {}
// Installed before main() runs.
[[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace verdant::test::alloc

#else

namespace verdant::test::alloc {

inline void* Allocate(std::size_t size) {
    Note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Note();
    void* p = nullptr;
    const std::size_t a = static_cast<std::size_t>(alignment) < sizeof(void*) ? sizeof(void*)
                                                                               : static_cast<std::size_t>(alignment);
    if (::posix_memalign(&p, a, size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}

}  // namespace verdant::test::alloc

void* operator new(std::size_t size) { return verdant::test::alloc::Allocate(size); }
void* operator new[](std::size_t size) { return verdant::test::alloc::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return verdant::test::alloc::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return verdant::test::alloc::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) { return verdant::test::alloc::AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return verdant::test::alloc::AllocateAligned(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return verdant::test::alloc::AllocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return verdant::test::alloc::AllocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#endif
