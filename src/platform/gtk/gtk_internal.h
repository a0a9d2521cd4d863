// Classes shared by the files of the GTK backend; nothing outside src/platform/gtk includes this.
//
// Thread rules: main thread only, except GtkLoop::post() and GtkLoop::request_exit().
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/focus_settle.h"
#include "platform/window_cover.h"
#include "platform/platform.h"
#include "platform/scale_table.h"

namespace vindle::platform::gtk {

class GtkDesktop;

class GtkLoop final : public MainLoop {
 public:
  GtkLoop();
  std::chrono::milliseconds now() const override;
  TimerId start_timer(std::chrono::milliseconds delay, Task task) override;
  bool cancel_timer(TimerId id) override;
  Status post(Task task) override;
  int run(Task on_ready) override;
  void request_exit(int code) override;
  bool is_main_thread() const override;
  WatchId watch_readable(int fd, Task on_ready) override;
  void unwatch(WatchId id) override;
  void on_termination_request(Task handler) override;
  bool ended() const override;

 private:
  struct Timer;
  static gboolean fire(gpointer data);
  static gboolean on_signal(gpointer data);

  std::thread::id main_thread_;
  TimerId last_timer_ = 0;
  std::map<TimerId, guint> timers_;  // id -> GLib source id
  WatchId last_watch_ = 0;
  std::map<WatchId, guint> watches_;  // id -> GLib source id
  Task termination_;
  std::vector<guint> signal_sources_;
  mutable std::mutex mutex_;
  bool ended_ = false;
  std::optional<int> exit_code_;
  bool running_ = false;
};

class GtkWindowImpl final : public Window {
 public:
  GtkWindowImpl(GtkDesktop& desktop, const WindowOptions& options, WebKitWebView* related);
  ~GtkWindowImpl() override;

  const std::string& label() const override { return options_.label; }
  Result<Point> outer_position() const override;
  Result<Point> inner_position() const override;
  Result<Size> outer_size() const override;
  Result<Size> inner_size() const override;
  Status set_position(Point position) override;
  Status set_size(Size size) override;
  Status set_logical_size(double width, double height) override;
  Status show() override;
  Status show_inactive() override;
  Status hide() override;
  Status set_focus() override;
  Status unminimize() override;
  Status raise() override;
  Status set_drawn_areas(const std::vector<Rect>& areas) override;
  Result<bool> is_visible() const override;
  Result<bool> is_focused() const override;
  Status set_always_on_top(bool on) override;
  Result<bool> is_always_on_top() const override { return always_on_top_; }
  double scale_factor() const override { return scale_; }
  Status load_page(std::string_view url) override;
  void dispatch_event(std::string_view event, std::string_view payload_json) override;

  WebKitWebView* view() const { return view_; }
  GtkWindow* gtk_window() const { return window_; }
  // Places the window before it is first shown (centred when asked) at the monitor's scale.
  void place_initially();

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_unmap(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_draw_under(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean on_draw_over(GtkWidget*, cairo_t* cr, gpointer self);
  static void on_fresh_frame(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean on_view_draw(GtkWidget*, cairo_t*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*,
                                   WebKitPolicyDecisionType, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*,
                             gpointer self);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer);

  void emit(WindowEvent& event);
  void update_scale();
  Size physical_of(double width, double height) const;
  // Size hints: `size` as minimum and maximum unless the user may resize the window, and always
  // the program's own position.
  void hold_size(Size size);
  void set_icon(const WindowIcon& icon);
  // The colour the window itself shows where its view has drawn nothing yet: the view's
  // background, unless a compositor blends the window with what lies below.
  std::optional<GdkRGBA> own_fill() const;
  // Asks the page for a frame drawn from now on; the answer goes to cover_.
  void ask_for_fresh_frame();
  void forget_fresh_frame();

  GtkDesktop& desktop_;
  WindowOptions options_;
  std::string token_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  double scale_ = 1.0;
  bool always_on_top_ = false;
  // Ends before the desktop and its loop do: it is a member of a window the desktop owns.
  FocusSettle focus_;
  bool focus_when_mapped_ = false;
  Point last_position_{};
  Size last_size_{};
  GCancellable* frame_wait_ = nullptr;
  // While unmapped the view draws nothing, so at its next map it would show the frame it drew
  // before: the window covers it in its own background until the view holds a newer one. Ends
  // before the desktop's loop, as focus_ does.
  WindowCover cover_;
  std::vector<Rect> drawn_areas_;  // as last set: empty, the whole window
  // While cover_ is over a growth only: the size the view held its page's frame at before it.
  Size grown_from_{};
};

class GtkDesktop final : public Desktop {
 public:
  // `loop` must outlive the desktop: the windows' focus timers run on it.
  GtkDesktop(MainLoop& loop, GdkDisplay* display, ScaleTable scales);
  ~GtkDesktop() override;

  std::vector<Monitor> monitors() const override;
  std::optional<Monitor> primary_monitor() const override;
  std::optional<Monitor> monitor_from_point(Point point) const override;
  std::optional<Monitor> current_monitor(const Window& window) const override;
  void set_page_host(PageHost* host) override { host_ = host; }
  void set_event_handler(WindowEventHandler handler) override { handler_ = std::move(handler); }
  Result<Window*> create_window(const WindowOptions& options) override;
  Window* window(std::string_view label) const override;
  std::vector<Window*> windows() const override;
  void set_dark_controls(bool dark) override;

  PageHost* host() const { return host_; }
  MainLoop& loop() const { return loop_; }
  WebKitWebContext* context() const;
  void emit(Window& window, WindowEvent& event) {
    if (handler_) handler_(window, event);
  }
  void destroy(GtkWindowImpl* window);
  // The monitor that holds the larger part of `rect` (the nearest one when none does).
  std::optional<Monitor> monitor_for_rect(const Rect& rect) const;

 private:
  Monitor describe(GdkMonitor* monitor, int index) const;
  std::string label_of(WebKitWebView* view) const;
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer self);
  static void on_download_failed(WebKitDownload* download, GError* error, gpointer self);
  static void on_download_finished(WebKitDownload* download, gpointer self);

  MainLoop& loop_;
  GdkDisplay* display_;
  ScaleTable scales_;
  PageHost* host_ = nullptr;
  WindowEventHandler handler_;
  WebKitWebContext* context_ = nullptr;
  std::vector<std::unique_ptr<GtkWindowImpl>> windows_;
  // Downloads in flight, each referenced until it finished or failed.
  std::vector<WebKitDownload*> downloads_;
  mutable uint64_t last_monitor_id_ = 0;
};

}  // namespace vindle::platform::gtk
