// run(): the start-up routine. Reads the run-time configuration once, assembles the application
// (services, states, hooks), builds the application context on a thread with an 8 MiB stack,
// makes the platform, builds the application (a second copy of the program hands over and ends
// here), gives the main thread to the event loop and ends the process with the loop's exit code.
// Never returns. The platform comes from the caller, so nothing here depends on a backend.
//
// The pieces below are the same sequence split so tests can run it on the simulated desktop.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/app_context.h"
#include "config/runtime_config.h"
#include "framework/app_builder.h"
#include "framework/updater_service.h"
#include "lib/setup.h"
#include "platform/platform.h"

namespace vindle {

// Exit code of a start-up that failed (the context thread, building the application, a window or
// the setup hook).
inline constexpr int kStartupFailureExitCode = 101;

// "no se pudo iniciar Vindle: " followed by the error.
std::string startup_failure_text(std::string_view error);
// The framework's own line for a failure once the loop runs (a window or the setup hook).
std::string run_failure_text(std::string_view error);

struct StartupOptions {
  RuntimeConfig config = read_runtime_config();
  std::filesystem::path runtime_directory;  // empty: the per-user runtime directory
  std::filesystem::path store_directory;    // empty: $XDG_DATA_HOME/app.vindle.desktop
  std::function<AppContext()> build_context;  // empty: the manifest over the embedded pages
  SetupSteps setup = default_setup_steps();
  UpdaterConfig updater;  // empty: this copy offers no updates; run() takes it from `config`
};

// The updater's settings within the run-time configuration.
UpdaterConfig updater_config(const RuntimeConfig& config);

// Steps 1 to 4: the builder with the seven services (and the end of the sign-in listeners), the
// states (the two placement states, the popup's sticky flag, the glass, the run-time configuration
// and the sign-in listeners) and the three hooks.
AppBuilder assemble_app(const StartupOptions& options);

// Step 5: the context, built on its own thread; fails when that thread cannot start.
Result<AppContext> build_context_on_thread(const StartupOptions& options);

// Steps 6 to 8 on `platform`: builds and runs the application and returns the exit code; failures
// are written to standard error and give kStartupFailureExitCode.
int run_app(AppBuilder builder, platform::Platform& platform, AppContext context);

using PlatformFactory = std::function<Result<std::unique_ptr<platform::Platform>>()>;

[[noreturn]] void run(const PlatformFactory& make_platform);

}  // namespace vindle
