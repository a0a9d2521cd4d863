// The tray icon as a StatusNotifierItem on the session bus (org.kde.StatusNotifierItem at
// /StatusNotifierItem, its menu at the object path given), registered with the
// StatusNotifierWatcher whenever one is on the bus. A desktop whose panel hosts such items shows
// it and calls back on a click. Tells its owner whether a host shows the item (a watcher took it
// and says a host is registered), so that the owner can put up another kind of icon meanwhile.
//
// Thread rules: main thread only.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/tray.h"

namespace vindle::platform::gtk {

class StatusNotifierItem {
 public:
  struct Handlers {
    std::function<void()> activate;            // primary click on the item
    std::function<void()> secondary_activate;  // middle click
    // The host asks the item to open its own menu at (x, y) on the screen.
    std::function<void(int x, int y)> context_menu;
    std::function<void(bool hosted)> hosted;  // whether a host shows the item now
  };

  StatusNotifierItem() = default;
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;
  ~StatusNotifierItem();

  // Exports the item on `connection` and starts watching for a watcher; `hosted` is first called
  // once the bus has said whether one is there.
  Status start(GDBusConnection* connection, const TrayIcon& icon, const std::string& menu_path,
               Handlers handlers);

 private:
  static void on_method_call(GDBusConnection*, const char* sender, const char* path,
                             const char* interface, const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_get_property(GDBusConnection*, const char* sender, const char* path,
                                   const char* interface, const char* property, GError** error,
                                   gpointer self);
  static void on_watcher_appeared(GDBusConnection*, const char* name, const char* owner,
                                  gpointer self);
  static void on_watcher_vanished(GDBusConnection*, const char* name, gpointer self);
  static void on_registered(GObject* source, GAsyncResult* result, gpointer self);
  static void on_host_answer(GObject* source, GAsyncResult* result, gpointer self);
  static void on_watcher_signal(GDBusConnection*, const char* sender, const char* path,
                                const char* interface, const char* signal, GVariant* parameters,
                                gpointer self);

  GVariant* pixmaps() const;
  void query_host();
  // Ends what was under way with the last watcher.
  void forget_watcher();

  GDBusConnection* connection_ = nullptr;
  guint object_id_ = 0;
  guint watch_id_ = 0;
  // The current watcher: its unique name, its host signals, and its calls still under way.
  std::string watcher_;
  guint host_signals_ = 0;
  GCancellable* pending_ = nullptr;
  bool registered_ = false;
  std::string id_;
  std::string title_;
  std::string menu_path_;
  // The image as the protocol carries it: ARGB, 8 bits each, in network byte order.
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> argb_;
  Handlers handlers_;
};

}  // namespace vindle::platform::gtk
