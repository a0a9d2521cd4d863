// The launcher through GIO: the desktop's default handler for the address's scheme, found the way
// the desktop declares it (mimeapps.list). GIO is GLib's, not the toolkit's: the lookup needs no
// display.
#include <gio/gio.h>

#include "platform/gtk/gtk_platform.h"

namespace vindle::platform {
namespace {

class GioLauncher final : public Launcher {
 public:
  Status open(const std::string& uri) override {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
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
