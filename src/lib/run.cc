#include "lib/run.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "framework/asset_provider.h"
#include "framework/autostart.h"
#include "framework/context_thread.h"
#include "framework/opener.h"
#include "framework/process.h"
#include "framework/settings_store.h"
#include "framework/store_file.h"
#include "framework/shortcuts.h"
#include "framework/single_instance.h"
#include "glass/glass.h"
#include "layout/placements.h"
#include "lib/first_paint.h"
#include "lib/first_paint_lookup.h"
#include "lib/quit.h"
#include "lib/router.h"
#include "lib/second_instance.h"
#include "lib/window_events.h"
#include "oauth/listener.h"

namespace vindle {
namespace {

// The floating windows' pages load once the panel has painted, so they do not compete with it;
// a panel page that never says so does not keep them blank for long.
const DeferredPages kFloatingPagesAfterPanel{"main", "panel-painted", std::chrono::seconds(5)};

// Pages cannot call it: it only ends the sign-in listeners' threads when the App shuts down, with
// the services, so a browser's redirect that comes later finds nobody listening.
class SignInListenersShutdown final : public Service {
 public:
  explicit SignInListenersShutdown(std::shared_ptr<SignInListeners> listeners)
      : listeners_(std::move(listeners)) {}
  std::string_view prefix() const override { return ""; }
  void shutdown(App&) override { listeners_->stop(); }

 private:
  std::shared_ptr<SignInListeners> listeners_;
};

// The settings file the panel keeps its state in, in the store's directory.
std::filesystem::path state_store_file(const std::filesystem::path& store_directory,
                                       const AppContext& context) {
  const std::filesystem::path directory =
      store_directory.empty() ? default_store_directory(context.identity.identifier) : store_directory;
  return directory / kStateStoreFile;
}

std::string gtk_theme_variable() {
  const char* gtk_theme = std::getenv("GTK_THEME");
  return gtk_theme ? gtk_theme : "";
}

void print_line(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

std::string startup_failure_text(std::string_view error) {
  return "no se pudo iniciar Vindle: " + std::string(error);
}

std::string run_failure_text(std::string_view error) {
  return "error while running the Vindle application: " + std::string(error);
}

UpdaterConfig updater_config(const RuntimeConfig& config) {
  return UpdaterConfig{.endpoint = config.updater_endpoint,
                       .public_key = config.updater_public_key,
                       .extra_ca_file = config.extra_ca_file};
}

AppBuilder assemble_app(const StartupOptions& options) {
  AppBuilder builder;
  builder.service(make_single_instance_service(on_second_instance, options.runtime_directory))
      .service(make_url_opener_service())
      .service(make_settings_store_service(options.store_directory))
      .service(make_autostart_service())
      .service(make_shortcut_service())
      .service(make_updater_service(options.updater))
      .service(make_process_service());
  builder.manage(std::make_shared<AppBarState>()).manage(std::make_shared<Placements>());
  // The App's own memory beside the two placement states: the popup's sticky flag, what the glass
  // learnt of the system, and the settings read at start-up.
  builder.manage(std::make_shared<PopupSticky>())
      .manage(std::make_shared<Glass>())
      .manage(std::make_shared<RuntimeConfig>(options.config));
  builder.page_config(page_config(options.config));
  const std::filesystem::path store_directory = options.store_directory;
  builder.window_background([store_directory](const AppContext& context) {
    return std::optional<platform::Rgb>(
        surface_for_store_file(state_store_file(store_directory, context), gtk_theme_variable()));
  });
  // The sign-in listeners' threads end first when the App shuts down (the last service to be
  // registered is the first to shut down).
  auto listeners = std::make_shared<SignInListeners>();
  builder.service(std::make_unique<SignInListenersShutdown>(listeners)).manage(listeners);
  SetupSteps setup = options.setup;
  builder.flush_before_exit(kPanelSaveFlush).defer_hidden_pages(kFloatingPagesAfterPanel);
  builder.invoke_handler(invoke_handler)
      .setup([setup](App& app) { return setup_app(app, setup); })
      .on_window_event([](App& app, platform::Window& window, platform::WindowEvent& event) {
        handle_window_event(app, window, event);
      });
  return builder;
}

Result<AppContext> build_context_on_thread(const StartupOptions& options) {
  std::optional<AppContext> context;
  const Status ran = run_on_big_stack([&] {
    context = options.build_context
                  ? options.build_context()
                  : build_app_context(AssetProvider(embedded_asset_table()), options.config);
  });
  if (!ran.ok()) return Result<AppContext>::failure(ran.error());
  return std::move(*context);
}

int run_app(AppBuilder builder, platform::Platform& platform, AppContext context) {
  Result<std::unique_ptr<App>> app = builder.build(platform, std::move(context));
  if (!app.ok()) {
    print_line(startup_failure_text(app.error()));
    return kStartupFailureExitCode;
  }
  const Result<int> code = app.value()->run();
  if (!code.ok()) {
    print_line(run_failure_text(code.error()));
    return kStartupFailureExitCode;
  }
  return code.value();
}

void run(const PlatformFactory& make_platform) {
  StartupOptions options;
  options.updater = updater_config(options.config);
  AppBuilder builder = assemble_app(options);
  Result<AppContext> context = build_context_on_thread(options);
  if (!context.ok()) {
    print_line(context.error());
    std::exit(kStartupFailureExitCode);
  }
  // The saved theme's surface is looked up while the display opens and the services start: a
  // state file of megabytes then no longer holds up the first window.
  auto lookup = std::make_shared<SavedSurfaceLookup>(
      state_store_file(options.store_directory, context.value()), gtk_theme_variable());
  builder.window_background(
      [lookup](const AppContext&) { return std::optional<platform::Rgb>(lookup->surface()); });
  Result<std::unique_ptr<platform::Platform>> platform = make_platform();
  if (!platform.ok()) {
    (void)lookup->surface();  // its walk is bounded: it ends before the process does
    print_line(startup_failure_text(platform.error()));
    std::exit(kStartupFailureExitCode);
  }
  const int code = run_app(std::move(builder), *platform.value(), std::move(context.value()));
  if (code == 0) finish_pending_restart();
  std::exit(code);
}

}  // namespace vindle
