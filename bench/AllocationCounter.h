#pragma once

#include <cstdint>

// Counts every heap allocation of the benchmark process, so a benchmark can
// report how many one iteration makes: malloc, calloc, realloc and the
// aligned forms, and so operator new too, from our code and from every
// library (SQLite, Bullet, spdlog ...). Under AddressSanitizer the count
// comes from the sanitizer's allocation hook, which sees the same.
namespace bench {

std::uint64_t AllocationCount();

}  // namespace bench
