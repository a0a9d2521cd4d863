/*
 * Tests the panel commands on the CommandTest fixture. set_panel_layout picks a monitor by index,
 * falling back to the primary, computes side or top bounds from the side and mode, and places
 * main. set_centered_window centres main on its current monitor. list_monitors reports logical
 * sizes. quit_app releases the application bar and requests exit code 0. Each placement command
 * removes a registered application bar. A failed set_panel_layout writes one escaped diagnostic
 * line naming the mode.
 */
#include "lib/commands_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/lib/command_fixture.h"

namespace vindle {
namespace {

using platform::Monitor;
using platform::Rect;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reserve is always 0 here; a separate test shows it does not affect placement.
PanelLayout layout(std::uint64_t monitor, std::string side, std::string mode, double width,
                   bool strip = false, std::optional<double> height = std::nullopt) {
  return PanelLayout{monitor, std::move(side), std::move(mode), width, 0, strip, height};
}

class PanelCommandsTest : public testing::CommandTest {
 protected:
  Answer place(const PanelLayout& l) { return set_panel_layout(ctx_, window("main"), app_bar_, l); }
};

TEST_F(PanelCommandsTest, PlacesThePanelAsTheWorkedExamplesSay) {
  struct Case {
    const char* what;
    PanelLayout layout;
    Rect want;
  };
  // Only the exact "top" gives a top panel, and only the exact "right" gives the right edge. With
  // "Right", docked falls to the left edge, flush and full height, with 288 x 1.5 = 432.
  // "autohide" places like floating. On the second monitor the right edge is 0, so a 6-wide strip
  // starts at -6. Index 7 does not exist, so the primary is used.
  const Case cases[] = {
      {"right floating at 1.5", layout(0, "right", "floating", 288), {2110, 18, 432, 1364}},
      {"right strip at 1.5", layout(0, "right", "floating", 288, true), {2551, 0, 9, 1400}},
      {"top", layout(0, "top", "floating", 640, false, 600), {800, 75, 960, 900}},
      {"autohide floats like floating", layout(0, "left", "autohide", 288), {18, 18, 432, 1364}},
      {"any other side is the left edge", layout(0, "", "floating", 288), {18, 18, 432, 1364}},
      {"side is matched exactly", layout(0, "Right", "docked", 288), {0, 0, 432, 1400}},
      {"docked on the second monitor", layout(1, "left", "docked", 300), {-1920, 0, 300, 1050}},
      {"strip at scale 1 is 6 wide", layout(1, "right", "docked", 300, true), {-6, 0, 6, 1050}},
      {"an unplugged monitor falls back to the primary",
       layout(7, "right", "floating", 288),
       {2110, 18, 432, 1364}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer answer = place(c.layout);
    ASSERT_TRUE(answer.ok()) << answer.error();
    // A successful placement answers JSON null.
    EXPECT_TRUE(answer.value().is_null());
    EXPECT_EQ(rect("main"), c.want);
    EXPECT_EQ(placements_->find("main"),
              (Bounds{c.want.x, c.want.y, as_u32(c.want.width), as_u32(c.want.height)}));
  }
  EXPECT_THAT(diagnostics_, IsEmpty());
}

TEST_F(PanelCommandsTest, ReserveDoesNotChangeThePlacement) {
  PanelLayout a = layout(0, "right", "floating", 288);
  a.reserve = 9999;
  ASSERT_TRUE(place(a).ok());
  EXPECT_EQ(rect("main"), (Rect{2110, 18, 432, 1364}));
}

// The answer keeps the raw error, while the diagnostic line escapes the mode and the error: a
// newline as \n, ESC as \x1b and a backslash doubled.
TEST_F(PanelCommandsTest, AFailedPlacementWritesOneEscapedDiagnosticLine) {
  faults_->fail_next("main.set_size", "tamaño rechazado");
  Answer answer = place(layout(0, "right", "floating", 288));
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "tamaño rechazado");
  EXPECT_THAT(diagnostics_,
              ElementsAre("[vindle] set_panel_layout (floating) falló: tamaño rechazado\n"));
  // The entry is replaced even though the window did not get there.
  EXPECT_EQ(placements_->find("main"), (Bounds{2110, 18, 432, 1364}));

  diagnostics_.clear();
  faults_->fail_next("main.set_position", "linea 1\nlinea 2");
  answer = place(layout(0, "top", "flo\nating\x1b[31m\\", 640));
  EXPECT_EQ(answer.error(), "linea 1\nlinea 2");
  EXPECT_THAT(diagnostics_, ElementsAre("[vindle] set_panel_layout (flo\\nating\\x1b[31m\\\\) "
                                        "falló: linea 1\\nlinea 2\n"));
}

// With no monitors, both placements fail before any window call, each writing a line.
// set_centered_window fails the same way but writes none.
TEST_F(PanelCommandsTest, NoMonitorAtAll) {
  sim_->set_monitors({});
  Answer answer = place(layout(0, "top", "docked", 640));
  EXPECT_EQ(answer.error(), "No se encontró ningún monitor");
  EXPECT_THAT(diagnostics_,
              ElementsAre("[vindle] set_panel_layout (docked) falló: No se encontró ningún "
                          "monitor\n"));
  answer = place(layout(0, "left", "docked", 640));
  EXPECT_EQ(answer.error(), "No se encontró ningún monitor");
  EXPECT_EQ(set_centered_window(ctx_, window("main"), app_bar_, 560, 640).error(),
            "No se encontró ningún monitor");
  EXPECT_EQ(diagnostics_.size(), 2u);  // set_centered_window writes no line
  EXPECT_THAT(take_calls(), IsEmpty());
}

// Each of the three placement paths removes main's registered bar once and clears the registered
// flag. With nothing registered, nothing is removed.
TEST_F(PanelCommandsTest, EveryPlacementReleasesARegisteredApplicationBar) {
  app_bar_.set_registered_for_test(true);
  ASSERT_TRUE(place(layout(0, "right", "floating", 288)).ok());
  EXPECT_FALSE(app_bar_.registered());
  app_bar_.set_registered_for_test(true);
  ASSERT_TRUE(place(layout(0, "top", "floating", 640)).ok());
  app_bar_.set_registered_for_test(true);
  ASSERT_TRUE(set_centered_window(ctx_, window("main"), app_bar_, 560, 640).ok());
  EXPECT_THAT(app_bar_removals_, ElementsAre("main", "main", "main"));
  // Nothing registered: nothing to remove.
  ASSERT_TRUE(place(layout(0, "left", "floating", 288)).ok());
  EXPECT_EQ(app_bar_removals_.size(), 3u);
}

// The first case is centred on the primary work area: x = (2560 - 840) / 2 = 860 and y = (1400 -
// 960) / 2 = 220. After the move, HDMI-1 is used: 1400 is cut to 1050 - 32 = 1018, y = 16, and x =
// -1920 + (1920 - 560) / 2 = -1240.
TEST_F(PanelCommandsTest, CentresOnTheCurrentMonitor) {
  // The panel starts centred on the primary monitor (scale 1.5): 560 x 640 is 840 x 960.
  ASSERT_TRUE(set_centered_window(ctx_, window("main"), app_bar_, 560, 640).ok());
  EXPECT_EQ(rect("main"), (Rect{860, 220, 840, 960}));
  // On the second monitor (scale 1), within the 32-pixel inset.
  sim_->user_move("main", {-1500, 100});
  ASSERT_TRUE(set_centered_window(ctx_, window("main"), app_bar_, 560, 1400).ok());
  EXPECT_EQ(rect("main"), (Rect{-1240, 16, 560, 1018}));
  EXPECT_THAT(diagnostics_, IsEmpty());
}

class SmallMonitorTest : public testing::CommandTest {
 protected:
  SmallMonitorTest()
      : CommandTest({Monitor{7, "eDP-1", {0, 0, 1280, 720}, {0, 0, 1280, 680}, 1.0}}) {}
};

// 640 fits under 680 - 32 = 648 and is centred at y = 20. 720 is cut to 648, giving y = 16.
TEST_F(SmallMonitorTest, CentresTheOnboardingWindow) {
  ASSERT_TRUE(set_centered_window(ctx_, window("main"), app_bar_, 560, 640).ok());
  EXPECT_EQ(rect("main"), (Rect{360, 20, 560, 640}));
  ASSERT_TRUE(set_centered_window(ctx_, window("main"), app_bar_, 560, 720).ok());
  EXPECT_EQ(rect("main"), (Rect{360, 16, 560, 648}));
}

// DP-1 is 2560 / 1.5 = 1706.67, rounded to 1707, by 1440 / 1.5 = 960.
TEST_F(PanelCommandsTest, ListsMonitorsInLogicalPixels) {
  Answer answer = list_monitors(ctx_, window("main"));
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value().dump(),
            R"([{"index":0,"name":"DP-1","width":1707,"height":960,"primary":true},)"
            R"({"index":1,"name":"HDMI-1","width":1920,"height":1080,"primary":false}])");
}

TEST_F(PanelCommandsTest, QuitReleasesTheApplicationBarAndExitsWithZero) {
  app_bar_.set_registered_for_test(true);
  quit_app(ctx_);
  EXPECT_EQ(sim_->exit_code(), 0);
  EXPECT_THAT(app_bar_removals_, ElementsAre("main"));
  EXPECT_FALSE(app_bar_.registered());
}

// With main destroyed, no bar removal is reported even though the flag is set, yet the exit code
// is still 0.
TEST_F(PanelCommandsTest, QuitWithoutThePanelStillExits) {
  sim_->user_close("main");  // no close handler here: the window is destroyed
  ASSERT_EQ(desktop().window("main"), nullptr);
  app_bar_.set_registered_for_test(true);
  quit_app(ctx_);
  EXPECT_EQ(sim_->exit_code(), 0);
  EXPECT_THAT(app_bar_removals_, IsEmpty());
}

TEST_F(PanelCommandsTest, QuitWithoutTheStateStopsTheProcess) {
  // A context without an AppBarState makes quit_app stop the process with a message naming
  // AppBarState.
  CommandContext bare{platform(), nullptr, nullptr, nullptr, {}, {}, {}};
  EXPECT_DEATH(quit_app(bare), "AppBarState");
}

}  // namespace
}  // namespace vindle
