// The simulated hot keys: an in-memory table of bound combinations and of combinations that some
// other program is said to hold. Deterministic; single-threaded like the real one.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/sim/sim_parts.h"

namespace vindle::platform {
namespace {

class SimHotkeysImpl final : public SimHotkeys {
 public:
  Status bind(const std::string& keystring, PressHandler on_press) override {
    if (keystring.empty()) return Status::failure("combinación vacía");
    if (held_elsewhere_.count(keystring) != 0) return Status::failure("otro programa ya lo usa");
    if (bound_.count(keystring) != 0) return Status::failure("el programa ya lo tiene registrado");
    bound_.emplace(keystring, std::move(on_press));
    return ok_status();
  }

  void unbind(const std::string& keystring) override { bound_.erase(keystring); }

  void hold_elsewhere(const std::string& keystring) override { held_elsewhere_.insert(keystring); }

  bool press(const std::string& keystring) override {
    auto it = bound_.find(keystring);
    if (it == bound_.end()) return false;
    PressHandler handler = it->second;
    handler();
    return true;
  }

  bool is_bound(const std::string& keystring) const override {
    return bound_.count(keystring) != 0;
  }

 private:
  std::map<std::string, PressHandler> bound_;
  std::set<std::string> held_elsewhere_;
};

}  // namespace

std::unique_ptr<SimHotkeys> make_sim_hotkeys() { return std::make_unique<SimHotkeysImpl>(); }

}  // namespace vindle::platform
