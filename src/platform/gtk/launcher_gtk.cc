// The launcher through GIO: the desktop's default handler for the address's scheme, found the way
// the desktop declares it (mimeapps.list). GIO is GLib's, not the toolkit's: the lookup needs no
// display.
#include <gio/gio.h>

#include "base/child_environment.h"
#include "platform/gtk/gtk_platform.h"

namespace vindle::platform {
namespace {

// The handler gets the environment the program was started with, not the variables the program
// set for itself (child_environment.h).
GAppLaunchContext* started_environment_context() {
  GAppLaunchContext* context = g_app_launch_context_new();
  for (const OwnVariable& v : own_variables()) {
    if (v.was_set) {
      g_app_launch_context_setenv(context, v.name.c_str(), v.started_value.c_str());
    } else {
      g_app_launch_context_unsetenv(context, v.name.c_str());
    }
  }
  return context;
}

class GioLauncher final : public Launcher {
 public:
  Status open(const std::string& uri) override {
    GError* error = nullptr;
    GAppLaunchContext* context = started_environment_context();
    const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), context, &error);
    g_object_unref(context);
    if (!launched) {
      std::string why = error != nullptr ? error->message : "motivo desconocido";
      g_clear_error(&error);
      return Status::failure("No se pudo abrir la dirección: " + why);
    }
    return ok_status();
  }
};

}  // namespace

std::unique_ptr<Launcher> make_gio_launcher() { return std::make_unique<GioLauncher>(); }

}  // namespace vindle::platform
