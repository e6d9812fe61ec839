// What the test suites call that emscripten's C library lacks, for the
// browser build of the suites only. None of the tests that reach these run
// there (web/tests/left-out.txt): they fail with ENOSYS if one ever does.
#include <errno.h>
#include <stddef.h>

// The allocation counter (tests/support/CountingAllocator.cpp) forwards to
// the C library's allocator under its internal names.
void* emscripten_builtin_memalign(size_t alignment, size_t size);
void* __libc_memalign(size_t alignment, size_t size) { return emscripten_builtin_memalign(alignment, size); }

// The read-only and full file system cases mount a tmpfs in a namespace.
int unshare(int flags) {
    (void)flags;
    errno = ENOSYS;
    return -1;
}

int mount(const char* source, const char* target, const char* type, unsigned long flags, const void* data) {
    (void)source, (void)target, (void)type, (void)flags, (void)data;
    errno = ENOSYS;
    return -1;
}
