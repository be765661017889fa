#pragma once
// An optional part kept on the heap: read and set as std::optional is, but an object without the
// part pays one pointer for it instead of the part's whole size. For the parts few objects carry
// (a scene of thousands of objects has a few hundred buttons and a handful of input fields), so
// the many objects without them stay small.
//
// A copy copies the part; a moved-from Boxed is empty. References to the part live as long as
// the part: until it is reset, replaced by emplace() or assigned empty.

#include <memory>
#include <optional>
#include <utility>

namespace engine {

template <class T>
class Boxed {
 public:
  Boxed() = default;
  Boxed(std::nullopt_t) {}  // NOLINT: as std::optional converts from nullopt
  Boxed(const Boxed& other) : part_(other ? std::make_unique<T>(*other) : nullptr) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    if (this != &other) part_ = other ? std::make_unique<T>(*other) : nullptr;
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  Boxed& operator=(std::nullopt_t) {
    part_.reset();
    return *this;
  }
  Boxed& operator=(T value) {
    if (part_)
      *part_ = std::move(value);
    else
      part_ = std::make_unique<T>(std::move(value));
    return *this;
  }

  template <class... Args>
  T& emplace(Args&&... args) {
    part_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *part_;
  }
  void reset() { part_.reset(); }

  bool has_value() const { return part_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return *part_; }
  const T& operator*() const { return *part_; }
  T* operator->() { return part_.get(); }
  const T* operator->() const { return part_.get(); }

 private:
  std::unique_ptr<T> part_;
};

}  // namespace engine
