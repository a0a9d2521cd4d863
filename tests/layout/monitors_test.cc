/*
 * Tests how a monitor is picked for an index and how monitors are described for the pages. The
 * tests run against a stub desktop that returns a fixed monitor list and primary, and answers
 * every window question with nothing. pick_monitor takes the indexed monitor if it exists, else
 * the primary, else the first, and fails with a fixed message on an empty list. describe_monitors
 * marks as primary only the monitor whose id equals the given one, and reports sizes in logical
 * pixels.
 */
#include "layout/monitors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vindle {
namespace {

using platform::Monitor;
using ::testing::ElementsAre;

// A desktop that only answers monitor questions.
class MonitorsOnly final : public platform::Desktop {
 public:
  MonitorsOnly(std::vector<Monitor> monitors, std::optional<Monitor> primary)
      : monitors_(std::move(monitors)), primary_(std::move(primary)) {}
  std::vector<Monitor> monitors() const override { return monitors_; }
  std::optional<Monitor> primary_monitor() const override { return primary_; }
  // Point and window lookups answer nothing, so only the list and the primary can decide what
  // pick_monitor returns here.
  std::optional<Monitor> monitor_from_point(platform::Point) const override { return {}; }
  std::optional<Monitor> current_monitor(const platform::Window&) const override { return {}; }
  void set_page_host(platform::PageHost*) override {}
  void set_event_handler(platform::WindowEventHandler) override {}
  void set_dark_controls(bool) override {}
  // Window creation always fails; these tests never need a window.
  Result<platform::Window*> create_window(const platform::WindowOptions&) override {
    return Error{"no windows here"};
  }
  platform::Window* window(std::string_view) const override { return nullptr; }
  std::vector<platform::Window*> windows() const override { return {}; }

 private:
  std::vector<Monitor> monitors_;
  std::optional<Monitor> primary_;
};

// Each monitor holds an id, a name, its full bounds, its work area and its scale.
const Monitor kLeft{1, "L", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1040}, 1.0};
const Monitor kRight{2, "R", {0, 0, 2560, 1440}, {0, 0, 2560, 1400}, 1.5};

TEST(PickMonitorTest, ByIndexElsePrimaryElseFirst) {
  const MonitorsOnly with_primary({kLeft, kRight}, kRight);
  EXPECT_EQ(pick_monitor(with_primary, 0).value(), kLeft);
  EXPECT_EQ(pick_monitor(with_primary, 1).value(), kRight);
  // Index 2 is past the end of a two-monitor list, so the primary is used.
  EXPECT_EQ(pick_monitor(with_primary, 2).value(), kRight);
  // The largest index is just another out-of-range index: it falls back to the primary and does
  // not wrap around.
  EXPECT_EQ(pick_monitor(with_primary, UINT64_MAX).value(), kRight);
  const MonitorsOnly without_primary({kRight, kLeft}, std::nullopt);
  // With no primary, the first listed monitor is used. That is kRight here, because this list is
  // in reverse order.
  EXPECT_EQ(pick_monitor(without_primary, 5).value(), kRight);
  const MonitorsOnly none({}, std::nullopt);
  EXPECT_EQ(pick_monitor(none, 0).error(), "No se encontró ningún monitor");
}

TEST(DescribeMonitorsTest, PrimaryIsDecidedByIdentityNotName) {
  // The full bounds, not the work area, are divided by the scale and rounded to the nearest pixel:
  // 1366 x 768 at 1.25 is 1092.8 x 614.4, reported as 1093 x 614.
  const std::vector<Monitor> monitors = {
      Monitor{10, "", {0, 0, 1366, 768}, {0, 0, 1366, 728}, 1.25},
      Monitor{11, "", {1366, 0, 1920, 1080}, {1366, 0, 1920, 1080}, 1.0},
      Monitor{12, "HDMI-1", {3286, 0, 1920, 1080}, {3286, 0, 1920, 1080}, 0.0},
  };
  // Both unnamed monitors have the primary's (empty) name; only the primary itself is primary.
  EXPECT_THAT(describe_monitors(monitors, 11u),
              ElementsAre(MonitorInfo{0, "Monitor 1", 1093, 614, false},
                          MonitorInfo{1, "Monitor 2", 1920, 1080, true},
                          // A scale of 0 gives an infinite size, which saturates.
                          MonitorInfo{2, "HDMI-1", 4294967295u, 4294967295u, false}));
  // Without a primary monitor nothing is primary, not even the monitors without a name.
  for (const MonitorInfo& info : describe_monitors(monitors, std::nullopt)) {
    EXPECT_FALSE(info.primary);
  }
  // Repeated names: still only the one.
  const std::vector<Monitor> twins = {Monitor{1, "DP", {}, {}, 1}, Monitor{2, "DP", {}, {}, 1}};
  // Primary is chosen by id 2, so the second "DP" is primary and the first is not.
  EXPECT_THAT(describe_monitors(twins, 2u),
              ElementsAre(MonitorInfo{0, "DP", 0, 0, false}, MonitorInfo{1, "DP", 0, 0, true}));
}

// The JSON keys follow the field order, and dump() is compared as an exact string, so reordering
// the fields breaks this test.
TEST(DescribeMonitorsTest, WritesKeysInOrder) {
  EXPECT_EQ(to_json(MonitorInfo{3, "Monitor 4", 1707, 960, true}).dump(),
            R"({"index":3,"name":"Monitor 4","width":1707,"height":960,"primary":true})");
}

}  // namespace
}  // namespace vindle
