// Counts every allocation through the global operator new of the program that links this file,
// so a test or a benchmark can show that a piece of code allocates nothing.
#pragma once

namespace alloc_count {

// Allocations made so far by any thread.
long Allocations();

}  // namespace alloc_count
