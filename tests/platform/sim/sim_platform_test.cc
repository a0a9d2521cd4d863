/*
 * Exercises the simulated platform that tests drive by hand. It has a main loop whose clock moves
 * only through advance, a desktop with set monitors and focus and close rules, a log of window
 * calls, and pages that talk to a PageHost. The fixture registers NullHost and one event handler.
 * The handler records each event as label:kind number, collects scale changes and vetoes closing
 * while prevent_close_ is set. Windows are made through make and then driven with user_move,
 * user_close, page_message and page_navigate.
 */
#include "platform/sim/sim_platform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vindle::platform {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;

// Answers a body starting with "text:" as text with those five characters cut. Anything else gets
// JSON "label:body", so a test can tell which window asked. Each lifecycle call goes to log in
// order.
class NullHost final : public PageHost {
 public:
  std::optional<PageAsset> serve(std::string_view) override { return std::nullopt; }
  void on_message(std::string_view label, std::string body, PageReply reply) override {
    if (body.starts_with("text:")) return reply(PageAnswer::text(body.substr(5)));
    reply(PageAnswer::json(std::string(label) + ":" + body));
  }
  void on_page_started(std::string_view label) override {
    log.push_back("started " + std::string(label));
  }
  void on_page_loaded(std::string_view label) override {
    log.push_back("loaded " + std::string(label));
  }
  void open_external(std::string url) override { log.push_back("open " + url); }
  void download_saved(std::string_view label, std::string path) override {
    log.push_back("download saved " + std::string(label) + " " + path);
  }
  void download_failed(std::string_view label, std::string name) override {
    log.push_back("download failed " + std::string(label) + " " + name);
  }
  std::vector<std::string> log;
};

class SimPlatformTest : public ::testing::Test {
 protected:
  SimPlatformTest() : sim_(make_sim_platform()) {
    sim_->desktop().set_page_host(&host_);
    sim_->desktop().set_event_handler([this](Window& w, WindowEvent& e) {
      events_.push_back(w.label() + ":" + std::to_string(static_cast<int>(e.kind)));
      if (e.kind == WindowEventKind::kCloseRequested && prevent_close_) e.prevent_close();
      if (e.kind == WindowEventKind::kScaleChanged) scales_.push_back(e.scale_factor);
    });
  }
  // A 100x50 window on index.html. value() is taken directly, so a failed creation ends the test
  // there.
  Window& make(const std::string& label, bool visible = false, bool focusable = true) {
    WindowOptions o;
    o.label = label;
    o.url = "index.html";
    o.width = 100;
    o.height = 50;
    o.visible = visible;
    o.focusable = focusable;
    return *sim_->desktop().create_window(o).value();
  }

  NullHost host_;
  std::unique_ptr<SimPlatform> sim_;
  std::vector<std::string> events_;
  std::vector<double> scales_;
  bool prevent_close_ = true;
};

// The 100 ms timer is cancelled once; a second cancel of the same id answers false. Advancing 59
// ms fires nothing. Advancing 200 more reaches 259, and each callback sees now() at its own due
// time (60, then 180), not at the end of the step.
TEST_F(SimPlatformTest, TimersFireInDueOrderAsTheClockAdvances) {
  std::vector<std::string> fired;
  MainLoop& loop = sim_->loop();
  loop.start_timer(milliseconds{180}, [&] { fired.push_back("180@" + std::to_string(loop.now().count())); });
  loop.start_timer(milliseconds{60}, [&] { fired.push_back("60@" + std::to_string(loop.now().count())); });
  const TimerId cancelled = loop.start_timer(milliseconds{100}, [&] { fired.push_back("100"); });
  EXPECT_TRUE(loop.cancel_timer(cancelled));
  EXPECT_FALSE(loop.cancel_timer(cancelled));
  sim_->advance(milliseconds{59});
  EXPECT_TRUE(fired.empty());
  sim_->advance(milliseconds{200});
  EXPECT_THAT(fired, ElementsAre("60@60", "180@180"));
  EXPECT_EQ(loop.now(), milliseconds{259});
}

// Order is ready, then the task ready posted, then the driver. Of the two exit requests the first
// code, 0, is returned, and once run has returned post fails.
TEST_F(SimPlatformTest, RunCallsReadyThenDriverAndReturnsTheFirstExitCode) {
  std::vector<std::string> order;
  sim_->set_driver([&] {
    order.push_back("driver");
    sim_->loop().request_exit(0);
    sim_->loop().request_exit(3);
  });
  const int code = sim_->loop().run([&] {
    order.push_back("ready");
    (void)sim_->loop().post([&] { order.push_back("posted"); });
  });
  EXPECT_EQ(code, 0);
  EXPECT_THAT(order, ElementsAre("ready", "posted", "driver"));
  EXPECT_FALSE(sim_->loop().post([] {}).ok());
}

// On monitor 7 at scale 1.5, the 560x700 request becomes an outer size of 840x1050. Centring in
// its 2560x1400 work area gives (860, 175). Monitor 8 lies at negative x, so (-5, 10) is on it,
// while (-5, 1200) is below both monitors and finds none.
TEST_F(SimPlatformTest, WindowsAreCentredInThePrimaryWorkAreaAtItsScale) {
  sim_->set_monitors({Monitor{7, "", {0, 0, 2560, 1440}, {0, 0, 2560, 1400}, 1.5},
                      Monitor{8, "", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1080}, 1.0}});
  WindowOptions o;
  o.label = "main";
  o.width = 560;
  o.height = 700;
  o.center = true;
  Window& w = *sim_->desktop().create_window(o).value();
  EXPECT_EQ(w.outer_size().value(), (Size{840, 1050}));
  EXPECT_EQ(w.outer_position().value(), (Point{(2560 - 840) / 2, (1400 - 1050) / 2}));
  EXPECT_EQ(sim_->desktop().current_monitor(w)->id, 7u);
  EXPECT_EQ(sim_->desktop().monitor_from_point({-5, 10})->id, 8u);
  EXPECT_FALSE(sim_->desktop().monitor_from_point({-5, 1200}).has_value());
}

// set_position to x 2000 lands on monitor 2 and reports 1.25; the user's move back to x 100
// reports 1.0. At scale 1.0 a logical 6x100 is 6x100 outer, and a zero width is refused.
TEST_F(SimPlatformTest, MovingToAMonitorWithAnotherScaleReportsIt) {
  sim_->set_monitors({Monitor{1, "A", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0},
                      Monitor{2, "A", {1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, 1.25}});
  Window& w = make("popup");
  ASSERT_TRUE(w.set_position({2000, 10}).ok());
  sim_->user_move("popup", {100, 10});
  EXPECT_THAT(scales_, ElementsAre(1.25, 1.0));
  ASSERT_TRUE(w.set_logical_size(6, 100).ok());
  EXPECT_EQ(w.outer_size().value(), (Size{6, 100}));
  EXPECT_FALSE(w.set_size({0, 10}).ok());
}

// island, which never takes focus, shows without taking it from main and refuses set_focus.
// show_inactive leaves focus where it was, show takes it from main, and hide drops it. island adds
// nothing to the event list, whose numbers are WindowEventKind values cast to int.
TEST_F(SimPlatformTest, FocusFollowsShowAndNeverGoesToUnfocusableWindows) {
  Window& main = make("main", true);
  Window& island = make("island", false, false);
  EXPECT_TRUE(main.is_focused().value());
  ASSERT_TRUE(island.show().ok());
  EXPECT_TRUE(island.is_visible().value());
  EXPECT_TRUE(main.is_focused().value());
  EXPECT_FALSE(island.set_focus().ok());
  Window& quick = make("quick");
  ASSERT_TRUE(quick.show_inactive().ok());
  EXPECT_FALSE(quick.is_focused().value());
  ASSERT_TRUE(quick.show().ok());
  EXPECT_TRUE(quick.is_focused().value());
  EXPECT_FALSE(main.is_focused().value());
  ASSERT_TRUE(quick.hide().ok());
  EXPECT_FALSE(quick.is_focused().value());
  EXPECT_THAT(events_, ElementsAre("main:1", "main:2", "quick:1", "quick:2"));
}

// The first close is vetoed by the handler, so the window stays. With the veto off, the window is
// destroyed and lookup by label gives nullptr.
TEST_F(SimPlatformTest, CloseIsPreventableAndOtherwiseDestroysTheWindow) {
  make("main", true);
  sim_->user_close("main");
  EXPECT_NE(sim_->desktop().window("main"), nullptr);
  prevent_close_ = false;
  sim_->user_close("main");
  EXPECT_EQ(sim_->desktop().window("main"), nullptr);
}

// Each entry reads label.method followed by its argument: a position as x,y, a size as WxH, a flag
// as true or false.
TEST_F(SimPlatformTest, CallLogRecordsStateChanges) {
  Window& w = make("toasts");
  sim_->clear_calls();
  ASSERT_TRUE(w.set_position({-10, 20}).ok());
  ASSERT_TRUE(w.set_size({6, 1440}).ok());
  ASSERT_TRUE(w.show_inactive().ok());
  ASSERT_TRUE(w.set_always_on_top(true).ok());
  EXPECT_THAT(sim_->calls(), ElementsAre("toasts.set_position -10,20", "toasts.set_size 6x1440",
                                         "toasts.show_inactive", "toasts.set_always_on_top true"));
}

TEST_F(SimPlatformTest, PagesLoadOnTheNextTurnAndTalkToTheHost) {
  make("main");
  EXPECT_THAT(host_.log, ElementsAre("started main"));
  sim_->run_pending();
  EXPECT_THAT(host_.log, ElementsAre("started main", "loaded main"));
  std::string answer;
  sim_->page_message("main", "{}", [&](Result<std::string> r) { answer = r.value(); });
  EXPECT_EQ(answer, "main:{}");
  // A text answer reaches the test as the JSON string the page would hold.
  sim_->page_message("main", "text:a\"b\\\x01ñ", [&](Result<std::string> r) { answer = r.value(); });
  EXPECT_EQ(answer, R"("a\"b\\\u0001ñ")");
  sim_->page_navigate("main", {.url = "https://example.com/", .user_link_click = true});
  sim_->page_navigate("main", {.url = "file:///etc/passwd", .user_link_click = true});
  EXPECT_EQ(host_.log.back(), "open https://example.com/");
  EXPECT_EQ(sim_->page_url("main"), "index.html");
  sim_->desktop().window("main")->dispatch_event("tray", "\"note\"");
  EXPECT_THAT(sim_->page_events("main"),
              ElementsAre(std::pair<std::string, std::string>("tray", "\"note\"")));
}

// The launcher only records addresses. The credential store is the sim's own object, and the
// backdrop knows only windows created on the desktop and reports kernel build 0.
TEST_F(SimPlatformTest, TheOtherPartsAreTheSimulatedOnes) {
  make("main");
  EXPECT_TRUE(sim_->launcher().open("https://example.com/").ok());
  EXPECT_THAT(sim_->launched(), ElementsAre("https://example.com/"));
  EXPECT_EQ(sim_->credential_store().get(), &sim_->sim_credentials());
  // The backdrop knows the desktop's windows and no Windows build.
  EXPECT_TRUE(sim_->backdrop().has_native_window("main"));
  EXPECT_FALSE(sim_->backdrop().has_native_window("popup"));
  EXPECT_EQ(sim_->backdrop().kernel_build(), 0u);
}

}  // namespace
}  // namespace vindle::platform
