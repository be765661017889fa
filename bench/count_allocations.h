#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/desktop/allocation_count.h"

namespace bench {

// "allocs": the C++ allocations an iteration made on this thread since `before`, on average,
// whatever the iteration tore down included.
inline void countAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(app::allocationsOnThisThread() - before),
                         benchmark::Counter::kAvgIterations);
}

}  // namespace bench
