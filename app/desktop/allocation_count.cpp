/*
 * Keeps a per-thread count of heap allocations, fed in one of two ways chosen at compile time.
 * Under AddressSanitizer a malloc hook raises the count; otherwise the replaced operator new
 * functions do, with matching deletes. Frees are not subtracted, so the count only grows, and a
 * caller finds what a stretch of code allocated by taking the difference of two readings on the
 * same thread.
 */
#include "app/desktop/allocation_count.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QM_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace {

// Trivial, so touching it from inside an allocation needs no thread-local initialisation.
thread_local std::uint64_t allocations = 0;

}  // namespace

#ifdef QM_SANITIZED_ALLOCATOR

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*,
                                                                  std::size_t),
                                                         void (*)(const volatile void*));

namespace {

void onMalloc(const volatile void*, std::size_t) {
  ++allocations;
}
// Empty because only allocations are counted; the installer takes the two hooks as a pair.
void onFree(const volatile void*) {}
// Installed while this file's globals are initialised, so earlier allocations are not counted.
// Zero means the hooks were refused, and allocationsCounted then says "none".
const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;

}  // namespace

namespace app {
const char* allocationsCounted() {
  return hooked ? "malloc" : "none";
}
}  // namespace app

#else

namespace {

void* counted(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* countedAligned(std::size_t size, std::align_val_t align) {
  ++allocations;
  std::size_t a = static_cast<std::size_t>(align);
  // Rounds the size up to a multiple of the alignment, as aligned_alloc has required: 20 bytes at
  // alignment 16 become (20 + 15) / 16 * 16 = 32.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return counted(size);
}
void* operator new[](std::size_t size) {
  return counted(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Counted before the attempt, so a failed allocation counts too; it returns null instead of
  // throwing.
  ++allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return countedAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return countedAligned(size, align);
}
// The deletes are replaced together with the news because the memory comes from malloc or
// aligned_alloc; free is right for both, so the sized and aligned forms ignore their extra
// arguments.
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace app {
const char* allocationsCounted() {
  return "operator new";
}
}  // namespace app

#endif

namespace app {
std::uint64_t allocationsOnThisThread() {
  return allocations;
}
}  // namespace app
