// Global shortcuts on a real X display: a combination registered through the shortcut registry
// is grabbed with keybinder, a key press sent with xdotool reaches the registering view as
// "shortcut:pressed", and a combination another X client holds is refused with the text the page
// shows. Runs under scripts/with-session.sh.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/shortcuts.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/hotkeys.h"
#include "tray_steps.h"

namespace vindle {
namespace {

struct Delivered {
  std::string label;
  std::string event;
  nlohmann::json payload;
};

TEST(GlobalShortcutsOnX11, AKeyPressReachesTheRegisteringView) {
  auto platform = platform::make_gtk_platform();
  ASSERT_TRUE(platform.ok()) << platform.error();
  std::unique_ptr<platform::Hotkeys> hotkeys = platform::make_gtk_hotkeys();
  std::vector<Delivered> delivered;
  ShortcutRegistry registry(*hotkeys, [&](const std::string& label, const std::string& event,
                                          const nlohmann::json& payload) {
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
            nlohmann::json({{"accelerator", "CommandOrControl+Alt+T"}, {"state", "Pressed"}}));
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
                            [](const std::string&, const std::string&, const nlohmann::json&) {});
  Status taken = registry.register_shortcut("main", "CommandOrControl+Alt+N");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error(),
            "No se pudo registrar el atajo CommandOrControl+Alt+N: otro programa ya lo usa");
  EXPECT_FALSE(registry.is_registered("CommandOrControl+Alt+N").value());
  EXPECT_TRUE(registry.register_shortcut("main", "CommandOrControl+Alt+T").ok());

  close(release[1]);
  close(ready[0]);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace vindle
