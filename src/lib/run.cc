#include "lib/run.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "framework/asset_provider.h"
#include "framework/context_thread.h"
#include "framework/service_adapters.h"
#include "framework/settings_store.h"
#include "framework/single_instance.h"
#include "glass/glass.h"
#include "layout/window_events.h"
#include "lib/quit.h"
#include "lib/second_instance.h"
#include "lib/tray.h"
#include "platform/gtk/backdrop_gtk.h"
#include "platform/gtk/gtk_platform.h"

namespace vindle {
namespace {

void print_line(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// The tray and the glass live from setup to the end of the process.
struct SetupParts {
  std::unique_ptr<platform::Tray> tray;
  std::unique_ptr<platform::Backdrop> backdrop;
  std::unique_ptr<Glass> glass;
};

SetupSteps program_setup_steps(const StartupOptions& options) {
  auto parts = std::make_shared<SetupParts>();
  auto make_tray = options.make_tray ? options.make_tray : [] { return platform::make_gtk_tray(); };
  auto make_backdrop = options.make_backdrop
                           ? options.make_backdrop
                           : [](platform::Desktop& desktop) -> std::unique_ptr<platform::Backdrop> {
                               return platform::make_gtk_backdrop(desktop);
                             };
  return SetupSteps{
      [parts, make_tray](App& app) {
        parts->tray = make_tray();
        TrayActions actions;
        actions.show_main_window = [&app] { show_panel(app); };
        actions.quit = [&app] { quit(app); };
        actions.emit = [&app](const std::string& event, const nlohmann::json& payload) {
          app.emit(event, payload);
        };
        return build_tray(*parts->tray, std::move(actions));
      },
      [parts, make_backdrop](App& app, platform::Window& main) {
        parts->backdrop = make_backdrop(app.platform().desktop());
        parts->glass = std::make_unique<Glass>(*parts->backdrop);
        parts->glass->apply_glass(main.label(), /*dark=*/true, /*reduce=*/false);
      },
  };
}

}  // namespace

void show_panel(App& app) {
  platform::Window* main = app.window("main");
  if (!main) return;
  (void)main->show_inactive();
  (void)main->unminimize();
  (void)main->set_focus();
}

std::string startup_failure_text(std::string_view error) {
  return "no se pudo iniciar Vindle: " + std::string(error);
}

std::string run_failure_text(std::string_view error) {
  return "error while running the Vindle application: " + std::string(error);
}

AppBuilder assemble_app(const StartupOptions& options) {
  AppBuilder builder;
  auto on_second = [](App& app, CommandLine command) {
    on_second_instance([&app] { show_panel(app); }, command.argv, command.cwd);
  };
  auto make_hotkeys = options.make_hotkeys ? options.make_hotkeys
                                           : [] { return platform::make_gtk_hotkeys(); };
  builder.service(make_single_instance_service(on_second, options.runtime_directory))
      .service(options.launch_url ? make_url_opener_service(options.launch_url)
                                  : make_url_opener_service())
      .service(make_settings_store_service(options.store_directory))
      .service(make_autostart_service())
      .service(make_shortcut_service(make_hotkeys))
      .service(make_unavailable_updater())
      .service(make_process_service());
  // AppBarState and Placements join here, in that order, from the placement module.
  SetupSteps setup = options.setup ? *options.setup : program_setup_steps(options);
  builder.invoke_handler(reject_unknown_command)
      .setup([setup](App& app) { return setup_app(app, setup); })
      .on_window_event([](App& app, platform::Window& window, platform::WindowEvent& event) {
        handle_window_event(app.platform(), window, event);
      });
  return builder;
}

Result<AppContext> build_context_on_thread(const StartupOptions& options) {
  std::optional<AppContext> context;
  const Status ran = run_on_big_stack([&] {
    context = options.build_context ? options.build_context()
                                    : build_app_context(AssetProvider(embedded_asset_table()));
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

void run() {
  const StartupOptions options;
  AppBuilder builder = assemble_app(options);
  Result<AppContext> context = build_context_on_thread(options);
  if (!context.ok()) {
    print_line(context.error());
    std::exit(kStartupFailureExitCode);
  }
  Result<std::unique_ptr<platform::Platform>> platform = platform::make_gtk_platform();
  if (!platform.ok()) {
    print_line(startup_failure_text(platform.error()));
    std::exit(kStartupFailureExitCode);
  }
  std::exit(run_app(std::move(builder), *platform.value(), std::move(context.value())));
}

}  // namespace vindle
