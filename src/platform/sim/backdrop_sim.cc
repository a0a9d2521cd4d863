// The simulated backdrop: answers from the configured system and logs each call.
#include "platform/sim/backdrop_sim.h"

#include <algorithm>

namespace vindle::platform {
namespace {

class SimBackdropImpl final : public SimBackdrop {
 public:
  explicit SimBackdropImpl(SimBackdropSystem system) : system_(std::move(system)) {}

  // Each read of the version text appends "ver" to the log; kernel_build() answers without
  // logging.
  std::string version_text() override {
    calls_.push_back("ver");
    return system_.version_text;
  }
  std::uint32_t kernel_build() override { return system_.kernel_build; }
  bool has_native_window(std::string_view window) override {
    // A has_window callback, when set, replaces the windows list; the simulated platform passes
    // one that checks its live windows.
    if (system_.has_window) return system_.has_window(window);
    return std::find(system_.windows.begin(), system_.windows.end(), window) !=
           system_.windows.end();
  }
  void set_window_attribute(std::string_view window, std::uint32_t attribute,
                            std::uint32_t value) override {
    // Setting calls are only recorded; no later read is answered from them.
    calls_.push_back(attribute_call_line(window, attribute, value));
  }
  void set_accent_policy(std::string_view window, const AccentPolicy& policy) override {
    calls_.push_back(accent_call_line(window, policy));
  }

  // Returns a copy, so a test's snapshot is unaffected by later calls or clear().
  std::vector<std::string> calls() const override { return calls_; }
  void clear() override { calls_.clear(); }

 private:
  SimBackdropSystem system_;
  std::vector<std::string> calls_;
};

}  // namespace

std::unique_ptr<SimBackdrop> make_sim_backdrop(SimBackdropSystem system) {
  return std::make_unique<SimBackdropImpl>(std::move(system));
}

}  // namespace vindle::platform
