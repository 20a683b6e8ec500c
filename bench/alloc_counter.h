#pragma once

#include <cstddef>

// Heap allocations made by the whole process so far, so a benchmark can show that a steady
// per-frame pass makes none.
std::size_t bench_allocation_count();
