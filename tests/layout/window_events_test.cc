/*
 * Checks that handle_window_event, installed as the simulated desktop's event handler, turns a
 * user's close into a hide for both main and island. The window stays registered under its label,
 * and closing it again while hidden leaves it registered.
 */
#include "layout/window_events.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace vindle {
namespace {

// A page host that serves no assets and answers every message with "null", enough for windows to
// be created.
class NoPages final : public platform::PageHost {
 public:
  std::optional<platform::PageAsset> serve(std::string_view) override { return std::nullopt; }
  void on_message(std::string_view, std::string, platform::PageReply reply) override {
    reply(std::string("null"));
  }
  void on_page_started(std::string_view) override {}
  void on_page_loaded(std::string_view) override {}
  void open_external(std::string) override {}
};

TEST(WindowEventsTest, ACloseRequestHidesTheWindowInsteadOfClosingIt) {
  auto sim = platform::make_sim_platform();
  NoPages pages;
  sim->desktop().set_page_host(&pages);
  // The handler is installed before the windows are created, so their close requests pass through
  // it.
  sim->desktop().set_event_handler(
      [&](platform::Window& w, platform::WindowEvent& e) { handle_window_event(*sim, w, e); });
  for (const char* label : {"main", "island"}) {
    platform::WindowOptions o;
    o.label = label;
    ASSERT_TRUE(sim->desktop().create_window(o).ok());
    sim->user_close(label);
    platform::Window* w = sim->desktop().window(label);
    ASSERT_NE(w, nullptr) << label;
    EXPECT_FALSE(w->is_visible().value());
    sim->user_close(label);  // closing a hidden window again changes nothing
    EXPECT_NE(sim->desktop().window(label), nullptr);
  }
}

}  // namespace
}  // namespace vindle
