// The tray on Linux, on the desktop's own protocols. The icon is a StatusNotifierItem with its menu
// served over com.canonical.dbusmenu, which panels that host such items show, and which calls
// Activate on a primary click. While no host shows the item (no StatusNotifierWatcher on the bus,
// or it refused the item, or it has no host) the icon is an XEmbed one instead (GtkStatusIcon),
// which system trays such as trayer embed: there the toolkit reports each button, and the menu
// opens on the secondary one. The menu stays on the bus either way, so a host that arrives later
// finds it.
//
// Both kinds deliver a primary click to the pointer handler and a chosen item to the menu handler.
//
// GtkStatusIcon is deprecated in GTK 3 but is the toolkit's only XEmbed tray icon; it stays
// available for the life of GTK 3.
#include <gtk/gtk.h>
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/status_notifier_item.h"

// Last, and without the macro Xlib names like the program's own result type.
#include <gdk/gdkx.h>
#undef Status

namespace vindle::platform {
namespace {

constexpr char kMenuPath[] = "/MenuBar";

struct ItemData {
  Tray::MenuHandler* on_menu;
  std::string id;
};

std::optional<PointerButton> button_of(guint button) {
  switch (button) {
    case GDK_BUTTON_PRIMARY:
      return PointerButton::kLeft;
    case GDK_BUTTON_MIDDLE:
      return PointerButton::kMiddle;
    case GDK_BUTTON_SECONDARY:
      return PointerButton::kRight;
    default:
      return std::nullopt;
  }
}

class GtkTray final : public Tray {
 public:
  ~GtkTray() override {
    // The bus objects first: nothing may call back into what goes after them.
    item_.reset();
    if (server_ != nullptr) g_object_unref(server_);
    if (root_ != nullptr) g_object_unref(root_);
    if (status_icon_ != nullptr) g_object_unref(status_icon_);
    if (icon_pixbuf_ != nullptr) g_object_unref(icon_pixbuf_);
    if (menu_ != nullptr) {
      gtk_widget_destroy(GTK_WIDGET(menu_));
      g_object_unref(menu_);
    }
  }

  Status show(const TrayIcon& icon, MenuHandler on_menu, PointerHandler on_pointer) override {
    if (menu_ != nullptr) return Status::failure("el ícono de la bandeja ya está puesto");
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
    on_menu_ = std::move(on_menu);
    on_pointer_ = std::move(on_pointer);
    for (const TrayMenuEntry& entry : icon.menu) {
      if (!entry.is_separator()) {
        items_.push_back(std::make_unique<ItemData>(ItemData{&on_menu_, entry.id}));
      }
    }
    build_gtk_menu(icon.menu);
    build_dbus_menu(icon.menu);
    keep_status_icon(icon);

    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
      log_warning(std::string("tray: no session bus, only an XEmbed icon: ") + error->message);
      g_error_free(error);
      show_status_icon(true);
      return ok_status();
    }
    item_ = std::make_unique<gtk::StatusNotifierItem>();
    Status started = item_->start(
        bus, icon, kMenuPath,
        {[this] { click(PointerButton::kLeft); }, [this] { click(PointerButton::kMiddle); },
         [this](int x, int y) { popup_menu_at(x, y); },
         [this](bool hosted) { show_status_icon(!hosted); }});
    g_object_unref(bus);
    if (!started) {
      log_warning("tray: " + started.error() + "; only an XEmbed icon");
      item_.reset();
      show_status_icon(true);
    }
    return ok_status();
  }

 private:
  void build_gtk_menu(const std::vector<TrayMenuEntry>& entries) {
    menu_ = GTK_MENU(gtk_menu_new());
    g_object_ref_sink(menu_);
    size_t next = 0;
    for (const TrayMenuEntry& entry : entries) {
      GtkWidget* item;
      if (entry.is_separator()) {
        item = gtk_separator_menu_item_new();
      } else {
        item = gtk_menu_item_new_with_label(entry.text.c_str());
        g_signal_connect(item, "activate", G_CALLBACK(&on_gtk_item), items_[next++].get());
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
    }
    gtk_widget_show_all(GTK_WIDGET(menu_));
  }

  void build_dbus_menu(const std::vector<TrayMenuEntry>& entries) {
    root_ = dbusmenu_menuitem_new();
    size_t next = 0;
    for (const TrayMenuEntry& entry : entries) {
      DbusmenuMenuitem* item = dbusmenu_menuitem_new();
      if (entry.is_separator()) {
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE,
                                       DBUSMENU_CLIENT_TYPES_SEPARATOR);
      } else {
        dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.text.c_str());
        g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(&on_dbus_item),
                         items_[next++].get());
      }
      dbusmenu_menuitem_child_append(root_, item);
      g_object_unref(item);
    }
    server_ = dbusmenu_server_new(kMenuPath);
    dbusmenu_server_set_root(server_, root_);
  }

  // The XEmbed icon is made the first time it is wanted, visible from its construction on: an
  // icon hidden at once, or renamed through gtk_status_icon_set_name(), has its tray window taken
  // down and put up again while a resize of it is still unanswered, and under a system tray the
  // toolkit then thaws that window's updates once too often (a Gdk-CRITICAL at every start).
  void keep_status_icon(const TrayIcon& icon) {
    const TrayImage& image = icon.image;
    GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
    icon_pixbuf_ = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, image.width,
                                             image.height, image.width * 4);
    g_bytes_unref(bytes);
    icon_id_ = icon.id;
    icon_tooltip_ = icon.tooltip;
  }

  void show_status_icon(bool visible) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (status_icon_ == nullptr) {
      if (!visible) return;
      status_icon_ = gtk_status_icon_new_from_pixbuf(icon_pixbuf_);
      gtk_status_icon_set_title(status_icon_, icon_tooltip_.c_str());
      gtk_status_icon_set_tooltip_text(status_icon_, icon_tooltip_.c_str());
      g_signal_connect(status_icon_, "button-press-event", G_CALLBACK(&on_button), this);
      g_signal_connect(status_icon_, "button-release-event", G_CALLBACK(&on_button), this);
      g_signal_connect(status_icon_, "popup-menu", G_CALLBACK(&on_popup_menu), this);
    } else {
      gtk_status_icon_set_visible(status_icon_, visible);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (visible) name_icon_window();
  }

  // The icon's name, which trays may sort their icons by, is its tray window's X class. It is
  // written on that window as it stands (a window put up again is named again), since the
  // toolkit's own renaming takes the window down and up (see keep_status_icon).
  void name_icon_window() {
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) return;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const guint32 xid = gtk_status_icon_get_x11_window_id(status_icon_);
    G_GNUC_END_IGNORE_DEPRECATIONS
    GdkWindow* window = xid != 0 ? gdk_x11_window_lookup_for_display(display, xid) : nullptr;
    if (window == nullptr) return;
    // WM_CLASS: the instance name and the class name, each ended by a NUL.
    std::string value = icon_id_;
    value.push_back('\0');
    value += icon_id_;
    value.push_back('\0');
    gdk_property_change(window, gdk_atom_intern_static_string("WM_CLASS"),
                        gdk_atom_intern_static_string("STRING"), 8, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(value.data()), static_cast<gint>(value.size()));
  }

  // Where a host asks for the menu there is no pointer event of ours to place it by.
  void popup_menu_at(int x, int y) {
    GdkRectangle at = {x, y, 1, 1};
    gtk_menu_popup_at_rect(menu_, gdk_get_default_root_window(), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
  }

  // A whole click, as a StatusNotifier host reports it: the press, then the release.
  void click(PointerButton button) {
    on_pointer_({TrayPointerEvent::Kind::kClick, button, ButtonState::kDown});
    on_pointer_({TrayPointerEvent::Kind::kClick, button, ButtonState::kUp});
  }

  static gboolean on_button(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<GtkTray*>(data);
    std::optional<PointerButton> button = button_of(event->button);
    if (!button) return FALSE;
    TrayPointerEvent pointer;
    pointer.button = *button;
    switch (event->type) {
      case GDK_BUTTON_PRESS:
        pointer.state = ButtonState::kDown;
        break;
      case GDK_BUTTON_RELEASE:
        pointer.state = ButtonState::kUp;
        break;
      case GDK_2BUTTON_PRESS:
        pointer.kind = TrayPointerEvent::Kind::kDoubleClick;
        pointer.state = ButtonState::kDown;
        break;
      default:
        return FALSE;
    }
    self->on_pointer_(pointer);
    // Not handled: the icon still opens its menu on the secondary button.
    return FALSE;
  }

  static void on_popup_menu(GtkStatusIcon*, guint, guint, gpointer data) {
    auto* self = static_cast<GtkTray*>(data);
    gtk_menu_popup_at_pointer(self->menu_, nullptr);
  }

  static void on_gtk_item(GtkMenuItem*, gpointer data) {
    auto* item = static_cast<ItemData*>(data);
    (*item->on_menu)(item->id);
  }

  static void on_dbus_item(DbusmenuMenuitem*, guint, gpointer data) {
    auto* item = static_cast<ItemData*>(data);
    (*item->on_menu)(item->id);
  }

  MenuHandler on_menu_;
  PointerHandler on_pointer_;
  std::vector<std::unique_ptr<ItemData>> items_;
  GtkMenu* menu_ = nullptr;
  DbusmenuMenuitem* root_ = nullptr;
  DbusmenuServer* server_ = nullptr;
  GtkStatusIcon* status_icon_ = nullptr;
  GdkPixbuf* icon_pixbuf_ = nullptr;
  std::string icon_id_;
  std::string icon_tooltip_;
  std::unique_ptr<gtk::StatusNotifierItem> item_;
};

}  // namespace

std::unique_ptr<Tray> make_gtk_tray() { return std::make_unique<GtkTray>(); }

}  // namespace vindle::platform
