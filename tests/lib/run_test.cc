// Start-up on the simulated desktop: the order of services, windows and setup steps, the quit
// path, hiding on close and the texts written to standard error.
#include "lib/run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "framework/test_dirs.h"
#include "framework/context_thread.h"
#include "layout/placements.h"
#include "lib/first_paint.h"
#include "lib/quit.h"
#include "platform/sim/sim_platform.h"

namespace vindle {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

// An empty asset table, so every window is built without page assets.
const EmbeddedAssetTable kNoAssets{};

// steps_ records, in order, each setup step and driver action, so tests can check the sequence
// start-up follows.
class StartupTest : public ::testing::Test {
 protected:
  StartupOptions options() {
    StartupOptions o;
    o.runtime_directory = temp_.path() / "run";
    o.store_directory = temp_.path() / "data";
    // Given as a factory because start builds the context through build_context_on_thread, and one
    // test swaps it for a broken one.
    o.build_context = [] { return build_app_context(AssetProvider(kNoAssets)); };
    // The three steps are menu, icon and glass; menu returns menu_result_ so a test can make it
    // fail, and glass records which window it was applied to.
    o.setup = SetupSteps{
        [this](App&) {
          steps_.push_back("menu");
          return menu_result_;
        },
        [this](App&) {
          steps_.push_back("icon");
          return ok_status();
        },
        [this](App&, platform::Window& w) { steps_.push_back("glass " + w.label()); },
    };
    return o;
  }
  // Runs the whole start-up with `driver` as the user's actions; returns the exit code.
  int start(std::function<void(App*)> driver, StartupOptions o) {
    AppBuilder builder = assemble_app(o);
    // The context is built on its own thread from the options' factory before run_app takes it
    // over.
    Result<AppContext> context = build_context_on_thread(o);
    EXPECT_TRUE(context.ok());
    // The driver runs once the simulated loop is running; "running" marks that point among the
    // setup steps.
    sim_->set_driver([this, driver] {
      steps_.push_back("running");
      driver(nullptr);
    });
    // Returns kStillRunning when the driver never asked the loop to exit.
    return run_app(std::move(builder), *sim_, std::move(context.value()));
  }

  // The panel's page says it has painted.
  void panel_painted() {
    // Sends the same invocation the panel page sends after its first paint; the tray waits for it,
    // and the answer is ignored.
    sim_->page_message(
        "main", R"({"type":"invoke","cmd":"event.emit","args":{"event":"panel-painted"}})",
        [](Result<std::string>) {});
  }

  testing::TempDir temp_;
  std::unique_ptr<platform::SimPlatform> sim_ = platform::make_sim_platform();
  std::vector<std::string> steps_;
  Status menu_result_ = ok_status();
};

TEST_F(StartupTest, RegistersTheServicesInOrder) {
  AppBuilder builder = assemble_app(options());
  auto app = builder.build(*sim_, build_app_context(AssetProvider(kNoAssets)));
  ASSERT_TRUE(app.ok()) << app.error();
  // The service order is pinned, including an empty prefix at both ends.
  EXPECT_THAT(app.value()->service_prefixes(),
              ElementsAre("", "opener", "store", "autostart", "shortcut", "updater", "process", ""));
  // The single instance is claimed while building, before any window exists.
  EXPECT_TRUE(fs::exists(temp_.path() / "run" / "instance.sock"));
  EXPECT_TRUE(sim_->desktop().windows().empty());
}

// The tray waits for the panel's first paint, which needs none of it.
TEST_F(StartupTest, CreatesTheWindowsThenRunsSetupInOrderAndPutsUpTheTrayOnceThePanelHasPainted) {
  const int code = start(
      [this](App*) {
        steps_.push_back("painting");
        panel_painted();
        sim_->loop().request_exit(0);
      },
      options());
  EXPECT_EQ(code, 0);
  std::vector<std::string> created;
  for (const std::string& call : sim_->calls()) {
    // Strips the 14-character prefix "create_window " to keep only the window label.
    if (call.rfind("create_window ", 0) == 0) created.push_back(call.substr(14));
  }
  EXPECT_THAT(created, ElementsAre("main", "quick", "popup", "island", "toasts"));
  // Glass goes on the panel before the loop runs; menu and icon come only after the panel has
  // painted.
  EXPECT_THAT(steps_, ElementsAre("glass main", "running", "painting", "menu", "icon"));
  for (platform::Window* w : sim_->desktop().windows()) {
    // After start-up only the panel window is visible.
    EXPECT_EQ(w->is_visible().value(), w->label() == "main") << w->label();
  }
}

TEST_F(StartupTest, EveryWindowComesUpInTheSavedThemesSurface) {
  StartupOptions o = options();
  fs::create_directories(o.store_directory);
  // A saved dark theme in the state store decides every window's background before any page loads.
  std::ofstream(o.store_directory / kStateStoreFile) << R"({"state": {"settings": {"theme": "dark"}}})";
  EXPECT_EQ(start([this](App*) { sim_->loop().request_exit(0); }, o), 0);
  for (const char* label : {"main", "quick", "popup", "island", "toasts"}) {
    EXPECT_EQ(sim_->window_options(label).background, std::optional<platform::Rgb>(kDarkSurface)) << label;
  }
}

TEST_F(StartupTest, ASetupFailureStopsWithTheFrameworksMessage) {
  menu_result_ = Status::failure("cannot make the menu");
  ::testing::internal::CaptureStderr();
  const int code = start([this](App*) { panel_painted(); }, options());
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The failing menu step ends the run with exit code 101 and exactly one line on standard error;
  // the icon step never runs.
  EXPECT_EQ(code, kStartupFailureExitCode);
  EXPECT_EQ(err, run_failure_text("cannot make the menu") + "\n");
  EXPECT_THAT(steps_, ElementsAre("glass main", "running", "menu"));
}

TEST_F(StartupTest, AWindowThatCannotBeMadeStopsStartUp) {
  StartupOptions o = options();
  o.build_context = [] {
    AppContext context = build_app_context(AssetProvider(kNoAssets));
    // windows[1] is "quick" in the creation order, so pushing it again asks for a second window
    // with that label, and start-up stops before any setup step.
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
  // The run directory exists beforehand with these permissions, and building fails before any
  // window is made, writing exactly one line.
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
  // All five windows still exist after being closed, and the panel can be shown again.
  EXPECT_EQ(sim_->desktop().windows().size(), 5u);
  EXPECT_FALSE(sim_->desktop().window("main")->is_visible().value());
  EXPECT_THAT(sim_->calls(), ::testing::Contains("main.hide"));
  ASSERT_TRUE(sim_->desktop().window("main")->show().ok());
}

// The updater's endpoint, key and extra authorities come from the run-time configuration, so the
// environment reaches it: a key that is not one makes an invalid configuration, not a missing one.
TEST_F(StartupTest, TheUpdaterTakesItsSettingsFromTheRuntimeConfiguration) {
  StartupOptions o = options();
  o.config.updater_endpoint = "https://127.0.0.1:9/updates/latest.json";
  o.config.updater_public_key = "bm8gZXMgdW5hIGNsYXZl";
  o.config.extra_ca_file = "/etc/vindle-test/ca.pem";
  // updater_config copies endpoint, key and extra CA file unchanged from the run-time
  // configuration.
  o.updater = updater_config(o.config);
  EXPECT_EQ(o.updater.endpoint, o.config.updater_endpoint);
  EXPECT_EQ(o.updater.public_key, o.config.updater_public_key);
  EXPECT_EQ(o.updater.extra_ca_file, o.config.extra_ca_file);

  auto app = assemble_app(o).build(*sim_, build_app_context(AssetProvider(kNoAssets)));
  ASSERT_TRUE(app.ok()) << app.error();
  ASSERT_EQ(app.value()->run().value(), platform::SimPlatform::kStillRunning);
  std::optional<Result<std::string>> answer;
  sim_->page_message("main", R"({"type":"invoke","cmd":"updater.check","args":{}})",
                     [&](Result<std::string> r) { answer = std::move(r); });
  // The check is answered during page_message itself; a key that does not parse is reported as an
  // invalid configuration.
  ASSERT_TRUE(answer.has_value());
  ASSERT_FALSE(answer->ok());
  EXPECT_THAT(answer->error(), ::testing::StartsWith("UPDATER_BAD_CONFIGURATION: la configuración "
                                                     "de actualizaciones no es válida: "));
}

TEST(QuitTest, QuitsWithCodeZeroWithOrWithoutThePanelWindow) {
  for (bool with_main : {true, false}) {
    SCOPED_TRACE(with_main);
    auto sim = platform::make_sim_platform();
    AppContext context = build_app_context(AssetProvider(kNoAssets));
    // Drops the first window, the panel, to show quitting does not need it.
    if (!with_main) context.windows.erase(context.windows.begin());
    // The quit routine needs AppBarState, which run() always registers.
    auto app = AppBuilder().manage(std::make_shared<AppBarState>()).build(*sim, std::move(context));
    sim->set_driver([&] { quit(*app.value()); });
    EXPECT_EQ(app.value()->run().value(), 0);
    EXPECT_EQ(sim->exit_code(), 0);
  }
}

TEST(StandardErrorTextsTest, AreTheProgramsOwn) {
  EXPECT_EQ(startup_failure_text("the lock is taken"), "no se pudo iniciar Vindle: the lock is taken");
  EXPECT_EQ(std::string(kThreadStartFailure), "unable to create thread with 8MiB stack");
  // 101 is the exit code for every start-up failure in the tests above.
  EXPECT_EQ(kStartupFailureExitCode, 101);
}

}  // namespace
}  // namespace vindle
