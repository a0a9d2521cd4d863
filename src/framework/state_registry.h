// Process-wide managed state, looked up by type. Each type is registered once while the
// application is assembled and lives until the process ends; using a type that was never
// registered is an impossible state and ends the process (fatal).
//
// Thread rules: registration before the application is built; lookups from any thread afterwards
// (the registry itself is never changed then; the states guard themselves).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "base/fatal.h"

namespace vindle {

class StateRegistry final {
 public:
  // Registering a type twice keeps the first value (the framework's rule: states are never
  // replaced).
  template <typename T>
  void manage(std::shared_ptr<T> state) {
    states_.try_emplace(std::type_index(typeid(T)), std::move(state));
  }

  template <typename T>
  T* try_get() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Shared ownership, for work that may outlive the call that starts it (a timer); null when
  // never registered.
  template <typename T>
  std::shared_ptr<T> try_shared() const {
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  template <typename T>
  T& get() const {
    T* state = try_get<T>();
    if (!state) fatal(std::string("state used before it was registered: ") + typeid(T).name());
    return *state;
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace vindle
