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
#include "framework/shortcuts.h"
#include "framework/single_instance.h"
#include "layout/placements.h"
#include "layout/window_events.h"
#include "lib/quit.h"
#include "lib/router.h"
#include "oauth/listener.h"
#include "oauth/token_requests.h"
#include "platform/credential_store.h"
#include "lib/second_instance.h"
#include "platform/gtk/gtk_platform.h"

namespace vindle {
namespace {

// The floating windows' pages load once the panel has painted, so they do not compete with it;
// a panel page that never says so does not keep them blank for long.
const DeferredPages kFloatingPagesAfterPanel{"main", "panel-painted", std::chrono::seconds(5)};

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
  // The sign-in commands' session over the desktop keyring, which lives as long as the session.
  std::shared_ptr<platform::CredentialStore> credentials =
      platform::make_libsecret_credential_store();
  auto session = std::make_shared<OAuthSession>();
  session->credentials = credentials.get();
  builder.manage(std::move(credentials)).manage(std::move(session));
  // Owns the sign-in listeners' threads: they end, at the latest, with the App.
  builder.manage(std::make_shared<SignInListeners>());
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
  const int code = run_app(std::move(builder), *platform.value(), std::move(context.value()));
  if (code == 0) finish_pending_restart();
  std::exit(code);
}

}  // namespace vindle
