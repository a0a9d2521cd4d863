// The GTK tray on a real X display with a D-Bus session and no StatusNotifierWatcher: under trayer
// the XEmbed icon is embedded, the StatusNotifierItem publishes id, title, tooltip and our image,
// its Activate reaches the program's handler as a left click, and each menu item, chosen through
// the com.canonical.dbusmenu interface the way a StatusNotifier host does, reaches the program's
// menu handler. Runs under scripts/with-session.sh.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/tray.h"
#include "loop_steps.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/tray.h"

namespace vindle {
namespace {

// Object paths the tray's dbusmenu and StatusNotifierItem are reached on, used by every call
// below.
constexpr char kMenuPath[] = "/MenuBar";
constexpr char kItemPath[] = "/StatusNotifierItem";

// trayer, started for one test and ended by its PID.
class Trayer {
 public:
  // DO_NOT_REAP_CHILD keeps the PID valid for the destructor's waitpid; a failed spawn leaves
  // started_ false and its error is dropped.
  Trayer() {
    const char* argv[] = {"trayer", "--edge",  "top", "--align",  "right", "--widthtype",
                          "pixel",  "--width", "200", "--height", "32",    nullptr};
    GError* error = nullptr;
    started_ = g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                             GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                         G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                             nullptr, nullptr, &pid_, &error);
    g_clear_error(&error);
  }
  ~Trayer() {
    // With no spawn pid_ is 0, and kill(0, ...) would signal the test's whole process group.
    if (!started_) return;
    kill(pid_, SIGTERM);
    // The child was not reaped by GLib, so it is reaped here.
    waitpid(pid_, nullptr, 0);
  }
  bool started() const { return started_; }

 private:
  bool started_ = false;
  GPid pid_ = 0;
};

// Lists the root's window tree and looks for a window named "Vindle" with class "vindle" "vindle",
// which is there once trayer has embedded the icon; false when xwininfo cannot run.
bool icon_embedded() {
  char* out = nullptr;
  if (!g_spawn_command_line_sync("xwininfo -root -tree", &out, nullptr, nullptr, nullptr)) {
    return false;
  }
  bool found = std::string(out).find("\"Vindle\": (\"vindle\" \"vindle\")") != std::string::npos;
  g_free(out);
  return found;
}

// One asynchronous D-Bus call from a connection of the test's own, so that the program's side is
// answered by the loop that the test runs.
struct PendingCall {
  // Set by the callback whether the call worked or failed, so the steps polling it never wait on a
  // failed call.
  bool done = false;
  GVariant* reply = nullptr;
  std::string error;
  ~PendingCall() {
    if (reply != nullptr) g_variant_unref(reply);
  }
};

// The floating `args` is taken by the call; `pending` must outlive the reply, which here holds
// because each PendingCall lives until the test ends.
void call(GDBusConnection* client, const std::string& dest, const char* path, const char* interface,
          const char* method, GVariant* args, PendingCall* pending) {
  g_dbus_connection_call(
      client, dest.c_str(), path, interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
      nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<PendingCall*>(data);
        GError* error = nullptr;
        // On error the reply is null and only the message is kept.
        pending->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (error != nullptr) pending->error = error->message;
        g_clear_error(&error);
        pending->done = true;
      },
      pending);
}

// Menu item ids by label, from a GetLayout reply "(u(ia{sv}av))".
std::map<std::string, int> items_by_label(GVariant* layout_reply) {
  std::map<std::string, int> items;
  // Child 1 of "(u(ia{sv}av))" is the root item "(ia{sv}av)"; its child 2 holds the menu items,
  // each boxed in a variant.
  GVariant* layout = g_variant_get_child_value(layout_reply, 1);
  GVariant* children = g_variant_get_child_value(layout, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    int id = 0;
    GVariant* props = nullptr;
    g_variant_get_child(child, 0, "i", &id);
    props = g_variant_get_child_value(child, 1);
    const char* label = nullptr;
    // "&s" borrows the label from props, and it is copied into the map key before props is freed;
    // items without a label are skipped, and a repeated label keeps the last id.
    if (g_variant_lookup(props, "label", "&s", &label)) items[label] = id;
    g_variant_unref(props);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  return items;
}

GVariant* clicked(int id) {
  // Event arguments are id, event type, data and timestamp: "clicked", an empty string and 0.
  return g_variant_new("(isvu)", id, "clicked", g_variant_new_string(""), 0u);
}

TEST(TrayOnX11, AppearsUnderTrayerAndItsItemAndMenuAnswerOverDBus) {
  Trayer trayer;
  ASSERT_TRUE(trayer.started());
  auto platform = platform::make_gtk_platform();
  ASSERT_TRUE(platform.ok()) << platform.error();

  std::vector<std::string> calls;
  std::unique_ptr<platform::Tray> tray = platform::make_gtk_tray();
  ASSERT_TRUE(
      build_tray(*tray, {[&] { calls.push_back("show"); }, [&] { calls.push_back("quit"); },
                         [&](const std::string& event, const nlohmann::ordered_json& payload) {
                           calls.push_back(event + " " + payload.get<std::string>());
                         }})
          .ok());

  GError* error = nullptr;
  // The program's tray is exported on this session connection, so its unique name is where the
  // calls go.
  GDBusConnection* own = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  ASSERT_NE(own, nullptr) << error->message;
  const std::string dest = g_dbus_connection_get_unique_name(own);
  // A second connection of its own, so each request goes through the bus to `dest` as it would
  // from another program.
  GDBusConnection* client = g_dbus_connection_new_for_address_sync(
      g_getenv("DBUS_SESSION_BUS_ADDRESS"),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  ASSERT_NE(client, nullptr) << error->message;

  PendingCall properties, layout, activate, quick, note, quit;
  std::map<std::string, int> items;
  ASSERT_TRUE(e2e::run_loop_steps(
      platform.value()->loop(),
      {
          {[] { return icon_embedded(); },
           [&] {
             // The first step waits until the icon is embedded, then asks for the item's
             // properties and the menu's layout at once.
             call(client, dest, kItemPath, "org.freedesktop.DBus.Properties", "GetAll",
                  g_variant_new("(s)", "org.kde.StatusNotifierItem"), &properties);
             const char* names[] = {"label", nullptr};
             call(client, dest, kMenuPath, "com.canonical.dbusmenu", "GetLayout",
                  g_variant_new("(ii^as)", 0, -1, names), &layout);
           }},
          {[&] { return properties.done && layout.done; },
           [&] {
             // The layout reply is null on error, so it is checked before it is parsed.
             ASSERT_EQ(layout.error, "");
             items = items_by_label(layout.reply);
             // Activate reaches the left-click handler as "tray toggle", the first entry in calls.
             call(client, dest, kItemPath, "org.kde.StatusNotifierItem", "Activate",
                  g_variant_new("(ii)", 0, 0), &activate);
           }},
          {[&] { return activate.done && calls.size() == 1; },
           [&] {
             call(client, dest, kMenuPath, "com.canonical.dbusmenu", "Event",
                  clicked(items["Captura rápida"]), &quick);
           }},
          {[&] { return quick.done && calls.size() == 2; },
           [&] {
             // "Nueva nota" adds two entries, "show" then "tray note", so the next step waits for
             // four.
             call(client, dest, kMenuPath, "com.canonical.dbusmenu", "Event",
                  clicked(items["Nueva nota"]), &note);
           }},
          {[&] { return note.done && calls.size() == 4; },
           [&] {
             call(client, dest, kMenuPath, "com.canonical.dbusmenu", "Event",
                  clicked(items["Salir de Vindle"]), &quit);
           }},
          {[&] { return quit.done && calls.size() == 5; }, nullptr},
      }));

  std::vector<std::string> labels;
  // std::map iterates by label in byte order, so the expected list is sorted, not in menu order.
  for (const auto& [label, id] : items) labels.push_back(label);
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "Ajustes", "Captura rápida", "Mostrar u ocultar Vindle", "Nueva nota",
                        "Pausar o reanudar sincronización", "Salir de Vindle"}));
  EXPECT_EQ(activate.error, "");
  EXPECT_EQ(calls,
            (std::vector<std::string>{"tray toggle", "tray quick", "show", "tray note", "quit"}));

  ASSERT_EQ(properties.error, "");
  // The GetAll reply is "(a{sv})"; child 0 is the property dictionary.
  GVariant* props = g_variant_get_child_value(properties.reply, 0);
  const char *id = nullptr, *title = nullptr, *tooltip = nullptr;
  ASSERT_TRUE(g_variant_lookup(props, "Id", "&s", &id));
  ASSERT_TRUE(g_variant_lookup(props, "Title", "&s", &title));
  // ToolTip is "(sa(iiay)ss)"; only its third field, the title, is read.
  ASSERT_TRUE(
      g_variant_lookup(props, "ToolTip", "(&s@a(iiay)&s&s)", nullptr, nullptr, &tooltip, nullptr));
  EXPECT_STREQ(id, "vindle");
  EXPECT_STREQ(title, "Vindle");
  EXPECT_STREQ(tooltip, "Vindle");
  // The image the host draws is ours: 64 x 64, ARGB, with the opaque violet body.
  GVariant* pixmaps = g_variant_lookup_value(props, "IconPixmap", G_VARIANT_TYPE("a(iiay)"));
  ASSERT_NE(pixmaps, nullptr);
  ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
  int width = 0, height = 0;
  GVariant* argb = nullptr;
  g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &argb);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 64);
  gsize size = 0;
  const auto* bytes = static_cast<const guint8*>(g_variant_get_fixed_array(argb, &size, 1));
  ASSERT_EQ(size, 64u * 64 * 4);
  // The pixel at row 40, column 32 of a 64-pixel-wide image with four bytes per pixel: (40 * 64 +
  // 32) * 4 = 10368 bytes in.
  const guint8* body = bytes + (40 * 64 + 32) * 4;
  EXPECT_EQ((std::vector<int>{body[0], body[1], body[2], body[3]}),
            (std::vector<int>{255, 106, 31, 240}));
  g_variant_unref(argb);
  g_variant_unref(pixmaps);
  g_variant_unref(props);

  // The tray is destroyed first, while the loop's connections are still held.
  tray.reset();
  g_object_unref(client);
  g_object_unref(own);
}

}  // namespace
}  // namespace vindle
