#pragma once
// The stored integers: one map of exact, case-sensitive keys to 32-bit values for the whole
// application. Every read and write is a map operation; the save scheduler takes it to disk.

#include <cstdint>
#include <map>
#include <string>

namespace engine {

class Store {
 public:
  using Values = std::map<std::string, std::int32_t>;

  // A key never written reads 0.
  std::int32_t get(const std::string& key) const;
  void set(const std::string& key, std::int32_t value);

  const Values& values() const { return values_; }
  void replaceAll(Values values);

  // Grows on every write that changed a value, so a saver can tell what it has written.
  std::uint64_t revision() const { return revision_; }

 private:
  Values values_;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
