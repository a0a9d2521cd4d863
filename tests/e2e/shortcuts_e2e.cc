// Global shortcuts on a real X display: a combination registered through the shortcut registry
// is grabbed with keybinder, a key press sent with xdotool reaches the registering view as
// "shortcut:pressed", and a combination another X client holds is refused with the text the page
// shows. End to end, a page in a real web view registers a shortcut through the bridge and its
// listener hears the key press. Runs under scripts/with-session.sh.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/app_context.h"
#include "framework/app_builder.h"
#include "framework/asset_provider.h"
#include "framework/shortcuts.h"
#include "loop_steps.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/hotkeys.h"
#include "program_page.h"

namespace vindle {
namespace {

struct Delivered {
  std::string label;
  std::string event;
  nlohmann::ordered_json payload;
};

TEST(GlobalShortcutsOnX11, AKeyPressReachesTheRegisteringView) {
  auto platform = platform::make_gtk_platform();
  ASSERT_TRUE(platform.ok()) << platform.error();
  std::unique_ptr<platform::Hotkeys> hotkeys = platform::make_gtk_hotkeys();
  std::vector<Delivered> delivered;
  ShortcutRegistry registry(*hotkeys, [&](const std::string& label, const std::string& event,
                                          const nlohmann::ordered_json& payload) {
    delivered.push_back({label, event, payload});
  });
  ASSERT_TRUE(registry.register_shortcut("main", "CommandOrControl+Alt+T").ok());
  ASSERT_TRUE(registry.register_shortcut("main", "CommandOrControl+Backslash").ok());

  platform::MainLoop& loop = platform.value()->loop();
  std::chrono::milliseconds released_at{0};
  ASSERT_TRUE(e2e::run_loop_steps(
      loop,
      {
          {[] { return true; }, [] { ASSERT_EQ(std::system("xdotool key ctrl+alt+t"), 0); }},
          {[&] { return delivered.size() == 1; },
           [] { ASSERT_EQ(std::system("xdotool key ctrl+backslash"), 0); }},
          // Once released, the combination sends nothing here any more.
          {[&] { return delivered.size() == 2; },
           [&] {
             ASSERT_TRUE(registry.unregister("CommandOrControl+Alt+T").ok());
             ASSERT_EQ(std::system("xdotool key ctrl+alt+t"), 0);
             released_at = loop.now();
           }},
          {[&] { return loop.now() > released_at + std::chrono::milliseconds{500}; }, nullptr},
      }));
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].label, "main");
  EXPECT_EQ(delivered[0].event, "shortcut:pressed");
  EXPECT_EQ(delivered[0].payload,
            nlohmann::ordered_json({{"accelerator", "CommandOrControl+Alt+T"}, {"state", "Pressed"}}));
  EXPECT_EQ(delivered[1].payload["accelerator"], "CommandOrControl+Backslash");
}

// Another X client (a forked copy of this test, with a display connection of its own) holds
// Ctrl+Alt+N; registering it here must fail with the page's text and hold nothing.
TEST(GlobalShortcutsOnX11, ACombinationAnotherProgramHoldsIsRefused) {
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    close(ready[0]);
    close(release[1]);
    auto platform = platform::make_gtk_platform();
    std::unique_ptr<platform::Hotkeys> hotkeys = platform::make_gtk_hotkeys();
    char held = platform.ok() && hotkeys->bind("<Ctrl><Alt>n", [] {}).ok() ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(2);
    char byte;
    while (read(release[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 'y');

  auto platform = platform::make_gtk_platform();
  ASSERT_TRUE(platform.ok()) << platform.error();
  std::unique_ptr<platform::Hotkeys> hotkeys = platform::make_gtk_hotkeys();
  ShortcutRegistry registry(*hotkeys,
                            [](const std::string&, const std::string&, const nlohmann::ordered_json&) {});
  Status taken = registry.register_shortcut("main", "CommandOrControl+Alt+N");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error(),
            "No se pudo registrar el atajo CommandOrControl+Alt+N: otro programa ya lo usa");
  EXPECT_FALSE(registry.is_registered("CommandOrControl+Alt+N").value());
  // A combination no other test grabs: the X server may not yet have dropped the grabs of the
  // test process that ran just before this one.
  EXPECT_TRUE(registry.register_shortcut("main", "CommandOrControl+Alt+M").ok());

  close(release[1]);
  close(ready[0]);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The panel's page stands in: it registers Ctrl+Alt+T through the bridge and reports every press
// its listener hears through the program command "report".
constexpr char kShortcutPage[] = R"HTML(<!doctype html><html><body><script>
const host = window.__VINDLE_HOST__;
if (location.search.includes("w=")) {
  host.ready();
} else {
  host.listen("shortcut:pressed", (payload) => host.invoke("report", { pressed: payload }));
  host.ready();
  host.invoke("shortcut.register", { accelerator: "CommandOrControl+Alt+T" }).then(
      () => host.invoke("report", { registered: true }),
      (e) => host.invoke("report", { error: e.message }));
}
</script></body></html>)HTML";

TEST(GlobalShortcutsOnX11, APagesListenerHearsTheKeyPress) {
  const e2e::TestPage page(kShortcutPage);
  ASSERT_TRUE(page.ok());
  auto platform = platform::make_gtk_platform();
  ASSERT_TRUE(platform.ok()) << platform.error();
  std::vector<nlohmann::ordered_json> reports;
  AppBuilder builder;
  builder.service(make_shortcut_service())
      .invoke_handler([&](App&, const Invocation& invocation, Reply reply) {
        if (invocation.cmd == "report") reports.push_back(invocation.args);
        reply(nlohmann::ordered_json());
      });
  Result<std::unique_ptr<App>> app =
      builder.build(*platform.value(), build_app_context(AssetProvider(page.table())));
  ASSERT_TRUE(app.ok()) << app.error();

  ASSERT_TRUE(e2e::run_app_steps(*app.value(),
                                 {
                                     {[&] { return reports.size() == 1; },
                                      [] { ASSERT_EQ(std::system("xdotool key ctrl+alt+t"), 0); }},
                                     {[&] { return reports.size() >= 2; }, nullptr},
                                 }));

  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], nlohmann::ordered_json({{"registered", true}}));
  EXPECT_EQ(reports[1],
            nlohmann::ordered_json(
                {{"pressed", {{"accelerator", "CommandOrControl+Alt+T"}, {"state", "Pressed"}}}}));
}

}  // namespace
}  // namespace vindle
