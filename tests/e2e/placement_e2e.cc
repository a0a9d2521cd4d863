// Placement on a real X display with two monitors and a scale override (run through
// placement_display.sh): the bounds that the commands compute are the bounds the X server reports
// (read back with xwininfo), showing without activation leaves the keyboard focus where it was,
// and a close request from outside hides the window instead of destroying it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lib/commands_panel.h"
#include "lib/floating.h"
#include "lib/window_events.h"
#include "loop_steps.h"
#include "placement_x11.h"
#include "platform/gtk/gtk_platform.h"

namespace vindle {
namespace {

using std::chrono::milliseconds;

// Served for every path, so both windows load this same empty page; the tests read only their
// bounds, mapping and focus.
constexpr const char* kPage = "<!doctype html><html><body style='background:#345'></body></html>";

// Answers each bridge message with JSON null and ignores page, link and download notices, so no
// page can make these tests wait on native code.
class BlankPages final : public platform::PageHost {
 public:
  std::optional<platform::PageAsset> serve(std::string_view) override {
    const std::string page = kPage;
    return platform::PageAsset{{page.begin(), page.end()}, "text/html", {}};
  }
  void on_message(std::string_view, std::string, platform::PageReply reply) override {
    reply(platform::PageAnswer::json("null"));
  }
  void on_page_started(std::string_view) override {}
  void on_page_loaded(std::string_view) override {}
  void open_external(std::string) override {}
  void download_saved(std::string_view, std::string) override {}
  void download_failed(std::string_view, std::string) override {}
};

// Runs `command` through the shell and returns all it printed to standard output. The result is
// empty when popen fails, and the exit status is dropped. fgets stops at a newline or after 511
// bytes, and the pieces are joined, so a long line still comes back whole.
std::string run_command(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

// What xwininfo says about the window with this title.
struct XWindowInfo {
  unsigned long id = 0;
  platform::Rect rect;
  std::string map_state;
};

// Returns nullopt when xwininfo prints nothing, which is the case when no window has this title,
// since its errors go to /dev/null. Otherwise each line is split at its first colon into a trimmed
// key and value, and a repeated key keeps its last value.
std::optional<XWindowInfo> xwininfo(const std::string& title) {
  const std::string text = run_command("xwininfo -name '" + title + "' 2>/dev/null");
  if (text.empty()) return std::nullopt;
  std::map<std::string, std::string> fields;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string key = line.substr(0, colon);
      key.erase(0, key.find_first_not_of(' '));
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      fields[key] = value;
    }
    start = end + 1;
  }
  XWindowInfo info;
  // std::stoul with base 16 accepts the 0x prefix, skips the leading space and stops at the first
  // character that is not hex, so whatever follows the id on that line is ignored.
  const std::string id_line = text.substr(text.find("Window id:") + 10);
  info.id = std::stoul(id_line, nullptr, 16);
  // A field missing from the output reads as an empty string through operator[], and std::stoi
  // throws on it.
  info.rect = {std::stoi(fields["Absolute upper-left X"]),
               std::stoi(fields["Absolute upper-left Y"]), std::stoi(fields["Width"]),
               std::stoi(fields["Height"])};
  info.map_state = fields["Map State"];
  return info;
}

// Holds xdotool's raw output, trailing newline included; the tests only compare it with another
// reading.
std::string focused_window() { return run_command("xdotool getwindowfocus 2>/dev/null"); }

using Step = e2e::LoopStep;

// Uses run_loop_steps' default limit of 20 s for the whole list.
bool run_steps(platform::Platform& platform, std::vector<Step> steps) {
  return e2e::run_loop_steps(platform.loop(), std::move(steps));
}

// Each test gets a new GTK platform with two hidden windows. Their window events, close requests
// included, go to handle_window_event with this fixture's context.
class PlacementDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = platform::make_gtk_platform();
    ASSERT_TRUE(made.ok()) << made.error();
    platform_ = std::move(made.value());
    platform_->desktop().set_page_host(&pages_);
    // The context keeps pointers to app_bar_ and sticky_. Both are declared before ctx_, so they
    // are destroyed after it. Emitted events are kept by name only, in events_, and log lines go
    // to stderr.
    ctx_ = std::make_unique<CommandContext>(
        CommandContext{*platform_,
                       placements_,
                       &app_bar_,
                       &sticky_,
                       [this](std::string_view event, const nlohmann::ordered_json&) {
                         events_.emplace_back(event);
                       },
                       [](std::string_view line) { std::fputs(std::string(line).c_str(), stderr); },
                       {}});
    // Installed before the two windows are made, so neither window exists without this handler.
    platform_->desktop().set_event_handler([this](platform::Window& w, platform::WindowEvent& e) {
      handle_window_event(*ctx_, w, e);
    });
    make("main", 560, 700, true);
    make("island", 360, 48, false);
  }

  // Every window starts hidden. Its title "vindle-e2e-<label>" is what xwininfo looks it up by.
  // Every window other than "main" stays on top and off the taskbar.
  void make(const std::string& label, double width, double height, bool focusable) {
    platform::WindowOptions o;
    o.label = label;
    o.url = "index.html?w=" + label;
    o.title = "vindle-e2e-" + label;
    o.width = width;
    o.height = height;
    o.visible = false;
    o.focus = focusable;
    o.focusable = focusable;
    o.always_on_top = label != "main";
    o.skip_taskbar = label != "main";
    o.transparent = true;
    o.decorations = false;
    o.resizable = false;
    ASSERT_TRUE(platform_->desktop().create_window(o).ok());
  }

  platform::Window& window(const std::string& label) { return *platform_->desktop().window(label); }

  // True once the X server reports the window at `want`.
  std::function<bool()> server_reports(const std::string& label, platform::Rect want) {
    // Keeps each reading in last_, so a failed test can print what the server last reported. A
    // match needs the exact rectangle and a map state of IsViewable.
    return [this, label, want] {
      last_ = xwininfo("vindle-e2e-" + label);
      return last_ && last_->rect == want && last_->map_state == "IsViewable";
    };
  }

  // Declared before platform_, which holds a pointer to it, so the platform is destroyed first.
  BlankPages pages_;
  std::unique_ptr<platform::Platform> platform_;
  std::shared_ptr<Placements> placements_ = std::make_shared<Placements>();
  AppBarState app_bar_;
  PopupSticky sticky_;
  std::unique_ptr<CommandContext> ctx_;
  std::vector<std::string> events_;
  // Empty until the first check, and again whenever xwininfo finds no window.
  std::optional<XWindowInfo> last_;
};

// Widths and heights here are monitor 1's pixels divided by its scale: 1680 / 1.5 = 1120 and 1050
// / 1.5 = 700.
TEST_F(PlacementDisplayTest, SeesBothMonitorsWithTheirScales) {
  Answer answer = list_monitors(*ctx_, window("main"));
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value().dump(),
            R"([{"index":0,"name":"DUMMY0","width":1920,"height":1080,"primary":true},)"
            R"({"index":1,"name":"DUMMY1","width":1120,"height":700,"primary":false}])");
}

// The expected rectangles are in X pixels, at 1.5 per unit on monitor 1. The first case is 288 ×
// 1.5 = 432 wide, and 1920 + 1680 − 432 − 18 = 3150 puts it 18 px in from the right edge. The
// autohide strip is 6 × 1.5 = 9 wide, at 3600 − 9 = 3591.
TEST_F(PlacementDisplayTest, ThePanelIsWhereTheCommandComputedIt) {
  struct Case {
    PanelLayout layout;
    platform::Rect want;
  };
  // Monitor 1 is 1680x1050 at (1920, 0) at scale 1.5; monitor 0 is 1920x1080 at scale 1.
  const std::vector<Case> cases = {
      {PanelLayout{1, "right", "floating", 288, 0, false, {}}, {3150, 18, 432, 1014}},
      {PanelLayout{1, "top", "floating", 640, 0, false, 600}, {2280, 75, 960, 900}},
      {PanelLayout{0, "left", "docked", 288, 0, true, {}}, {0, 0, 6, 1080}},
      {PanelLayout{1, "right", "autohide", 288, 0, true, {}}, {3591, 0, 9, 1050}},
  };
  // Steps act strictly in order. Each layout is applied only once the server has reported the
  // previous one, so every case is checked on its own.
  std::vector<Step> steps = {
      {[] { return true; }, [&] { ASSERT_TRUE(window("main").show().ok()); }}};
  for (const Case& c : cases) {
    steps.push_back({[] { return true; },
                     [&, c] {
                       ASSERT_TRUE(
                           set_panel_layout(*ctx_, window("main"), app_bar_, c.layout).ok());
                     }});
    steps.push_back({server_reports("main", c.want), nullptr});
  }
  const bool done = run_steps(*platform_, steps);
  EXPECT_TRUE(done);
  // On a time-out, shows the last rectangle the server reported, for comparison with the expected
  // one.
  if (!done && last_) {
    ADD_FAILURE() << "xwininfo: " << last_->rect.x << "," << last_->rect.y << " "
                  << last_->rect.width << "x" << last_->rect.height << " " << last_->map_state;
  }
}

TEST_F(PlacementDisplayTest, ShowingTheIslandLeavesTheFocusWhereItWas) {
  std::string focus_before;
  ASSERT_TRUE(run_steps(*platform_, {
                                        {[] { return true; },
                                         [&] {
                                           ASSERT_TRUE(window("main").show().ok());
                                           ASSERT_TRUE(window("main").set_focus().ok());
                                         }},
                                        {[&] { return window("main").is_focused().value(); },
                                         [&] {
                                           // Read only once "main" itself reports focus, so the
                                           // recorded id is the focus that the island must leave
                                           // alone.
                                           focus_before = focused_window();
                                           // The expected island box is 392 × 1.5 by 76 × 1.5, at
                                           // x = 1920 + (1680 − 588) / 2 = 2466.
                                           ASSERT_TRUE(show_island(*ctx_, 392, 76, 1).ok());
                                         }},
                                        // Centred on monitor 1's top edge: 588 x 114 at scale 1.5.
                                        {server_reports("island", {2466, 0, 588, 114}), nullptr},
                                    }));
  // An empty reading would let the comparison below pass even when xdotool failed.
  EXPECT_FALSE(focus_before.empty());
  EXPECT_EQ(focused_window(), focus_before);
  EXPECT_TRUE(window("main").is_focused().value());
  EXPECT_FALSE(window("island").is_focused().value());
}

TEST_F(PlacementDisplayTest, AClosedWindowIsHiddenNotDestroyed) {
  // The close request is sent only once X reports the window viewable. last_ then holds its id for
  // the close step.
  ASSERT_TRUE(run_steps(
      *platform_, {
                      {[] { return true; },
                       [&] {
                         ASSERT_TRUE(
                             set_centered_window(*ctx_, window("main"), app_bar_, 560, 640).ok());
                         ASSERT_TRUE(window("main").show().ok());
                       }},
                      // Centred on the monitor that holds the window.
                      {[&] {
                         last_ = xwininfo("vindle-e2e-main");
                         return last_ && last_->map_state == "IsViewable";
                       },
                       [&] { ASSERT_TRUE(testing::send_close_request(last_->id)); }},
                      {[&] { return !window("main").is_visible().value(); }, nullptr},
                  }));
  // Found by xwininfo yet unmapped: the X window still exists, and the desktop still lists it
  // under "main".
  const auto info = xwininfo("vindle-e2e-main");
  ASSERT_TRUE(info.has_value());  // the window still exists
  EXPECT_EQ(info->map_state, "IsUnMapped");
  ASSERT_NE(platform_->desktop().window("main"), nullptr);
}

}  // namespace
}  // namespace vindle
