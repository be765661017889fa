#pragma once
// Counts heap allocations made on the calling thread, so the frame loop can report how many a
// frame makes. A plain build counts every operator new of this program's C++ code (the
// libraries' malloc calls are not ours to remove); under AddressSanitizer, whose allocator must
// keep operator new, it counts the sanitizer's malloc hooks instead, which see the libraries'
// allocations on this thread too.

#include <cstdint>

namespace app {

// Allocations made on this thread since it started.
std::uint64_t allocationsOnThisThread();
// What the count covers: "operator new" or "malloc".
const char* allocationsCounted();

}  // namespace app
