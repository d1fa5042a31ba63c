#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> Count{0};
}  // namespace

long alloc_count::Allocations() { return Count.load(std::memory_order_relaxed); }

// Kept out of line so that no caller sees the malloc inside and pairs it with a delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  Count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
