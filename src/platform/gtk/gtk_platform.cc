// make_gtk_platform(): opens the display, reads the scale table and ties the loop, the desktop and
// the other parts of the backend together.
#include "platform/gtk/gtk_platform.h"

#include <cstdlib>

#include "base/log.h"
#include "platform/gtk/backdrop_gtk.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/gtk/renderer_choice.h"

namespace vindle::platform {
namespace {

class GtkPlatform final : public Platform {
 public:
  GtkPlatform(GdkDisplay* display, ScaleTable scales) : desktop_(loop_, display, std::move(scales)) {}
  MainLoop& loop() override { return loop_; }
  Desktop& desktop() override { return desktop_; }
  Tray& tray() override { return *tray_; }
  Hotkeys& hotkeys() override { return *hotkeys_; }
  Backdrop& backdrop() override { return *backdrop_; }
  std::shared_ptr<CredentialStore> credential_store() override { return credentials_; }
  Launcher& launcher() override { return *launcher_; }

 private:
  gtk::GtkLoop loop_;
  gtk::GtkDesktop desktop_;
  std::unique_ptr<Tray> tray_ = make_gtk_tray();
  std::unique_ptr<Hotkeys> hotkeys_ = make_gtk_hotkeys();
  std::unique_ptr<Backdrop> backdrop_ = make_gtk_backdrop(desktop_);
  std::shared_ptr<CredentialStore> credentials_ = make_libsecret_credential_store();
  std::unique_ptr<Launcher> launcher_ = make_gio_launcher();
};

}  // namespace

Result<std::unique_ptr<Platform>> make_gtk_platform() {
  using Out = Result<std::unique_ptr<Platform>>;
  const char* scales_text = std::getenv("VINDLE_SCALES");
  Result<ScaleTable> scales = ScaleTable::parse(scales_text ? scales_text : "");
  if (!scales.ok()) return Out::failure("VINDLE_SCALES: " + scales.error());
  // Before the toolkit and WebKit start: both read the environment once, and every web process
  // inherits it.
  log_debug("renderer: " + gtk::apply_renderer_choice());
  if (!gtk_init_check(nullptr, nullptr)) return Out::failure("cannot open the display");
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return Out::failure("cannot open the display");
  return Out(std::make_unique<GtkPlatform>(display, std::move(scales.value())));
}

}  // namespace vindle::platform
