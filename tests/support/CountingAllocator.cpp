/*
 * Feeds the allocation counters by running Note() whenever heap memory is requested. In an
 * AddressSanitizer build the sanitizer's hook does this; otherwise the heap functions defined here
 * call Note() and pass the request on to the C library's internal entry points. Releases are not
 * counted on either path, so the totals say nothing about live memory.
 */
#include "support/CountingAllocator.h"

#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace verdant::test::alloc {
namespace {
void OnMalloc(const volatile void*, std::size_t) { Note(); }
void OnFree(const volatile void*) {}
// Installed before main() runs.
[[maybe_unused]] const int installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace
}  // namespace verdant::test::alloc

#else

using verdant::test::alloc::Note;

// The C library's allocator under its internal names; the functions below
// take the public names for the whole executable.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
    Note();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Note();
    return __libc_calloc(count, size);
}
// A resize counts as one allocation even when the block could grow or shrink in place.
void* realloc(void* p, std::size_t size) {
    Note();
    return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) {
    Note();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Note();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    // A request refused here is not counted. With 8-byte pointers an alignment of 24 passes the
    // first test but fails the second, as 24 & 23 is 16.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Note();
    void* p = __libc_memalign(alignment, size);
    // The failed attempt has already been counted, and *out keeps its old value.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) {
    Note();
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) {
    Note();
    return __libc_pvalloc(size);
}
}

#endif
