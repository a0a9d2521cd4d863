// The sign-in and glass commands reached through the router on the simulated desktop: the
// listener's event arrives on the main loop and reaches the pages; set_glass answers null.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lib/router.h"
#include "oauth/fake_google.h"
#include "tests/lib/command_fixture.h"

namespace vindle {
namespace {

using nlohmann::json;

// call routes one command and drains the simulated main loop, so the reply is settled when it
// returns.
class OAuthRouting : public testing::CommandTest {
 protected:
  std::string call(const std::string& command, const json& payload) {
    std::string reply = "<none>";
    CommandCall command_call{command, payload, "main", Responder([&](Result<json> r) {
                               reply = r.ok() ? "ok: " + r.value().dump() : "error: " + r.error();
                             })};
    // The executor runs each job at once on the calling thread.
    const RouterContext router{ctx_, [](std::function<void()> job) { job(); }};
    EXPECT_TRUE(route_command(router, command_call));
    sim_->run_pending();
    return reply;
  }
};

TEST_F(OAuthRouting, TheRedirectReachesThePagesFromTheMainLoop) {
  const std::string answer = call("oauth_listen", json::object());
  ASSERT_TRUE(answer.starts_with("ok: ")) << answer;
  // Strips the "ok: " prefix, leaving the dumped port number.
  const int port = std::stoi(answer.substr(4));
  EXPECT_GT(port, 0);

  const std::string page = testing::FakeGoogle::get("http://127.0.0.1:" + std::to_string(port) +
                                                    "/?code=4%2F0Ab&state=xyz");
  EXPECT_NE(page.find("Ya iniciaste sesión"), std::string::npos);
  // The page came back, but the listener's event is handed to the main loop and reaches events_
  // only when that loop runs.
  EXPECT_TRUE(events_.empty()) << "nothing reaches the pages off the main thread";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Pumps the loop every 10 ms, for up to 5 s, until the event arrives.
  while (events_.empty() && std::chrono::steady_clock::now() < until) {
    sim_->run_pending();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].first, "oauth-callback");
  EXPECT_EQ(json::parse(events_[0].second),
            json::parse(R"({"code":"4/0Ab","state":"xyz","error":null})"));
}

TEST_F(OAuthRouting, SetGlassAnswersNull) {
  // Both flag combinations get the same null answer.
  EXPECT_EQ(call("set_glass", {{"dark", true}, {"reduce", false}}), "ok: null");
  EXPECT_EQ(call("set_glass", {{"dark", false}, {"reduce", true}}), "ok: null");
}

}  // namespace
}  // namespace vindle
