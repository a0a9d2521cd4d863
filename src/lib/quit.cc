#include "lib/quit.h"

namespace vindle {
namespace {

// No application bar is ever registered on this desktop; the panel placement code supplies the
// release once it keeps that state.
void release_app_bar(App&, platform::Window&) {}

}  // namespace

void quit(App& app) {
  if (platform::Window* main = app.window("main")) release_app_bar(app, *main);
  app.request_exit(kQuitExitCode);
}

}  // namespace vindle
