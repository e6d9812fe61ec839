#include "engine/storage/SqliteMemory.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

// Every block starts with its header; the header's size keeps the C heap's
// 16-byte alignment for what follows.
struct Header {
    std::uint64_t usable;    // bytes after the header
    std::int32_t sizeClass;  // -1: straight from the C heap
    std::int32_t unused;
};
static_assert(sizeof(Header) == 16);

constexpr int kFirstPower = 5;  // 32 bytes
constexpr int kLastPower = 20;  // up to 1.75 MiB
constexpr int kClassCount = (kLastPower - kFirstPower + 1) * 4;

constexpr std::array<std::size_t, kClassCount> MakeClassSizes() {
    std::array<std::size_t, kClassCount> sizes{};
    for (int p = kFirstPower, i = 0; p <= kLastPower; ++p)
        for (int quarter = 4; quarter < 8; ++quarter)
            sizes[static_cast<std::size_t>(i++)] = (std::size_t{1} << p) / 4 * quarter;
    return sizes;
}
constexpr std::array<std::size_t, kClassCount> kClassSizes = MakeClassSizes();

// A freed block's first bytes after the header link it to the next one.
struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    std::mutex mutex;
    std::array<FreeBlock*, kClassCount> free{};
};

Heap& TheHeap() {
    // Never destroyed: SQLite may free blocks during static destruction.
    static Heap* heap = new Heap();
    return *heap;
}

// The class whose blocks hold `bytes` with their header, or -1.
int ClassFor(std::size_t bytes) {
    const std::size_t total = bytes + sizeof(Header);
    const auto* found = std::lower_bound(kClassSizes.begin(), kClassSizes.end(), total);
    return found == kClassSizes.end() ? -1 : static_cast<int>(found - kClassSizes.begin());
}

Header* HeaderOf(void* p) { return static_cast<Header*>(p) - 1; }

void* Allocate(int requested) {
    if (requested <= 0) return nullptr;
    const auto bytes = static_cast<std::size_t>(requested);
    const int sizeClass = ClassFor(bytes);
    Header* header = nullptr;
    if (sizeClass >= 0) {
        Heap& heap = TheHeap();
        std::lock_guard lock(heap.mutex);
        if (FreeBlock* reused = heap.free[static_cast<std::size_t>(sizeClass)]) {
            heap.free[static_cast<std::size_t>(sizeClass)] = reused->next;
            return reused;
        }
    }
    const std::size_t total =
        sizeClass >= 0 ? kClassSizes[static_cast<std::size_t>(sizeClass)] : bytes + sizeof(Header);
    header = static_cast<Header*>(std::malloc(total));
    if (!header) return nullptr;
    header->usable = total - sizeof(Header);
    header->sizeClass = sizeClass;
    header->unused = 0;
    return header + 1;
}

void Free(void* p) {
    if (!p) return;
    Header* header = HeaderOf(p);
    if (header->sizeClass < 0) {
        std::free(header);
        return;
    }
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    auto* block = static_cast<FreeBlock*>(p);
    block->next = heap.free[static_cast<std::size_t>(header->sizeClass)];
    heap.free[static_cast<std::size_t>(header->sizeClass)] = block;
}

int SizeOf(void* p) { return p ? static_cast<int>(HeaderOf(p)->usable) : 0; }

void* Reallocate(void* p, int requested) {
    if (!p) return Allocate(requested);
    if (requested <= 0) {
        Free(p);
        return nullptr;
    }
    const auto old = static_cast<std::size_t>(SizeOf(p));
    if (static_cast<std::size_t>(requested) <= old) return p;
    void* grown = Allocate(requested);
    if (!grown) return nullptr;
    std::memcpy(grown, p, old);
    Free(p);
    return grown;
}

int Roundup(int requested) {
    if (requested <= 0) return requested;
    const int sizeClass = ClassFor(static_cast<std::size_t>(requested));
    if (sizeClass < 0) return requested;
    return static_cast<int>(kClassSizes[static_cast<std::size_t>(sizeClass)] - sizeof(Header));
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

}  // namespace

bool InstallSqliteMemory() {
    static const bool installed = [] {
        static const sqlite3_mem_methods methods{&Allocate, &Free, &Reallocate, &SizeOf,
                                                 &Roundup,  &Init, &Shutdown,   nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

namespace {
// Before main, so that no use of SQLite anywhere in the process comes first.
[[maybe_unused]] const bool installedAtStart = InstallSqliteMemory();
}  // namespace

}  // namespace engine
