#include "lib/window_events.h"

#include <algorithm>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/commands_panel.h"
#include "lib/floating.h"
#include "tests/lib/command_fixture.h"

namespace vindle {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

class WindowEventsTest : public testing::CommandTest {
 protected:
  WindowEventsTest() {
    desktop().set_event_handler(
        [this](platform::Window& w, platform::WindowEvent& e) { handle_window_event(ctx_, w, e); });
  }
  PopupReq popup(std::string kind) { return PopupReq{std::move(kind), 300, 200, 22, {}, "right"}; }
};

TEST_F(WindowEventsTest, ClosingAnyWindowHidesIt) {
  for (const char* label : {"main", "quick", "popup", "island", "toasts"}) {
    SCOPED_TRACE(label);
    ASSERT_TRUE(window(label).show_inactive().ok());
    sim_->user_close(label);
    ASSERT_NE(desktop().window(label), nullptr);
    EXPECT_FALSE(visible(label));
    sim_->user_close(label);  // closing a hidden window again changes nothing
    ASSERT_NE(desktop().window(label), nullptr);
    EXPECT_FALSE(visible(label));
    ASSERT_TRUE(window(label).show_inactive().ok());  // and it can be shown again
    EXPECT_TRUE(visible(label));
  }
  EXPECT_FALSE(sim_->exit_code().has_value());
  // A hide that fails still keeps the window.
  faults_->fail_next("main.hide", "no");
  sim_->user_close("main");
  EXPECT_NE(desktop().window("main"), nullptr);
}

TEST_F(WindowEventsTest, LosingFocus) {
  struct Case {
    const char* what;
    const char* kind;  // popup kind, or "" to open the quick window
    bool hidden;
    bool event;
  };
  const Case cases[] = {
      {"quick capture hides", "", true, false},
      {"the palette hides and says so", "palette", true, true},
      {"a menu hides and says so", "menu", true, true},
      {"a check result hides", "notice", true, true},
      {"an update offer stays", "update", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events_.clear();
    const std::string label = *c.kind ? "popup" : "quick";
    ASSERT_TRUE((*c.kind ? show_popup(ctx_, popup(c.kind)) : show_quick_window(ctx_)).ok());
    ASSERT_TRUE(window(label).is_focused().value());
    sim_->user_focus("main");
    EXPECT_EQ(visible(label), !c.hidden);
    if (c.event) {
      EXPECT_THAT(events_, ElementsAre(Pair("popup-closed", R"({"panelFocus":false})")));
    } else {
      EXPECT_THAT(events_, IsEmpty());
    }
    (void)hide_popup(ctx_);
    (void)hide_quick_window(ctx_);
  }
}

TEST_F(WindowEventsTest, LosingFocusLeavesTheOtherWindowsAlone) {
  ASSERT_TRUE(show_island(ctx_, 392, 76, 0).ok());
  ASSERT_TRUE(window("toasts").show_inactive().ok());
  ASSERT_TRUE(show_quick_window(ctx_).ok());  // main loses focus to quick
  sim_->user_focus("popup");                  // quick loses focus: hidden
  sim_->user_focus("main");                   // popup (never shown) loses focus: no event
  EXPECT_TRUE(visible("main"));
  EXPECT_TRUE(visible("island"));
  EXPECT_TRUE(visible("toasts"));
  EXPECT_FALSE(visible("quick"));
  EXPECT_THAT(events_, IsEmpty());
}

TEST_F(WindowEventsTest, AScaleChangeReappliesTheRecordedBoundsLater) {
  ASSERT_TRUE(set_panel_layout(ctx_, window("main"), app_bar_,
                               PanelLayout{0, "right", "floating", 288, 0, false, {}})
                  .ok());
  advance_to(5000);  // past the follow-up checks
  take_calls();
  sim_->user_move("main", {-1500, 100});  // onto the monitor at scale 1
  EXPECT_THAT(take_calls(), IsEmpty());   // not from inside the handler
  sim_->run_pending();
  // The recorded physical values, unchanged. Moving back onto the primary monitor changes the
  // scale once more, which applies the same values a second time and then settles.
  const std::vector<std::string> apply = {"main.set_position 2110,18", "main.set_size 432x1364",
                                          "main.set_position 2110,18"};
  std::vector<std::string> twice = apply;
  twice.insert(twice.end(), apply.begin(), apply.end());
  EXPECT_EQ(take_calls(), twice);
  EXPECT_EQ(rect("main"), (platform::Rect{2110, 18, 432, 1364}));
  // No follow-up checks were started: a drag now stays.
  sim_->user_move("main", {100, 100});
  advance_to(10000);
  EXPECT_THAT(take_calls(), IsEmpty());
  EXPECT_EQ(rect("main").x, 100);
}

TEST_F(WindowEventsTest, AScaleChangeOfAWindowNeverPlacedDoesNothing) {
  ASSERT_TRUE(show_quick_window(ctx_).ok());
  take_calls();
  sim_->user_move("quick", {-1500, 100});
  sim_->run_pending();
  EXPECT_THAT(take_calls(), IsEmpty());
}

TEST_F(WindowEventsTest, AFailedPostIsIgnored) {
  ASSERT_TRUE(show_island(ctx_, 392, 76, 0).ok());
  advance_to(5000);
  take_calls();
  faults_->fail_next("post", "the event loop has ended");
  sim_->user_move("island", {-1500, 0});
  sim_->run_pending();
  EXPECT_THAT(take_calls(), IsEmpty());
}

// The island (with the notices hanging below its pill, over the top panel) and the toasts window
// stay above the panel however it comes forward: shown quietly, shown with the focus, brought by
// the tray, activated by a click; and when they are shown or grow while it is there.
TEST_F(WindowEventsTest, TheIslandAndTheToastsStayAboveThePanel) {
  auto above_panel = [&](std::string_view label) {
    const std::vector<std::string> order = sim_->stacking();
    const auto panel = std::find(order.begin(), order.end(), "main");
    const auto floating = std::find(order.begin(), order.end(), label);
    return panel != order.end() && floating != order.end() && floating > panel;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"the panel shown quietly", [&] { ASSERT_TRUE(set_panel_visible(ctx_, true, false).ok()); }},
      {"the panel shown with the focus", [&] { ASSERT_TRUE(set_panel_visible(ctx_, true, true).ok()); }},
      {"the panel brought forward by the tray", [&] { show_main_window(ctx_); }},
      {"a click on the panel",
       [&] {
         ASSERT_TRUE(window("main").show_inactive().ok());
         sim_->user_focus("main");
       }},
  };
  ASSERT_TRUE(set_panel_visible(ctx_, false, false).ok());
  ASSERT_TRUE(show_island(ctx_, 392, 160, 0).ok());
  ASSERT_TRUE(show_toasts(ctx_, 384, 160, 22, "right").ok());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(set_panel_visible(ctx_, false, false).ok());
    sim_->user_focus("popup");  // the focus elsewhere, so that the click below is one
    step.act();
    EXPECT_TRUE(above_panel("island"));
    EXPECT_TRUE(above_panel("toasts"));
  }
  // Shown while the panel is on top, or grown by a new notice while it is already shown.
  ASSERT_TRUE(hide_island(ctx_).ok());
  ASSERT_TRUE(show_island(ctx_, 392, 76, 0).ok());
  EXPECT_TRUE(above_panel("island"));
  ASSERT_TRUE(window("main").show().ok());
  ASSERT_TRUE(show_island(ctx_, 392, 160, 0).ok());
  ASSERT_TRUE(show_toasts(ctx_, 384, 240, 22, "right").ok());
  EXPECT_TRUE(above_panel("island"));
  EXPECT_TRUE(above_panel("toasts"));
}

}  // namespace
}  // namespace vindle
