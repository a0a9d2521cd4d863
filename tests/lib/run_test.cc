// Start-up on the simulated desktop: the order of services, windows and setup steps, the quit
// path, hiding on close and the texts written to standard error.
#include "lib/run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/test_dirs.h"
#include "framework/context_thread.h"
#include "lib/quit.h"
#include "platform/sim/sim_platform.h"

namespace vindle {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

const EmbeddedAssetTable kNoAssets{};

class StartupTest : public ::testing::Test {
 protected:
  StartupOptions options() {
    StartupOptions o;
    o.runtime_directory = temp_.path() / "run";
    o.store_directory = temp_.path() / "data";
    o.build_context = [] { return build_app_context(AssetProvider(kNoAssets)); };
    o.make_hotkeys = [] { return platform::make_sim_hotkeys(); };
    o.launch_url = [this](const std::string& url) {
      steps_.push_back("open " + url);
      return ok_status();
    };
    o.setup = SetupSteps{
        [this](App&) {
          steps_.push_back("tray");
          return tray_result_;
        },
        [this](App&, platform::Window& w) { steps_.push_back("glass " + w.label()); },
    };
    return o;
  }
  // Runs the whole start-up with `driver` as the user's actions; returns the exit code.
  int start(std::function<void(App*)> driver, StartupOptions o) {
    AppBuilder builder = assemble_app(o);
    Result<AppContext> context = build_context_on_thread(o);
    EXPECT_TRUE(context.ok());
    sim_->set_driver([this, driver] {
      steps_.push_back("running");
      driver(nullptr);
    });
    return run_app(std::move(builder), *sim_, std::move(context.value()));
  }

  testing::TempDir temp_;
  std::unique_ptr<platform::SimPlatform> sim_ = platform::make_sim_platform();
  std::vector<std::string> steps_;
  Status tray_result_ = ok_status();
};

TEST_F(StartupTest, RegistersTheServicesInOrder) {
  AppBuilder builder = assemble_app(options());
  auto app = builder.build(*sim_, build_app_context(AssetProvider(kNoAssets)));
  ASSERT_TRUE(app.ok()) << app.error();
  EXPECT_THAT(app.value()->service_prefixes(),
              ElementsAre("", "opener", "store", "autostart", "shortcut", "updater", "process"));
  // The single instance is claimed while building, before any window exists.
  EXPECT_TRUE(fs::exists(temp_.path() / "run" / "instance.sock"));
  EXPECT_TRUE(sim_->desktop().windows().empty());
}

TEST_F(StartupTest, CreatesTheWindowsThenRunsSetupInOrder) {
  const int code = start([this](App*) { sim_->loop().request_exit(0); }, options());
  EXPECT_EQ(code, 0);
  std::vector<std::string> created;
  for (const std::string& call : sim_->calls()) {
    if (call.rfind("create_window ", 0) == 0) created.push_back(call.substr(14));
  }
  EXPECT_THAT(created, ElementsAre("main", "quick", "popup", "island", "toasts"));
  EXPECT_THAT(steps_, ElementsAre("tray", "glass main", "running"));
  for (platform::Window* w : sim_->desktop().windows()) {
    EXPECT_EQ(w->is_visible().value(), w->label() == "main") << w->label();
  }
}

TEST_F(StartupTest, ASetupFailureStopsWithTheFrameworksMessage) {
  tray_result_ = Status::failure("cannot make the menu");
  ::testing::internal::CaptureStderr();
  const int code = start([](App*) {}, options());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, kStartupFailureExitCode);
  EXPECT_EQ(err, run_failure_text("cannot make the menu") + "\n");
  EXPECT_THAT(steps_, ElementsAre("tray"));
}

TEST_F(StartupTest, AWindowThatCannotBeMadeStopsStartUp) {
  StartupOptions o = options();
  o.build_context = [] {
    AppContext context = build_app_context(AssetProvider(kNoAssets));
    context.windows.push_back(context.windows[1]);  // a second "quick"
    return context;
  };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start([](App*) {}, o), kStartupFailureExitCode);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::StartsWith("error while running the Vindle application: cannot create the window \"quick\""));
  EXPECT_TRUE(steps_.empty());
}

TEST_F(StartupTest, ABuildFailureWritesTheStartFailureText) {
  fs::create_directories(temp_.path() / "run");
  chmod((temp_.path() / "run").c_str(), 0755);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start([](App*) {}, options()), kStartupFailureExitCode);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, ::testing::StartsWith("no se pudo iniciar Vindle: "));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_TRUE(sim_->desktop().windows().empty());
}

TEST_F(StartupTest, ClosingWindowsHidesThemAndTheProgramRunsOn) {
  const int code = start(
      [this](App*) {
        for (const char* label : {"main", "quick", "popup", "island", "toasts"}) {
          sim_->user_close(label);
        }
      },
      options());
  EXPECT_EQ(code, platform::SimPlatform::kStillRunning);
  EXPECT_EQ(sim_->desktop().windows().size(), 5u);
  EXPECT_FALSE(sim_->desktop().window("main")->is_visible().value());
  EXPECT_THAT(sim_->calls(), ::testing::Contains("main.hide"));
  ASSERT_TRUE(sim_->desktop().window("main")->show().ok());
}

TEST_F(StartupTest, PagesReachTheProgramsServices) {
  platform::SimHotkeys* hotkeys = nullptr;
  StartupOptions o = options();
  o.make_hotkeys = [&hotkeys] {
    auto made = platform::make_sim_hotkeys();
    hotkeys = made.get();
    return made;
  };
  std::vector<std::string> answers;
  start(
      [&](App*) {
        sim_->page_message("main", R"({"type":"ready"})", [](Result<std::string>) {});
        const char* calls[] = {
            R"({"type":"invoke","cmd":"shortcut.register","args":{"accelerator":"CommandOrControl+Alt+T"}})",
            R"({"type":"invoke","cmd":"opener.open_url","args":{"url":"file:///etc/passwd"}})",
            R"({"type":"invoke","cmd":"autostart.is_enabled","args":{}})",
            R"({"type":"invoke","cmd":"updater.check","args":{"timeoutMs":100}})",
        };
        for (const char* body : calls) {
          sim_->page_message("main", body, [&](Result<std::string> r) {
            answers.push_back(r.ok() ? r.value() : "error: " + r.error());
          });
        }
        ASSERT_NE(hotkeys, nullptr);
        EXPECT_TRUE(hotkeys->press("<Ctrl><Alt>t"));
        sim_->page_navigate("main", "https://example.com/");
      },
      o);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[0], "null");
  EXPECT_THAT(answers[1], ::testing::StartsWith("error: "));
  EXPECT_EQ(answers[2], "false");
  EXPECT_THAT(answers[3], ::testing::HasSubstr("updater"));
  bool pressed = false;
  for (const auto& [event, payload] : sim_->page_events("main")) {
    if (event == "shortcut:pressed") pressed = true;
  }
  EXPECT_TRUE(pressed);
  EXPECT_THAT(steps_, ::testing::Contains("open https://example.com/"));
}

TEST(QuitTest, QuitsWithCodeZeroWithOrWithoutThePanelWindow) {
  for (bool with_main : {true, false}) {
    SCOPED_TRACE(with_main);
    auto sim = platform::make_sim_platform();
    AppContext context = build_app_context(AssetProvider(kNoAssets));
    if (!with_main) context.windows.erase(context.windows.begin());
    auto app = AppBuilder().build(*sim, std::move(context));
    sim->set_driver([&] { quit(*app.value()); });
    EXPECT_EQ(app.value()->run().value(), 0);
    EXPECT_EQ(sim->exit_code(), 0);
  }
}

TEST(StandardErrorTextsTest, AreTheProgramsOwn) {
  EXPECT_EQ(startup_failure_text("the lock is taken"), "no se pudo iniciar Vindle: the lock is taken");
  EXPECT_EQ(std::string(kThreadStartFailure), "unable to create thread with 8MiB stack");
  EXPECT_EQ(kStartupFailureExitCode, 101);
}

}  // namespace
}  // namespace vindle
