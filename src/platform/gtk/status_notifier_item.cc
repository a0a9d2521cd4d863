/*
 * Publishes a tray icon on the session bus as an object at /StatusNotifierItem and keeps it
 * registered with whichever StatusNotifierWatcher owns the watcher name. start copies the icon
 * data, registers the object and starts watching the name; each appearance of the watcher
 * subscribes to its signals and calls RegisterStatusNotifierItem, whose reply leads to a query of
 * IsStatusNotifierHostRegistered, and the answer goes to handlers_.hosted. The watcher's host
 * registered and unregistered signals repeat that query. All calls for one watcher share the
 * cancellable pending_; forget_watcher cancels it, so replies for a watcher that is gone, or for a
 * destroyed item, are dropped in finish_call before the item is touched.
 */
#include "platform/gtk/status_notifier_item.h"

#include <string>

#include "base/log.h"

namespace vindle::platform::gtk {
namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

// The properties and methods hosts use. The signals are declared for hosts that subscribe to
// them; nothing about this item changes after it is put up, so none is ever emitted.
constexpr char kIntrospection[] = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// A new empty array of the pixmap type, for the pixmap properties this item leaves without an
// image and for the tooltip's icon.
GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// Answers false for a call that was cancelled: it belongs to a watcher that is gone, or to an item
// that may be gone already, and nothing of either may be touched.
bool finish_call(GObject* source, GAsyncResult* result, GVariant** reply, GError** error) {
  *reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error);
  // Only cancellation gives false, with the error cleared and the reply null; any other error
  // returns true with error set, for the caller to report.
  if (*error != nullptr && g_error_matches(*error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_clear_error(error);
    return false;
  }
  return true;
}

}  // namespace

// forget_watcher uses connection_, so it runs only once start took the connection; it cancels
// outstanding calls whose callbacks hold this. The connection is released last, after the watch
// and the object that need it.
StatusNotifierItem::~StatusNotifierItem() {
  if (connection_ != nullptr) forget_watcher();
  if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
  if (object_id_ != 0) g_dbus_connection_unregister_object(connection_, object_id_);
  if (connection_ != nullptr) g_object_unref(connection_);
}

Status StatusNotifierItem::start(GDBusConnection* connection, const TrayIcon& icon,
                                 const std::string& menu_path, Handlers handlers) {
  id_ = icon.id;
  title_ = icon.tooltip;
  menu_path_ = menu_path;
  width_ = icon.image.width;
  height_ = icon.image.height;
  argb_.reserve(icon.image.rgba.size());
  // RGBA bytes become ARGB by moving alpha first: a pixel 10,20,30,255 becomes 255,10,20,30. The i
  // + 3 bound drops a trailing partial pixel instead of reading past the buffer.
  for (size_t i = 0; i + 3 < icon.image.rgba.size(); i += 4) {
    const std::uint8_t* px = &icon.image.rgba[i];
    argb_.insert(argb_.end(), {px[3], px[0], px[1], px[2]});
  }
  handlers_ = std::move(handlers);

  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  if (node == nullptr) {
    std::string why = error->message;
    g_error_free(error);
    return Status::failure("la descripción del ícono de la bandeja no es válida: " + why);
  }
  static const GDBusInterfaceVTable kVTable = {&on_method_call, &on_get_property, nullptr, {}};
  // The reference is taken before registering, so even when registration fails the destructor's
  // unref is balanced.
  connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  // this is the user data for both callbacks; the destructor unregisters the object before the
  // item is gone.
  object_id_ = g_dbus_connection_register_object(connection_, kItemPath, node->interfaces[0],
                                                 &kVTable, this, nullptr, &error);
  g_dbus_node_info_unref(node);
  if (object_id_ == 0) {
    std::string why = error->message;
    g_error_free(error);
    return Status::failure("no se pudo publicar el ícono de la bandeja: " + why);
  }
  // GLib reports the name's first state through one of the two callbacks, so registration starts
  // at once if a watcher runs, and hosted(false) is reported if none does.
  watch_id_ =
      g_bus_watch_name_on_connection(connection_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                     &on_watcher_appeared, &on_watcher_vanished, this, nullptr);
  return ok_status();
}

void StatusNotifierItem::on_method_call(GDBusConnection*, const char*, const char*, const char*,
                                        const char* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  const std::string name = method;
  gint32 x = 0, y = 0;
  // Scroll carries (is) and the other methods (ii); Scroll's arguments are not read and it does
  // nothing below.
  if (name != "Scroll") g_variant_get(parameters, "(ii)", &x, &y);
  // Answered first: a handler may end the program, and the host should not wait for that.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (name == "Activate") {
    self->handlers_.activate();
  } else if (name == "SecondaryActivate") {
    self->handlers_.secondary_activate();
  } else if (name == "ContextMenu") {
    self->handlers_.context_menu(x, y);
  }
}

GVariant* StatusNotifierItem::on_get_property(GDBusConnection*, const char*, const char*,
                                              const char*, const char* property, GError** error,
                                              gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  const std::string name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(self->id_.c_str());
  if (name == "Title") return g_variant_new_string(self->title_.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  // Built anew from argb_ on every Get, since each call hands back a fresh value.
  if (name == "IconPixmap") return self->pixmaps();
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName" ||
      name == "AttentionMovieName") {
    return g_variant_new_string("");
  }
  if (name == "ToolTip") {
    // The @ in the format takes the prebuilt empty pixmap array; the title fills the tooltip's
    // title slot, leaving icon name and body empty.
    return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), self->title_.c_str(), "");
  }
  // The menu opens on the secondary button; the primary one activates.
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") return g_variant_new_object_path(self->menu_path_.c_str());
  // Any name not listed answers UnknownProperty naming it; a null return with error set is how
  // GDBus is told.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "%s", property);
  return nullptr;
}

GVariant* StatusNotifierItem::pixmaps() const {
  // One byte per element; the pixmap's width and height go out as its i fields, with these bytes
  // as its single image.
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb_.data(), argb_.size(), 1);
  GVariant* pixmap = g_variant_new("(ii@ay)", width_, height_, bytes);
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &pixmap, 1);
}

void StatusNotifierItem::on_watcher_appeared(GDBusConnection* connection, const char*,
                                             const char* owner, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  // A watcher that came back after a restart is a new one: register again.
  self->forget_watcher();
  self->watcher_ = owner;
  self->pending_ = g_cancellable_new();
  // Only signals from this owner at the watcher path and interface arrive, whatever their member;
  // on_watcher_signal picks the two it needs.
  self->host_signals_ = g_dbus_connection_signal_subscribe(
      connection, owner, kWatcherName, nullptr, kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &on_watcher_signal, self, nullptr);
  // The item is named by the connection's unique name; the watcher then finds it at the protocol's
  // default path.
  g_dbus_connection_call(connection, owner, kWatcherPath, kWatcherName,
                         "RegisterStatusNotifierItem",
                         g_variant_new("(s)", g_dbus_connection_get_unique_name(connection)),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, self->pending_, &on_registered, self);
}

// Also runs right after start when no watcher owns the name.
void StatusNotifierItem::on_watcher_vanished(GDBusConnection*, const char*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  self->forget_watcher();
  log_debug("tray: no StatusNotifierWatcher on the bus");
  self->handlers_.hosted(false);
}

// Repeated calls find nothing left to undo: pending_ and host_signals_ are cleared as they are
// released.
void StatusNotifierItem::forget_watcher() {
  if (pending_ != nullptr) {
    g_cancellable_cancel(pending_);
    g_clear_object(&pending_);
  }
  if (host_signals_ != 0) {
    g_dbus_connection_signal_unsubscribe(connection_, host_signals_);
    host_signals_ = 0;
  }
  registered_ = false;
}

void StatusNotifierItem::on_registered(GObject* source, GAsyncResult* result, gpointer data) {
  GVariant* reply = nullptr;
  GError* error = nullptr;
  // Return before the cast: on cancellation data may point to an item already destroyed.
  if (!finish_call(source, result, &reply, &error)) return;
  auto* self = static_cast<StatusNotifierItem*>(data);
  // A refusal leaves registered_ false, so later host signals do not trigger queries.
  if (error != nullptr) {
    log_warning(std::string("the StatusNotifierWatcher refused the tray icon: ") + error->message);
    g_error_free(error);
    self->handlers_.hosted(false);
    return;
  }
  g_variant_unref(reply);
  log_debug("tray: registered with the StatusNotifierWatcher");
  self->registered_ = true;
  // Registration alone does not say the icon is shown; that needs a host.
  self->query_host();
}

// A watcher with no host shows nothing: the item counts as shown only while a host is registered.
void StatusNotifierItem::query_host() {
  // The reply must be (v); anything else, like a missing property, comes back as an error, and the
  // call is cancelled through pending_ if the watcher leaves.
  g_dbus_connection_call(
      connection_, watcher_.c_str(), kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, -1, pending_, &on_host_answer, this);
}

void StatusNotifierItem::on_host_answer(GObject* source, GAsyncResult* result, gpointer data) {
  GVariant* reply = nullptr;
  GError* error = nullptr;
  if (!finish_call(source, result, &reply, &error)) return;
  auto* self = static_cast<StatusNotifierItem*>(data);
  // A watcher that cannot tell is taken at its word: it accepted the item.
  bool hosted = true;
  if (reply != nullptr) {
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // A value that is not boolean keeps the default true.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) hosted = g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
  } else {
    log_debug(std::string("tray: the watcher does not tell whether a host runs: ") +
              error->message);
    g_error_free(error);
  }
  log_debug(hosted ? "tray: a StatusNotifier host shows the icon"
                   : "tray: no StatusNotifier host to show the icon");
  self->handlers_.hosted(hosted);
}

void StatusNotifierItem::on_watcher_signal(GDBusConnection*, const char*, const char*, const char*,
                                           const char* signal, GVariant*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  const std::string name = signal;
  // Host changes matter only once the item is registered; before that, the registration reply
  // starts the query itself.
  if (self->registered_ &&
      (name == "StatusNotifierHostRegistered" || name == "StatusNotifierHostUnregistered")) {
    self->query_host();
  }
}

}  // namespace vindle::platform::gtk
