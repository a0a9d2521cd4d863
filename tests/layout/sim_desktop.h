// A test fixture: the simulated desktop with the program's five windows, made with the manifest's
// flags (only "main" visible), wrapped for fault injection, and the process-wide placement states.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/placements.h"
#include "platform/sim/fault_injection.h"
#include "platform/sim/sim_platform.h"

namespace vindle::testing {

class NullPageHost final : public platform::PageHost {
 public:
  std::optional<platform::PageAsset> serve(std::string_view) override { return std::nullopt; }
  void on_message(std::string_view, std::string, platform::PageReply reply) override {
    reply(Result<platform::PageAnswer>::failure("no router"));
  }
  void on_page_started(std::string_view) override {}
  void on_page_loaded(std::string_view) override {}
  void open_external(std::string) override {}
  void download_saved(std::string_view, std::string) override {}
  void download_failed(std::string_view, std::string) override {}
};

// Two monitors side by side: the primary 2560x1440 at scale 1.5 with a 40 px bar at the bottom,
// and a second 1920x1080 at scale 1 to its left, at negative coordinates.
inline std::vector<platform::Monitor> two_monitors() {
  return {platform::Monitor{1, "DP-1", {0, 0, 2560, 1440}, {0, 0, 2560, 1400}, 1.5},
          platform::Monitor{2, "HDMI-1", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1050}, 1.0}};
}

class SimDesktopTest : public ::testing::Test {
 protected:
  explicit SimDesktopTest(std::vector<platform::Monitor> monitors = two_monitors())
      : sim_(platform::make_sim_platform()),
        faults_(platform::make_fault_injecting_platform(*sim_)) {
    sim_->set_monitors(std::move(monitors));
    desktop().set_page_host(&host_);
    make_window("main", "index.html", 560, 700, true, true, true);
    make_window("quick", "index.html?w=quick", 580, 132, true, false, true);
    make_window("popup", "index.html?w=popup", 620, 600, false, false, true);
    make_window("island", "index.html?w=island", 360, 48, false, false, false);
    make_window("toasts", "index.html?w=toasts", 384, 160, false, false, false);
    sim_->run_pending();
    sim_->clear_calls();
  }

  platform::Platform& platform() { return *faults_; }
  platform::Desktop& desktop() { return faults_->desktop(); }
  platform::Window& window(std::string_view label) { return *desktop().window(label); }
  platform::Rect rect(std::string_view label) {
    platform::Window& w = window(label);
    return platform::Rect{w.outer_position().value().x, w.outer_position().value().y,
                          w.outer_size().value().width, w.outer_size().value().height};
  }
  bool visible(std::string_view label) { return window(label).is_visible().value(); }
  void advance_to(int ms) { sim_->advance(std::chrono::milliseconds{ms} - sim_->loop().now()); }
  // The calls logged since the last look, then forgets them.
  std::vector<std::string> take_calls() {
    std::vector<std::string> calls = sim_->calls();
    sim_->clear_calls();
    return calls;
  }

  NullPageHost host_;
  std::unique_ptr<platform::SimPlatform> sim_;
  std::unique_ptr<platform::FaultInjectingPlatform> faults_;
  std::shared_ptr<Placements> placements_ = std::make_shared<Placements>();

 private:
  void make_window(std::string label, std::string url, double width, double height, bool center,
                   bool visible, bool focusable) {
    platform::WindowOptions o;
    o.label = std::move(label);
    o.url = std::move(url);
    o.width = width;
    o.height = height;
    o.center = center;
    o.visible = visible;
    o.focus = focusable;
    o.focusable = focusable;
    o.always_on_top = o.label != "main";
    o.skip_taskbar = o.label != "main";
    o.transparent = true;
    o.decorations = false;
    o.resizable = false;
    ASSERT_TRUE(desktop().create_window(o).ok());
  }
};

}  // namespace vindle::testing
