// The commands end to end through the assembled application on the simulated desktop: a page
// posts a JSON invocation, the framework hands it to the router, and the answer and the windows
// are what the page and the user see.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "framework/test_dirs.h"
#include "lib/run.h"
#include "tests/layout/sim_desktop.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;

const EmbeddedAssetTable kNoAssets{};

class RouterAppTest : public ::testing::Test {
 protected:
  RouterAppTest() { sim_->set_monitors(testing::two_monitors()); }

  void start() {
    StartupOptions o;
    o.runtime_directory = temp_.path() / "run";
    o.store_directory = temp_.path() / "data";
    o.setup = SetupSteps{[](App&) { return ok_status(); }, [](App&) { return ok_status(); },
                         [](App&, platform::Window&) {}};
    app_ = std::move(
        assemble_app(o).build(*sim_, build_app_context(AssetProvider(kNoAssets))).value());
    ASSERT_EQ(app_->run().value(), platform::SimPlatform::kStillRunning);
  }

  // The page's view of one call: "ok: JSON" or "error: TEXT".
  std::string invoke(const std::string& label, const std::string& cmd, const std::string& args) {
    std::optional<Result<std::string>> answer;
    sim_->page_message(label, R"({"type":"invoke","cmd":")" + cmd + R"(","args":)" + args + "}",
                       [&](Result<std::string> r) { answer = std::move(r); });
    sim_->run_pending();
    if (!answer) return "<no answer>";
    return answer->ok() ? "ok: " + answer->value() : "error: " + answer->error();
  }

  platform::Rect rect(const std::string& label) {
    platform::Window* w = sim_->desktop().window(label);
    return {w->outer_position().value().x, w->outer_position().value().y,
            w->outer_size().value().width, w->outer_size().value().height};
  }

  testing::TempDir temp_;
  std::unique_ptr<platform::SimPlatform> sim_ = platform::make_sim_platform();
  std::unique_ptr<App> app_;
};

TEST_F(RouterAppTest, FromAPageMessageToWindowBounds) {
  start();
  EXPECT_EQ(invoke("main", "set_panel_layout",
                   R"({"layout":{"monitor":0,"side":"right","mode":"floating","width":288,)"
                   R"("reserve":300,"strip":false}})"),
            "ok: null");
  EXPECT_EQ(rect("main"), (platform::Rect{2110, 18, 432, 1364}));
  // The placement is recorded and held against a drag by the follow-up checks.
  sim_->advance(std::chrono::milliseconds{100});
  sim_->user_move("main", {10, 10});
  sim_->advance(std::chrono::milliseconds{140});
  EXPECT_EQ(rect("main"), (platform::Rect{2110, 18, 432, 1364}));

  EXPECT_EQ(invoke("popup", "show_island", R"({"width":392,"height":76,"monitor":1})"), "ok: null");
  EXPECT_EQ(rect("island"), (platform::Rect{-1156, 0, 392, 76}));
  EXPECT_EQ(invoke("main", "show_island", R"({"width":392,"height":76,"monitor":-1})"),
            "error: invalid args `monitor` for command `show_island`: invalid value: integer "
            "`-1`, expected usize");
  EXPECT_EQ(invoke("main", "quit_app2", "{}"), "error: Command quit_app2 not found");
}

// A page that sends its arguments as something other than an object hears the router's own texts,
// as it would for any other missing argument.
TEST_F(RouterAppTest, ArgumentsThatAreNoObjectReachTheRoutersDecoders) {
  start();
  const std::string missing_width =
      "error: invalid args `width` for command `show_toasts`: command show_toasts missing "
      "required key width";
  EXPECT_EQ(invoke("main", "show_toasts", R"([300,160,22,"right"])"), missing_width);
  EXPECT_EQ(invoke("main", "show_toasts", "null"), missing_width);
  EXPECT_EQ(invoke("main", "show_toasts", R"("300")"), missing_width);
  EXPECT_EQ(invoke("main", "hide_popup", "[1]"), "ok: null");
}

TEST_F(RouterAppTest, ThePopupClosesOnFocusLossAndTellsThePages) {
  start();
  sim_->page_message("main", R"({"type":"ready"})", [](Result<std::string>) {});
  sim_->run_pending();
  EXPECT_EQ(
      invoke("main", "show_popup",
             R"({"req":{"kind":"palette","width":620,"height":400,"pad":22,"side":"right"}})"),
      "ok: null");
  sim_->user_focus("main");
  sim_->run_pending();
  EXPECT_FALSE(sim_->desktop().window("popup")->is_visible().value());
  EXPECT_THAT(sim_->page_events("main"),
              ::testing::Contains(std::pair<std::string, std::string>("popup-closed", R"({"panelFocus":false})")));
}

TEST_F(RouterAppTest, ClosingHidesAndQuitAppEndsTheLoopWithZero) {
  start();
  sim_->user_close("main");
  ASSERT_NE(sim_->desktop().window("main"), nullptr);
  EXPECT_FALSE(sim_->desktop().window("main")->is_visible().value());
  EXPECT_EQ(invoke("quick", "quit_app", "{}"), "ok: null");
  EXPECT_EQ(sim_->exit_code(), 0);
}

}  // namespace
}  // namespace vindle
