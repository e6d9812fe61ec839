#pragma once

#include <cstdint>

// Counts every global operator new of the benchmark executable, so a
// benchmark can report how many allocations one iteration makes.
namespace bench {

std::uint64_t AllocationCount();

}  // namespace bench
