// A test fixture for command bodies: the simulated desktop of tests/layout/sim_desktop.h and a
// CommandContext over it, with states of its own, that records the events sent to every page, the
// diagnostic lines and the removals of application-bar edges.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lib/commands.h"
#include "tests/layout/sim_desktop.h"

namespace vindle::testing {

class CommandTest : public SimDesktopTest {
 protected:
  explicit CommandTest(std::vector<platform::Monitor> monitors = two_monitors())
      : SimDesktopTest(std::move(monitors)),
        app_bar_([this](std::string_view label) { app_bar_removals_.emplace_back(label); }),
        ctx_{platform(),
             placements_,
             &app_bar_,
             &sticky_,
             [this](std::string_view event, const nlohmann::ordered_json& payload) {
               events_.emplace_back(std::string(event), payload.dump());
             },
             [this](std::string_view line) { diagnostics_.emplace_back(line); },
             [this](int code) { platform().loop().request_exit(code); }} {}

  std::vector<std::string> app_bar_removals_;
  AppBarState app_bar_;
  PopupSticky sticky_;
  CommandContext ctx_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::vector<std::string> diagnostics_;
};

}  // namespace vindle::testing
