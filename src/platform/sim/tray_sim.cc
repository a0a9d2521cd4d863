// The simulated tray: remembers the icon it was given and plays a user's choices back through
// the handlers. Checks what the real one checks, so a bad icon fails here as well.
#include <memory>
#include <optional>
#include <string>

#include "platform/sim/sim_parts.h"

namespace vindle::platform {
namespace {

class SimTrayImpl final : public SimTray {
 public:
  Status show(const TrayIcon& icon, MenuHandler on_menu, PointerHandler on_pointer) override {
    if (icon_) return Status::failure("el ícono de la bandeja ya está puesto");
    const TrayImage& image = icon.image;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
      return Status::failure("la imagen del ícono no es válida");
    }
    for (const TrayMenuEntry& entry : icon.menu) {
      if (!entry.is_separator() && entry.text.empty()) {
        return Status::failure("el elemento del menú " + entry.id + " no tiene texto");
      }
    }
    icon_ = icon;
    on_menu_ = std::move(on_menu);
    on_pointer_ = std::move(on_pointer);
    return ok_status();
  }

  const std::optional<TrayIcon>& icon() const override { return icon_; }

  bool choose(const std::string& id) override {
    if (!icon_ || id.empty()) return false;
    for (const TrayMenuEntry& entry : icon_->menu) {
      if (entry.id == id) {
        on_menu_(id);
        return true;
      }
    }
    return false;
  }

  bool point(const TrayPointerEvent& event) override {
    if (!icon_) return false;
    on_pointer_(event);
    return true;
  }

 private:
  std::optional<TrayIcon> icon_;
  MenuHandler on_menu_;
  PointerHandler on_pointer_;
};

}  // namespace

std::unique_ptr<SimTray> make_sim_tray() { return std::make_unique<SimTrayImpl>(); }

}  // namespace vindle::platform
