#pragma once
// Counts every allocation of the process, so that a benchmark can report its own. Include it
// in one file of a program: it replaces the global operator new.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace vs::bench {
inline std::size_t gAllocations = 0;
}  // namespace vs::bench

// GCC sees the free of a replaced operator new's memory as a mismatch; here it is the pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++vs::bench::gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
