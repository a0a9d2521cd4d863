// The GTK backend against a real X display: window geometry (tiny frameless windows really get
// their size), focus rules, and the page bridge of a real web view (host object, replies, errors,
// events queued by the page, navigation policy). Runs under scripts/with-session.sh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "loop_steps.h"
#include "platform/gtk/gtk_platform.h"
#include "size_hints_x11.h"

namespace vindle::platform {
namespace {

using std::chrono::milliseconds;
using json = nlohmann::ordered_json;

// A page that exercises the host object and reports what it saw through invoke("report").
constexpr const char* kPage = R"HTML(<!doctype html><html><body><script>
const host = window.__VINDLE_HOST__;
(async () => {
  if (location.search === "?nav") {
    location.href = "https://example.com/x";
    setTimeout(() => { location.href = "file:///etc/passwd"; }, 50);
    setTimeout(() => { location.href = "mailto:ana@example.com"; }, 100);
    setTimeout(() => host.invoke("report", { still: location.href }), 500);
    return;
  }
  const seen = { label: host.label, secure: window.isSecureContext, subtle: !!(crypto && crypto.subtle) };
  seen.config = host.config;
  seen.configFrozen = Object.isFrozen(host.config);
  seen.echo = await host.invoke("echo", { a: [1, "ñ"] });
  seen.texts = [];
  for (let i = 0; i < 3; ++i) {
    const text = await host.invoke("text", { i });
    seen.texts.push({ kind: typeof text, text });
  }
  try { await host.invoke("fail", {}); } catch (e) { seen.error = e instanceof Error ? e.message : "not an Error"; }
  host.listen("ping", (payload) => { host.invoke("report", { pong: payload }); });
  const off = host.listen("ping", () => { host.invoke("report", { unlistened: true }); });
  off();
  host.ready();
  await host.invoke("report", seen);
})();
</script></body></html>)HTML";

// Texts answered as text: JSON's special characters, control characters, non-ASCII, a NUL inside,
// and a megabyte of them.
std::vector<std::string> answer_texts() {
  // Repeats one mixed line until the text reaches 1 << 20 bytes, so it ends a little past that
  // size.
  std::string big;
  while (big.size() < (std::size_t{1} << 20)) big += "línea \"citada\" \\ \u00e9 😀\t\x01\n";
  // The first text mixes JSON's special characters, a literal backslash-u sequence, control
  // characters, a line separator and a closing script tag; the second holds a NUL, so its length
  // is given as 14 bytes instead of being read up to the NUL.
  return {"comillas \" barra \\ \\u0041 control \x01\x1f\b\f\r\n ñ € 😀 \u2028 </script>",
          std::string("antes\0después", 14), big};
}

// Serves the test page, answers each message by its command and records every callback the
// platform makes; the tests read these fields once the loop steps have run.
class RecordingHost final : public PageHost {
 public:
  std::optional<PageAsset> serve(std::string_view path) override {
    served.push_back(std::string(path));
    // Any path not starting with /index.html is refused; the check compares the first eleven
    // characters, so a query after it is still served.
    if (path.substr(0, 11) != "/index.html") return std::nullopt;
    const std::string page = kPage;
    return PageAsset{{page.begin(), page.end()}, "text/html", {}};  // no charset: UTF-8 is assumed
  }
  void on_message(std::string_view label, std::string body, PageReply reply) override {
    const json message = json::parse(body, nullptr, false);
    messages.push_back(message);
    // The page's ready message carries a type instead of a cmd and is answered with JSON null.
    if (message.value("type", "") == "ready") {
      ready = true;
      reply(PageAnswer::json("null"));
      return;
    }
    const std::string cmd = message.value("cmd", "");
    // echo answers with its args unchanged; text answers with the i-th text as text, and at()
    // throws if i is past the three texts.
    if (cmd == "echo") return reply(PageAnswer::json(message["args"].dump()));
    if (cmd == "text") return reply(PageAnswer::text(texts.at(message["args"].value("i", 0))));
    // The failure's text is what the page's rejected invoke exposes as its Error message.
    if (cmd == "fail") return reply(Result<PageAnswer>::failure("NO_SESSION: no hay sesión"));
    // report keeps its args; each command that does not fail falls through to a null reply, so the
    // page's awaited invoke resolves.
    if (cmd == "report") reports.push_back(message["args"]);
    reply(PageAnswer::json("null"));
  }
  void on_page_started(std::string_view label) override { ++started; }
  void on_page_loaded(std::string_view label) override { ++loaded; }
  void open_external(std::string url) override { opened.push_back(url); }
  void download_saved(std::string_view, std::string path) override { saved.push_back(path); }
  void download_failed(std::string_view, std::string name) override { failed.push_back(name); }

  // Built once per host, so the indices 0 to 2 the page asks for match the texts the test compares
  // against.
  const std::vector<std::string> texts = answer_texts();
  std::vector<std::string> served;
  std::vector<json> messages;
  std::vector<json> reports;
  std::vector<std::string> opened;
  std::vector<std::string> saved;
  std::vector<std::string> failed;
  bool ready = false;
  int started = 0;
  int loaded = 0;
};

using Step = e2e::LoopStep;

// Runs the steps on the platform's loop, each step a condition with an action for when it holds,
// as the tests below write them, and tells whether they finished within limit, 20 s unless given.
bool run_steps(Platform& platform, std::vector<Step> steps, milliseconds limit = milliseconds{20000}) {
  return e2e::run_loop_steps(platform.loop(), std::move(steps), limit);
}

// Windows start hidden, frameless and transparent, with a url whose query names the label, so each
// test shows them itself and the served path tells which window asked.
WindowOptions options(const std::string& label, double width, double height) {
  WindowOptions o;
  o.label = label;
  o.url = "index.html?w=" + label;
  o.width = width;
  o.height = height;
  o.decorations = false;
  o.transparent = true;
  o.visible = false;
  return o;
}

class GtkPlatformTest : public ::testing::Test {
 protected:
  // Fails the test at setup when no GTK platform can be made, and points the desktop at host_
  // before any window exists.
  void SetUp() override {
    auto made = make_gtk_platform();
    ASSERT_TRUE(made.ok()) << made.error();
    platform_ = std::move(made.value());
    platform_->desktop().set_page_host(&host_);
  }
  // host_ is declared before platform_, so it is destroyed after the platform and outlives every
  // callback it makes.
  RecordingHost host_;
  std::unique_ptr<Platform> platform_;
};

// The session's screen must read as one 2560 by 1440 monitor at the origin, and primary_monitor
// must name that same monitor.
TEST_F(GtkPlatformTest, ReportsTheScreenAsOneMonitor) {
  const auto monitors = platform_->desktop().monitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].bounds, (Rect{0, 0, 2560, 1440}));
  EXPECT_EQ(platform_->desktop().primary_monitor()->id, monitors[0].id);
  EXPECT_EQ(platform_->desktop().monitors()[0].id, monitors[0].id);
}

TEST_F(GtkPlatformTest, FramelessWindowsTakeExactlyTheSizeAsked) {
  // A 6 pixel wide strip checks that a frameless window is not widened; each size is waited for in
  // a later step rather than read right after it was asked.
  Window* strip = platform_->desktop().create_window(options("main", 6, 300)).value();
  ASSERT_TRUE(run_steps(*platform_, {
      {[] { return true; }, [&] { ASSERT_TRUE(strip->show_inactive().ok()); }},
      {[&] { return strip->outer_size().value() == Size{6, 300}; },
       [&] {
         // Position and size are both set here and waited for together in the next step.
         ASSERT_TRUE(strip->set_position({40, 50}).ok());
         ASSERT_TRUE(strip->set_size({7, 120}).ok());
       }},
      {[&] {
         return strip->outer_size().value() == Size{7, 120} &&
                strip->outer_position().value() == Point{40, 50};
       }, nullptr},
  }));
  EXPECT_TRUE(strip->is_visible().value());
  // show_inactive shows the window without giving it focus.
  EXPECT_FALSE(strip->is_focused().value());
}

// A window the user may not resize tells a window manager its size as both bounds, and that its
// place is the program's: sized while shown, then hidden before GTK lays it out, it must still
// read so, or a window manager puts it where it likes when it is shown again.
TEST_F(GtkPlatformTest, FixedSizeWindowsHoldTheirSizeAndTheirPlace) {
  WindowOptions o = options("main", 300, 200);
  o.title = "vindle-e2e-fixed-size";
  o.resizable = false;
  Window* fixed = platform_->desktop().create_window(o).value();
  // Reads the window's size hints from the X server by title; they hold when the program-position
  // flag is set and the minimum and maximum both equal size.
  const auto held_at = [&](Size size) {
    const std::optional<testing::NormalHints> hints = testing::normal_hints_of(o.title);
    return hints && hints->program_position && hints->has_min && hints->has_max &&
           Size{hints->min_width, hints->min_height} == size &&
           Size{hints->max_width, hints->max_height} == size;
  };
  ASSERT_TRUE(run_steps(*platform_, {
      {[&] { return held_at({300, 200}); }, [&] { ASSERT_TRUE(fixed->show_inactive().ok()); }},
      {[&] { return fixed->outer_size().value() == Size{300, 200}; },
       [&] {
         // The place is set again after the resize and the window is hidden at once, before GTK
         // lays it out, the case the hints must still describe.
         ASSERT_TRUE(fixed->set_position({40, 50}).ok());
         ASSERT_TRUE(fixed->set_size({320, 180}).ok());
         ASSERT_TRUE(fixed->set_position({40, 50}).ok());
         ASSERT_TRUE(fixed->hide().ok());
       }},
      {[&] { return held_at({320, 180}); }, [&] { ASSERT_TRUE(fixed->show_inactive().ok()); }},
      {[&] {
         // After the second show the new size, the place set before hiding and the hints must all
         // hold together.
         return fixed->outer_size().value() == Size{320, 180} &&
                fixed->outer_position().value() == Point{40, 50} && held_at({320, 180});
       }, nullptr},
  }));
}

TEST_F(GtkPlatformTest, UnfocusableWindowsNeverTakeFocus) {
  Window* main = platform_->desktop().create_window(options("main", 300, 200)).value();
  WindowOptions island_options = options("island", 360, 48);
  // An unfocusable window must refuse set_focus and leave focus where it was when shown.
  island_options.focusable = false;
  Window* island = platform_->desktop().create_window(island_options).value();
  ASSERT_TRUE(run_steps(*platform_, {
      {[] { return true; }, [&] { ASSERT_TRUE(main->show().ok()); }},
      {[&] { return main->is_focused().value(); }, [&] {
         // The island is shown only once main holds focus, so focus moving away would show below.
         ASSERT_TRUE(island->show().ok());
         EXPECT_FALSE(island->set_focus().ok());
       }},
      {[&] { return island->is_visible().value(); }, nullptr},
  }));
  // main still holds focus after the island was shown and asked for focus.
  EXPECT_TRUE(main->is_focused().value());
  EXPECT_FALSE(island->is_focused().value());
}

TEST_F(GtkPlatformTest, PagesTalkThroughTheHostObject) {
  WindowOptions o = options("main", 400, 300);
  // A text that tries to end the script early travels as data.
  o.host_config = R"({"googleClientId":"id</script>\u2028","updaterConfigured":true})";
  // The config text carries a closing script tag and a line separator; it must still reach the
  // page as data.
  Window* main = platform_->desktop().create_window(o).value();
  ASSERT_TRUE(run_steps(*platform_, {
      {[&] { return host_.ready && !host_.reports.empty(); },
       [&] { main->dispatch_event("ping", R"({"n":1})"); }},
      {[&] { return host_.reports.size() >= 2; }, nullptr},
  }));
  // The first report is the page's own summary and the second the pong from the ping listener left
  // in place; a report from the removed listener would make reports[1] differ.
  const json& seen = host_.reports[0];
  EXPECT_EQ(seen["label"], "main");
  EXPECT_EQ(seen["secure"], true);
  EXPECT_EQ(seen["subtle"], true);
  EXPECT_EQ(seen["echo"], json::parse(R"({"a":[1,"ñ"]})"));
  // Each of the three texts must arrive as a JavaScript string equal to what was sent, the NUL and
  // the megabyte included.
  ASSERT_EQ(seen["texts"].size(), host_.texts.size());
  for (std::size_t i = 0; i < host_.texts.size(); ++i) {
    EXPECT_EQ(seen["texts"][i]["kind"], "string") << i;
    EXPECT_TRUE(seen["texts"][i]["text"] == host_.texts[i]) << i;  // no megabyte in a failure
  }
  // The error text reaches the page unchanged, non-ASCII included.
  EXPECT_EQ(seen["error"], "NO_SESSION: no hay sesión");
  // The config equals host_config once parsed, and the page's copy is frozen.
  EXPECT_EQ(seen["config"], json::parse(o.host_config));
  EXPECT_EQ(seen["configFrozen"], true);
  EXPECT_EQ(host_.reports[1], json::parse(R"({"pong":{"n":1}})"));
  // The first request served is the window's page with its query.
  EXPECT_EQ(host_.served.front(), "/index.html?w=main");
  // No message the page sent carries a token field.
  for (const json& m : host_.messages) EXPECT_FALSE(m.contains("token"));
}

// A script's navigations out of our scheme are cancelled and open nothing (links a person clicks
// are the program's display test, tests/e2e/navigation_e2e.cc).
TEST_F(GtkPlatformTest, AScriptsNavigationAwayIsCancelledSilently) {
  WindowOptions o = options("main", 400, 300);
  o.url = "index.html?nav";
  ASSERT_TRUE(platform_->desktop().create_window(o).ok());
  // The page reports after 500 ms, by which time all three navigations have been tried.
  ASSERT_TRUE(run_steps(*platform_, {{[&] { return !host_.reports.empty(); }, nullptr}}));
  // The page still sits at its own address under the program's scheme, so none of the navigations
  // went through.
  EXPECT_EQ(host_.reports[0]["still"], "vindle://localhost/index.html?nav");
  // A script's navigation is not handed on as an external link either.
  EXPECT_THAT(host_.opened, ::testing::IsEmpty());
  // loaded stays at one, the first page's load.
  EXPECT_EQ(host_.loaded, 1);
}

}  // namespace
}  // namespace vindle::platform
