#pragma once
// Services that the engine does not use itself but hands to components: the ad network, the
// clock, the settings. The application provides them; a component asks by type. Prefer passing
// an object to a component through its fields; this is for what the platform supplies.

#include <typeindex>
#include <unordered_map>

namespace engine {

class Services {
 public:
  // `service` must outlive the engine, or be withdrawn first.
  template <class T>
  void provide(T& service) {
    services_[typeid(T)] = &service;
  }
  template <class T>
  void withdraw() {
    services_.erase(typeid(T));
  }
  // The provided service, or nullptr when none was provided.
  template <class T>
  T* find() const {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<std::type_index, void*> services_;
};

}  // namespace engine
