// The tray on Linux: an ayatana application indicator. With a StatusNotifier host the icon is a
// StatusNotifierItem and its menu is exported on the session bus as com.canonical.dbusmenu (an
// item is chosen by the method Event with "clicked"); without one the library falls back to an
// XEmbed icon, which hosts such as trayer show.
//
// What this desktop can deliver: the menu, on either button. An indicator has no signal for a
// click on the icon itself, so the pointer handler is never called here; the program's handler
// for a left click stays exact for trays that report one.
//
// The image is written as a PNG into the program's runtime directory (mode 0700), because an
// indicator takes an icon name and a theme path, not pixels; the file goes with the icon.
#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/gtk_platform.h"

namespace vindle::platform {
namespace {

struct ItemData {
  Tray::MenuHandler* on_menu;
  std::string id;
};

class GtkTray final : public Tray {
 public:
  ~GtkTray() override {
    if (indicator_ != nullptr) g_object_unref(indicator_);
    if (menu_ != nullptr) g_object_unref(menu_);
    if (!png_path_.empty()) g_unlink(png_path_.c_str());
  }

  Status show(const TrayIcon& icon, MenuHandler on_menu, PointerHandler on_pointer) override {
    if (indicator_ != nullptr) return Status::failure("el ícono de la bandeja ya está puesto");
    for (const TrayMenuEntry& entry : icon.menu) {
      if (!entry.is_separator() && entry.text.empty()) {
        return Status::failure("el elemento del menú " + entry.id + " no tiene texto");
      }
    }
    Status written = write_png(icon);
    if (!written) return written;
    on_menu_ = std::move(on_menu);
    on_pointer_ = std::move(on_pointer);

    menu_ = GTK_MENU(gtk_menu_new());
    g_object_ref_sink(menu_);
    for (const TrayMenuEntry& entry : icon.menu) {
      GtkWidget* item;
      if (entry.is_separator()) {
        item = gtk_separator_menu_item_new();
      } else {
        item = gtk_menu_item_new_with_label(entry.text.c_str());
        items_.push_back(std::make_unique<ItemData>(ItemData{&on_menu_, entry.id}));
        g_signal_connect(item, "activate", G_CALLBACK(&on_activate), items_.back().get());
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    }
    gtk_widget_show_all(GTK_WIDGET(menu_));

    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    indicator_ =
        app_indicator_new_with_path(icon.id.c_str(), icon_name_.c_str(),
                                    APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_dir_.c_str());
    if (indicator_ == nullptr) return Status::failure("no se pudo crear el ícono de la bandeja");
    app_indicator_set_icon_full(indicator_, icon_name_.c_str(), icon.tooltip.c_str());
    app_indicator_set_title(indicator_, icon.tooltip.c_str());
    app_indicator_set_menu(indicator_, menu_);
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return ok_status();
  }

 private:
  static void on_activate(GtkMenuItem* /*item*/, gpointer data) {
    auto* item = static_cast<ItemData*>(data);
    (*item->on_menu)(item->id);
  }

  Status write_png(const TrayIcon& icon) {
    const TrayImage& image = icon.image;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
      return Status::failure("la imagen del ícono no es válida");
    }
    icon_dir_ = std::string(g_get_user_runtime_dir()) + "/app.vindle.desktop";
    if (g_mkdir_with_parents(icon_dir_.c_str(), 0700) != 0) {
      return Status::failure("no se pudo crear " + icon_dir_);
    }
    // One name for every run: only one copy of the program runs at a time, and a copy that was
    // killed leaves one file behind, not one per run.
    icon_name_ = "vindle-tray";
    png_path_ = icon_dir_ + "/" + icon_name_ + ".png";
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, image.width,
                                 image.height, image.width * 4, nullptr, nullptr);
    GError* error = nullptr;
    gboolean saved = gdk_pixbuf_save(pixbuf, png_path_.c_str(), "png", &error, nullptr);
    g_object_unref(pixbuf);
    if (!saved) {
      std::string why = error != nullptr ? error->message : "motivo desconocido";
      g_clear_error(&error);
      png_path_.clear();
      return Status::failure("no se pudo guardar la imagen del ícono: " + why);
    }
    return ok_status();
  }

  MenuHandler on_menu_;
  PointerHandler on_pointer_;
  std::vector<std::unique_ptr<ItemData>> items_;
  GtkMenu* menu_ = nullptr;
  AppIndicator* indicator_ = nullptr;
  std::string icon_dir_;
  std::string icon_name_;
  std::string png_path_;
};

}  // namespace

std::unique_ptr<Tray> make_gtk_tray() { return std::make_unique<GtkTray>(); }

}  // namespace vindle::platform
