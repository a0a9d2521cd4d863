/*
 * Wraps a simulated platform with make_fault_injecting_platform and checks fail_next. It arms one
 * error for the next call of a given name, either bare (create_window, is_visible, post) or
 * prefixed with a window label (popup.set_position). A failed call returns the armed text without
 * reaching the simulated desktop, so the sim's call log stays empty, and the following call goes
 * through. Events from the inner desktop reach handlers carrying the wrapping window.
 */
#include "platform/sim/fault_injection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace vindle::platform {
namespace {

// Serves nothing and answers every message with JSON null; it exists only so the desktop has a
// page host.
class QuietHost final : public PageHost {
 public:
  std::optional<PageAsset> serve(std::string_view) override { return std::nullopt; }
  void on_message(std::string_view, std::string, PageReply reply) override { reply(PageAnswer::json("null")); }
  void on_page_started(std::string_view) override {}
  void on_page_loaded(std::string_view) override {}
  void open_external(std::string) override {}
  void download_saved(std::string_view, std::string) override {}
  void download_failed(std::string_view, std::string) override {}
};

TEST(FaultInjectionTest, FailsTheNextCallOnlyAndNeverReachesTheWrappedDesktop) {
  auto sim = make_sim_platform();
  auto faulty = make_fault_injecting_platform(*sim);
  QuietHost host;
  faulty->desktop().set_page_host(&host);
  std::vector<const Window*> seen;
  faulty->desktop().set_event_handler([&](Window& w, WindowEvent&) { seen.push_back(&w); });

  WindowOptions o;
  o.label = "popup";
  o.visible = false;
  // Only the first create_window fails; the second, with the same options, yields the window used
  // below.
  faulty->fail_next("create_window", "no display");
  EXPECT_EQ(faulty->desktop().create_window(o).error(), "no display");
  Window& w = *faulty->desktop().create_window(o).value();

  faulty->fail_next("popup.set_position", "moved away");
  // Armed for another label, so it must not fire on popup's call.
  faulty->fail_next("quick.set_position", "not this one");
  sim->clear_calls();
  EXPECT_EQ(w.set_position({1, 2}).error(), "moved away");
  // The log was cleared just before, so empty proves the failing call never reached the sim.
  EXPECT_TRUE(sim->calls().empty());
  EXPECT_TRUE(w.set_position({1, 2}).ok());
  EXPECT_THAT(sim->calls(), ::testing::ElementsAre("popup.set_position 1,2"));

  faulty->fail_next("is_visible", "gone");
  EXPECT_EQ(w.is_visible().error(), "gone");
  // The fault is spent, so the real answer returns: false, since the window was created hidden.
  EXPECT_FALSE(w.is_visible().value());

  faulty->fail_next("post", "loop ended");
  EXPECT_FALSE(faulty->loop().post([] {}).ok());

  // Events carry the wrapping window, so handlers can call it and meet the armed faults.
  ASSERT_TRUE(w.show().ok());
  // show() raises an event, and the handler must see the wrapper, the same object desktop().window
  // returns.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), &w);
  EXPECT_EQ(faulty->desktop().window("popup"), &w);
}

}  // namespace
}  // namespace vindle::platform
