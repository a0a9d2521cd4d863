// Lifetimes of the assembled application on the simulated desktop: quitting while a token request
// waits on Google, what ends with an App (the sign-in listener) and what outlives it (the tray, the
// views), and two Apps
// in turn in one process, each with its own glass. Under the sanitizer build these show that
// nothing reaches freed state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "framework/test_dirs.h"
#include "lib/run.h"
#include "oauth/fake_google.h"
#include "oauth/token_requests.h"
#include "platform/sim/sim_platform.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;
using ::testing::ElementsAre;

const EmbeddedAssetTable kNoAssets{};

class RunLifetimeTest : public ::testing::Test {
 protected:
  // The program's assembly with its own setup steps (tray and glass), in folders of this test.
  std::unique_ptr<App> start(platform::SimPlatform& sim, const std::string& name,
                             const RuntimeConfig& config = build_default_config()) {
    StartupOptions o;
    o.config = config;
    std::filesystem::create_directories(temp_.path() / name);
    o.runtime_directory = temp_.path() / name / "run";
    o.store_directory = temp_.path() / name / "data";
    Result<std::unique_ptr<App>> app =
        assemble_app(o).build(sim, build_app_context(AssetProvider(kNoAssets)));
    EXPECT_TRUE(app.ok()) << app.error();
    if (!app.ok()) return nullptr;
    EXPECT_EQ(app.value()->run().value(), platform::SimPlatform::kStillRunning);
    return std::move(app.value());
  }

  // Sends one invocation; the page's answer lands in the returned slot whenever it comes.
  static std::shared_ptr<std::optional<Result<std::string>>> invoke(platform::SimPlatform& sim,
                                                                    const std::string& cmd,
                                                                    const json& args) {
    auto answer = std::make_shared<std::optional<Result<std::string>>>();
    sim.page_message("main", json{{"type", "invoke"}, {"cmd", cmd}, {"args", args}}.dump(),
                     [answer](Result<std::string> r) { *answer = std::move(r); });
    return answer;
  }

  testing::TempDir temp_;
};

TEST_F(RunLifetimeTest, QuittingWhileATokenRequestWaitsOnGoogle) {
  testing::FakeGoogle google;
  ASSERT_TRUE(google.running());
  google.control({{"token", "hang"}});
  RuntimeConfig config = build_default_config();
  config.google = google.endpoints();

  auto sim = platform::make_sim_platform();
  ASSERT_TRUE(sim->sim_credentials().write_secret(refresh_token_address(), "1//stored").ok());
  std::unique_ptr<App> app = start(*sim, "quit", config);
  ASSERT_NE(app, nullptr);
  auto refreshed = invoke(*sim, "oauth_refresh", {{"clientId", "id"}, {"clientSecret", "s"}});
  ASSERT_EQ(google.requests_to("/token", 1).size(), 1u) << "the request is waiting on Google";

  EXPECT_EQ(invoke(*sim, "quit_app", json::object())->value().value(), "null");
  EXPECT_EQ(sim->exit_code(), 0);
  // The App goes as run() leaves it once the loop has ended: the request is cut off, the pool
  // joined, and the page is never answered, then or later.
  app.reset();
  sim->run_pending();
  EXPECT_FALSE(refreshed->has_value());
}

// The sign-in listener ends with its App; the platform outlives it: the tray and the web views keep
// going, and none of them reaches the App once it is gone.
TEST_F(RunLifetimeTest, WhatOutlivesItsAppReachesNothing) {
  auto sim = platform::make_sim_platform();
  std::unique_ptr<App> app = start(*sim, "listener");
  ASSERT_NE(app, nullptr);
  sim->page_message("main", R"({"type":"ready"})", [](Result<std::string>) {});
  ASSERT_TRUE(invoke(*sim, "event.emit", json{{"event", "panel-painted"}})->has_value());  // the tray goes up
  auto port = invoke(*sim, "oauth_listen", json{{"state", "xyz"}});
  ASSERT_TRUE(port->has_value() && (*port)->ok());
  app.reset();

  // The browser's redirect arrives after the App is gone: nobody listens any more, nothing is sent.
  const std::string page =
      testing::FakeGoogle::get("http://127.0.0.1:" + (*port)->value() + "/?code=4%2F0Ab&state=xyz");
  EXPECT_EQ(page, "");
  sim->run_pending();
  for (const auto& [event, payload] : sim->page_events("main")) EXPECT_NE(event, "oauth-callback");

  EXPECT_TRUE(sim->sim_tray().choose("quit"));
  EXPECT_FALSE(sim->exit_code().has_value());
  EXPECT_FALSE(invoke(*sim, "quit_app", json::object())->value().ok());
  sim->run_pending();
}

// Each App has its own glass: the second one reads the system afresh and puts the glass on its own
// panel, at start-up and when its page asks.
TEST_F(RunLifetimeTest, TwoAppsInTurnEachPutTheGlassOnTheirPanel) {
  for (const std::string round : {"first", "second"}) {
    SCOPED_TRACE(round);
    auto sim = platform::make_sim_platform();
    std::unique_ptr<App> app = start(*sim, round);
    ASSERT_NE(app, nullptr);
    EXPECT_THAT(sim->sim_backdrop().calls(), ElementsAre("ver", "attribute main 33 2"));
    sim->sim_backdrop().clear();
    EXPECT_EQ(invoke(*sim, "set_glass", {{"dark", false}, {"reduce", false}})->value().value(),
              "null");
    EXPECT_EQ(invoke(*sim, "set_glass", {{"dark", true}, {"reduce", true}})->value().value(),
              "null");
    EXPECT_THAT(sim->sim_backdrop().calls(),
                ElementsAre("attribute main 33 2", "attribute main 33 2"));
  }
}

}  // namespace
}  // namespace vindle
