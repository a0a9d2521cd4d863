/*
 * Checks what the application does when a second launch reaches it: on_second_instance brings the
 * hidden or minimised main window forward with the focus, whatever arguments and working directory
 * arrive. The recorded platform calls are cleared after setup, so the checks see only the calls
 * the handler made.
 */
#include "lib/second_instance.h"

#include <gtest/gtest.h>

#include "framework/service_sim_app.h"

namespace vindle {
namespace {

class SecondInstanceTest : public testing::SimApp {
 protected:
  void SetUp() override { start(AppBuilder()); }
};

TEST_F(SecondInstanceTest, ShowsTheHiddenOrMinimisedPanelAndSendsNothing) {
  for (const char* label : {"main", "quick", "popup", "island", "toasts"}) ready(label);
  platform::Window* main = app_->window("main");
  ASSERT_TRUE(main->hide().ok());
  sim_->clear_calls();

  on_second_instance(*app_, {{"/usr/bin/vindle", "--autostart"}, "/tmp"});
  EXPECT_TRUE(main->is_visible().value());
  EXPECT_TRUE(main->is_focused().value());
  // Shown without activation first, then restored and focused.
  ASSERT_FALSE(sim_->calls().empty());
  EXPECT_EQ(sim_->calls().front(), "main.show_inactive");

  sim_->user_minimize("main");
  on_second_instance(*app_, {{}, ""});
  EXPECT_FALSE(sim_->is_minimized("main"));
  EXPECT_TRUE(main->is_focused().value());
  // The window's own focus events aside, no page hears of it.
  for (const char* label : {"main", "quick", "popup", "island", "toasts"}) {
    for (const auto& [event, payload] : sim_->page_events(label)) {
      // rfind from position 0 is a prefix test: every event a page got must begin with "window:".
      EXPECT_EQ(event.rfind("window:", 0), 0u) << label << " got " << event;
    }
  }
}

}  // namespace
}  // namespace vindle
