// Global shortcuts on a real X display: a combination registered through the shortcut registry
// is grabbed with keybinder, a key press sent with xdotool reaches the registering view as
// "shortcut:pressed", and a combination another X client holds is refused with the text the page
// shows. End to end, a page in a real web view registers a shortcut through the bridge and its
// listener hears the key press. Runs under scripts/with-session.sh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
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

// The holder of Ctrl+Alt+N for the test below: a fresh copy of this binary, so that it is an X
// client with a display connection of its own and nothing of the test's process (a copy forked
// without exec shares the state of whatever the parent had started). It answers on descriptor 3
// whether it holds the combination and keeps it until its standard input ends.
TEST(ShortcutHolder, HoldsCtrlAltNUntilItsInputEnds) {
  if (!std::getenv("VINDLE_SHORTCUT_HOLDER")) {
    GTEST_SKIP() << "runs only as the holder started by ACombinationAnotherProgramHoldsIsRefused";
  }
  auto platform = platform::make_gtk_platform();
  std::unique_ptr<platform::Hotkeys> hotkeys = platform::make_gtk_hotkeys();
  const char held = platform.ok() && hotkeys->bind("<Ctrl><Alt>n", [] {}).ok() ? 'y' : 'n';
  if (write(3, &held, 1) != 1) _exit(2);
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  _exit(0);
}

// The holder's process: started with its answer and its input on pipes of their own, and ended
// with whatever way the test leaves, so a test that fails half-way leaves no process behind.
class ShortcutHolderProcess {
 public:
  ShortcutHolderProcess() {
    int answer[2], input[2];
    if (pipe2(answer, O_CLOEXEC) != 0) return;
    if (pipe2(input, O_CLOEXEC) != 0) {
      close(answer[0]);
      close(answer[1]);
      return;
    }
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe");
    const std::string filter = "--gtest_filter=ShortcutHolder.*";
    std::vector<std::string> env_text = {"VINDLE_SHORTCUT_HOLDER=1"};
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, answer[1], 3);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(answer[1]);
    close(input[0]);
    answer_ = answer[0];
    input_ = input[1];
  }

  ~ShortcutHolderProcess() {
    release();
    if (pid_ > 0 && !exited_zero(std::chrono::seconds(10))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (answer_ >= 0) close(answer_);
  }

  /** 'y' when the holder holds the combination, 'n' when it could not, 0 when it did not say. */
  char answer(std::chrono::milliseconds within) {
    pollfd ready{answer_, POLLIN, 0};
    char held = 0;
    if (answer_ < 0 || poll(&ready, 1, static_cast<int>(within.count())) != 1) return 0;
    return read(answer_, &held, 1) == 1 ? held : 0;
  }

  /** Ends the holder's input: it lets the combination go and exits. */
  void release() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  /** Whether the holder exited with code 0 within `within`; it is reaped either way. */
  bool exited_zero(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    int status = 0;
    while (pid_ > 0) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      if (done < 0 || std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int answer_ = -1;
  int input_ = -1;
};

// Another X client holds Ctrl+Alt+N; registering it here must fail with the page's text and hold
// nothing.
TEST(GlobalShortcutsOnX11, ACombinationAnotherProgramHoldsIsRefused) {
  ShortcutHolderProcess holder;
  ASSERT_EQ(holder.answer(std::chrono::seconds(30)), 'y') << "the holder did not take Ctrl+Alt+N";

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

  holder.release();
  EXPECT_TRUE(holder.exited_zero(std::chrono::seconds(10)));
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
