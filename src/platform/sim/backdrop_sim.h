// The simulated backdrop: a system whose "ver" text, kernel build and windows the test chooses,
// and a log of every call made on it. Main thread only, like the seam.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backdrop.h"

namespace vindle::platform {

struct SimBackdropSystem {
  std::string version_text = {};   // what "ver" would print
  std::uint32_t kernel_build = 0;  // 0: not Windows
  std::vector<std::string> windows = {"main"};
  // When set, answers which windows exist instead of `windows` (the simulated desktop's own).
  std::function<bool(std::string_view window)> has_window = {};
};

class SimBackdrop : public Backdrop {
 public:
  // One line per call: "attribute WINDOW ATTR VALUE", "accent WINDOW STATE FLAGS COLOUR ANIM"
  // (colour in hex), "ver" for each read of the version text.
  virtual std::vector<std::string> calls() const = 0;
  virtual void clear() = 0;
};

std::unique_ptr<SimBackdrop> make_sim_backdrop(SimBackdropSystem system);

}  // namespace vindle::platform
