// A page in a hidden window keeps time and can sound: the countdowns and the chime of the panel run
// while the panel is hidden, which is most of the day. A real web view of the GTK backend is shown,
// then hidden; its page then runs a one-second interval (the ticker's rhythm) and a countdown, and
// makes an audio context without any user gesture. Runs under scripts/with-session.sh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/lateness.h"
#include "e2e/loop_steps.h"
#include "platform/gtk/gtk_platform.h"

namespace vindle::platform {
namespace {

using json = nlohmann::json;
using std::chrono::milliseconds;

// Once its window is hidden the page reports how far the n-th callback of a one-second interval
// fell behind n seconds, when a ten-second countdown checked once a second saw its end, and the
// state of an audio context made then. Everything runs from the page's own timers: a call that
// native makes into the page counts as a user gesture, which would let audio start where a
// timer's chime could not.
constexpr int kTicks = 12;
constexpr const char* kScript = R"JS(
const COUNTDOWN_MS = 10000;
const host = window.__VINDLE_HOST__;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function audio() {
  try {
    const ctx = new (window.AudioContext || window.webkitAudioContext)();
    const created = ctx.state;
    ctx.resume().catch(() => {});
    for (let i = 0; i < 50 && ctx.state !== "running"; i++) await sleep(100);
    const t0 = ctx.currentTime;
    await sleep(1000);
    return { created, state: ctx.state, advanced: ctx.currentTime - t0 };
  } catch (e) {
    return { error: String(e) };
  }
}

function interval(ticks) {
  return new Promise((done) => {
    const start = performance.now();
    const late = [];
    const id = setInterval(() => {
      late.push(Math.round(performance.now() - start - (late.length + 1) * 1000));
      if (late.length === ticks) { clearInterval(id); done(late); }
    }, 1000);
  });
}

// A countdown as the ticker keeps one: an absolute end, checked once a second.
function countdown(ms) {
  return new Promise((done) => {
    const endAt = Date.now() + ms;
    const id = setInterval(() => {
      if (Date.now() >= endAt) { clearInterval(id); done(Date.now() - endAt); }
    }, 1000);
  });
}

(async () => {
  for (let i = 0; i < 300 && document.visibilityState !== "hidden"; i++) await sleep(100);
  const hidden = document.visibilityState;
  const [late, countdownLate, sound] = await Promise.all([interval(TICKS), countdown(COUNTDOWN_MS), audio()]);
  host.invoke("report", { hidden, late, countdownLate, sound });
})();
host.ready();
)JS";

class PageHostStub final : public PageHost {
 public:
  std::optional<PageAsset> serve(std::string_view path) override {
    if (path.substr(0, 11) != "/index.html") return std::nullopt;
    const std::string page =
        "<!doctype html><html><body><script>const TICKS = " + std::to_string(kTicks) + ";" +
        kScript + "</script></body></html>";
    return PageAsset{{page.begin(), page.end()}, "text/html", {}};
  }
  void on_message(std::string_view, std::string body, PageReply reply) override {
    const json message = json::parse(body, nullptr, false);
    if (message.value("type", "") == "ready") ready = true;
    if (message.value("cmd", "") == "report") report = message["args"];
    reply(PageAnswer::json("null"));
  }
  void on_page_started(std::string_view) override {}
  void on_page_loaded(std::string_view) override {}
  void open_external(std::string) override {}
  void download_saved(std::string_view, std::string) override {}
  void download_failed(std::string_view, std::string) override {}

  bool ready = false;
  json report;
};

TEST(HiddenPageTest, KeepsTimeAndPlaysSoundWhileItsWindowIsHidden) {
  auto made = make_gtk_platform();
  ASSERT_TRUE(made.ok()) << made.error();
  std::unique_ptr<Platform> platform = std::move(made.value());
  PageHostStub host;
  platform->desktop().set_page_host(&host);
  // The measured view is not the first: later views are related to the first one (same web
  // process, settings of their own) and must keep time and sound as well as it does.
  WindowOptions first;
  first.label = "quick";
  first.url = "blank.html";  // not served: the view only has to exist
  first.visible = false;
  ASSERT_TRUE(platform->desktop().create_window(first).ok());
  WindowOptions o;
  o.label = "main";
  o.url = "index.html";
  o.width = 320;
  o.height = 480;
  o.focus = false;
  Window* window = platform->desktop().create_window(o).value();

  std::vector<e2e::LoopStep> steps = {
      {[&] { return host.ready && window->is_visible().value(); },
       [&] { ASSERT_TRUE(window->hide().ok()); }},
      {[&] { return !window->is_visible().value(); }, nullptr},
      {[&] { return !host.report.is_null(); }, nullptr},
  };
  ASSERT_TRUE(e2e::run_loop_steps(platform->loop(), std::move(steps), milliseconds{60000}));

  const json& r = host.report;
  EXPECT_EQ(r["hidden"], "hidden");
  const auto late = r["late"].get<std::vector<double>>();
  ASSERT_EQ(late.size(), size_t{kTicks});
  e2e::print_lateness("1 s interval in a hidden view", e2e::summarize_lateness(late));
  std::printf("[lateness] samples: %s\n", r["late"].dump().c_str());
  std::printf("[lateness] 10 s countdown in a hidden view: seen %.0f ms after its end\n",
              r["countdownLate"].get<double>());
  // A countdown is seen ended at the first tick after its end: within two seconds, not minutes.
  EXPECT_LT(r["countdownLate"].get<double>(), 2000);
  for (double ms : late) EXPECT_LT(ms, 2000);

  const json& sound = r["sound"];
  std::printf("[audio] created %s, then %s, clock advanced %.2f s in 1 s\n",
              sound.value("created", "?").c_str(), sound.value("state", "?").c_str(),
              sound.value("advanced", 0.0));
  EXPECT_FALSE(sound.contains("error")) << sound.dump();
  EXPECT_EQ(sound["state"], "running");
  EXPECT_GT(sound.value("advanced", 0.0), 0.5);
}

}  // namespace
}  // namespace vindle::platform
